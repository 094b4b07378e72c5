#include "toolboxpictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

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

// A calculator with a thermistor bead in front of it.
void drawThermistor(QPainter& p) {
    QLinearGradient body(0, 2, 0, 42);
    body.setColorAt(0, QColor(0x60, 0x7d, 0x8b));
    body.setColorAt(1, QColor(0x37, 0x47, 0x4f));
    p.setPen(QPen(QColor(0x26, 0x32, 0x38), 1.2));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(4, 2, 30, 40), 3, 3);

    p.setPen(QPen(QColor(0x1b, 0x5e, 0x20), 1));
    p.setBrush(QColor(0xc5, 0xe1, 0xa5));
    p.drawRoundedRect(QRectF(8, 6, 22, 9), 1.5, 1.5);
    p.setPen(QPen(QColor(0x33, 0x69, 0x1e), 1.4));
    p.drawLine(QPointF(17, 10.5), QPointF(27, 10.5));

    p.setPen(Qt::NoPen);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            const bool operation = col == 2;
            p.setBrush(operation ? QColor(0xff, 0xa7, 0x26) : QColor(0xec, 0xef, 0xf1));
            p.drawRoundedRect(QRectF(8 + col * 8, 18 + row * 6, 6, 4.4), 1, 1);
        }
    }

    // Two tinned leads and the epoxy bead.
    p.setPen(QPen(QColor(0x9e, 0x9e, 0x9e), 1.6));
    p.drawLine(QPointF(33, 36), QPointF(29, 47));
    p.drawLine(QPointF(39, 36), QPointF(43, 47));
    QRadialGradient bead(QPointF(33, 25), 14);
    bead.setColorAt(0, QColor(0xff, 0xb7, 0x4d));
    bead.setColorAt(1, QColor(0xbf, 0x36, 0x0c));
    p.setPen(QPen(QColor(0x8d, 0x29, 0x0a), 1.2));
    p.setBrush(bead);
    p.drawEllipse(QPointF(36, 29), 10, 9);
}

// A glass thermometer with a scale and a red column.
void drawThermometer(QPainter& p) {
    QLinearGradient glass(16, 0, 32, 0);
    glass.setColorAt(0, QColor(0xe3, 0xf2, 0xfd));
    glass.setColorAt(0.5, Qt::white);
    glass.setColorAt(1, QColor(0xbb, 0xde, 0xfb));
    p.setPen(QPen(QColor(0x54, 0x6e, 0x7a), 1.4));
    p.setBrush(glass);
    QPainterPath tube;
    tube.addRoundedRect(QRectF(19, 2, 10, 36), 5, 5);
    tube.addEllipse(QPointF(24, 39), 7.5, 7.5);
    p.drawPath(tube.simplified());

    QRadialGradient bulb(QPointF(22, 37), 7);
    bulb.setColorAt(0, QColor(0xff, 0x8a, 0x80));
    bulb.setColorAt(1, QColor(0xc6, 0x28, 0x28));
    p.setPen(Qt::NoPen);
    p.setBrush(bulb);
    p.drawEllipse(QPointF(24, 39), 5.2, 5.2);
    p.setBrush(QColor(0xd3, 0x2f, 0x2f));
    p.drawRoundedRect(QRectF(22, 14, 4, 24), 2, 2);

    p.setPen(QPen(QColor(0x37, 0x47, 0x4f), 1));
    for (int i = 0; i < 6; ++i) {
        const double y = 7 + i * 5;
        p.drawLine(QPointF(31, y), QPointF(i % 2 ? 34 : 37, y));
    }
}

} // namespace

QPixmap toolboxPicture(ToolboxPicture picture, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(kSize, kSize) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (picture) {
    case ToolboxPicture::Thermistor:
        drawThermistor(p);
        break;
    case ToolboxPicture::Thermometer:
        drawThermometer(p);
        break;
    case ToolboxPicture::Exit:
        drawExit(p);
        break;
    }
    return pixmap;
}
