/*
 * Shows an image at its own size with, where there is room, a second copy enlarged by a whole
 * factor; an image too big for the widget is shrunk to fit instead. placement decides on the copy
 * for both paintEvent and magnification, so the drawing and the spoken text agree. It is worked
 * out afresh from the current size at each call.
 */
#include "pixelview.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr int kMargin = 6;

} // namespace

PixelView::PixelView(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setMinimumSize(160, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PixelView::setImage(const QImage& image) {
    image_ = image;
    update();
    NotifyValueChanged(this);
}

QString PixelView::accessibleValue() const {
    if (image_.isNull())
        return QStringLiteral("No picture");
    const QString size = QStringLiteral("%1x%2 pixels").arg(image_.width()).arg(image_.height());
    const int factor = magnification();
    return factor > 0 ? size + QStringLiteral(", also shown %1 times larger").arg(factor) : size;
}

QRect PixelView::area() const {
    return rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

// The magnified copy goes beside the 1:1 one or below it, wherever it can be larger.
PixelView::Placement PixelView::placement() const {
    const QRect a = area();
    // An image that has to be shrunk gets no copy, and a null one returns here before its width
    // divides anything.
    if (image_.isNull() || image_.width() > a.width() || image_.height() > a.height())
        return {};
    const int w = image_.width(), h = image_.height();
    // Integer division keeps the factor whole. In an area of 200x120 an image of 32x32 gives
    // beside min(162 / 32, 120 / 32) = 3 and below min(200 / 32, 82 / 32) = 2, so the copy is
    // 96x96 at the right.
    const int beside = std::min((a.width() - w - kMargin) / w, a.height() / h);
    const int below = std::min(a.width() / w, (a.height() - h - kMargin) / h);
    const int factor = std::max(beside, below);
    if (factor < 2)
        return {};
    const QPoint at = beside >= below ? QPoint(a.left() + w + kMargin, a.top())
                                      : QPoint(a.left(), a.top() + h + kMargin);
    return {factor, QRect(at, image_.size() * factor)};
}

int PixelView::magnification() const {
    return placement().factor;
}

void PixelView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect a = area();
    p.fillRect(rect(), palette().base());
    if (image_.isNull())
        return;
    // Light and dark squares under whatever is not opaque.
    const auto checkered = [&p](const QRect& r) {
        p.save();
        p.setClipRect(r);
        constexpr int cell = 8;
        // Squares start at the corner of r and can overhang its far edges, where the clip cuts
        // them.
        for (int y = r.top(); y <= r.bottom(); y += cell)
            for (int x = r.left(); x <= r.right(); x += cell)
                p.fillRect(x, y, cell, cell,
                           ((x - r.left()) / cell + (y - r.top()) / cell) % 2
                               ? QColor(0xCC, 0xCC, 0xCC)
                               : QColor(0xF4, 0xF4, 0xF4));
        p.restore();
    };
    if (image_.width() > a.width() || image_.height() > a.height()) {
        // In an area of 200x120, an image of 400x100 becomes 200x50.
        const QSize fitted = image_.size().scaled(a.size(), Qt::KeepAspectRatio);
        const QRect target(a.topLeft(), fitted);
        checkered(target);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, image_);
        return;
    }
    const QRect actual(a.topLeft(), image_.size());
    checkered(actual);
    p.drawImage(actual, image_);
    if (const Placement big = placement(); big.factor) {
        checkered(big.rect);
        p.drawImage(big.rect, image_); // no smoothing: every pixel a square
    }
}
