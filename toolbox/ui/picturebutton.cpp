/*
 * Paints a push button in two steps: the style draws the empty button, then the caption goes in a
 * line at the top and the picture in the space below it.
 */
#include "picturebutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

PictureButton::PictureButton(const QString& caption, const QPixmap& picture, QWidget* parent)
    : QPushButton(caption, parent), picture_(picture) {}

void PictureButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Without caption and icon in the option the style draws just the button itself; otherwise the
    // caption would appear twice.
    option.text.clear();
    option.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, option);

    const QRect inner = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int textHeight = fontMetrics().height();
    const QRect textRect(inner.left(), inner.top() + 2, inner.width(), textHeight);
    p.drawItemText(textRect, Qt::AlignCenter, palette(), isEnabled(), text(), QPalette::ButtonText);

    const QSize picSize = picture_.deviceIndependentSize().toSize();
    const int top =
        textRect.bottom() + 1 + (inner.bottom() - textRect.bottom() - picSize.height()) / 2;
    // Shifts the picture by a pixel while the button is held down.
    const QPoint offset = isDown() ? QPoint(1, 1) : QPoint();
    p.drawPixmap(QPoint(inner.left() + (inner.width() - picSize.width()) / 2, top) + offset,
                 picture_);
}
