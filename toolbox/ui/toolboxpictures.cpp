#include "toolboxpictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSize = 48;

// An open door with an arrow leaving through it.
void drawExit(QPainter& p) {
    QLinearGradient frame(0, 0, 0, kSize);
    frame.setColorAt(0, QColor(0x8d, 0x6e, 0x63));
    frame.setColorAt(1, QColor(0x5d, 0x40, 0x37));
    p.setPen(QPen(QColor(0x3e, 0x27, 0x23), 1.5));
    p.setBrush(frame);
    p.drawRoundedRect(QRectF(6, 4, 24, 40), 2, 2);

    p.setBrush(QColor(0x26, 0x1a, 0x17));
    p.drawRect(QRectF(9, 7, 18, 34));

    QPainterPath door;
    door.moveTo(9, 7);
    door.lineTo(21, 11);
    door.lineTo(21, 45);
    door.lineTo(9, 41);
    door.closeSubpath();
    QLinearGradient leaf(9, 0, 21, 0);
    leaf.setColorAt(0, QColor(0xbc, 0xaa, 0xa4));
    leaf.setColorAt(1, QColor(0xa1, 0x88, 0x7f));
    p.setBrush(leaf);
    p.drawPath(door);
    p.setBrush(QColor(0xff, 0xc1, 0x07));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(18.5, 27), 1.6, 1.6);

    QPainterPath arrow;
    arrow.moveTo(24, 21);
    arrow.lineTo(35, 21);
    arrow.lineTo(35, 14);
    arrow.lineTo(46, 25);
    arrow.lineTo(35, 36);
    arrow.lineTo(35, 29);
    arrow.lineTo(24, 29);
    arrow.closeSubpath();
    QLinearGradient green(0, 14, 0, 36);
    green.setColorAt(0, QColor(0x66, 0xbb, 0x6a));
    green.setColorAt(1, QColor(0x2e, 0x7d, 0x32));
    p.setPen(QPen(QColor(0x1b, 0x5e, 0x20), 1.2));
    p.setBrush(green);
    p.drawPath(arrow);
}

} // namespace

QPixmap toolboxPicture(ToolboxPicture picture, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(kSize, kSize) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (picture) {
    case ToolboxPicture::Exit:
        drawExit(p);
        break;
    }
    return pixmap;
}
