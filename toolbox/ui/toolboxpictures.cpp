#include "toolboxpictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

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

// A bitmap "A" on a pixel grid, and the C header it becomes.
void drawFontMap(QPainter& p) {
    constexpr int kColumns = 7;
    constexpr int kRows = 9;
    constexpr qreal kCell = 4;
    const QPointF origin(2, 6);
    static constexpr const char* kGlyph[kRows] = {
        "...#...", "..#.#..", "..#.#..", ".#...#.", ".#...#.",
        ".#####.", "#.....#", "#.....#", ".......",
    };
    const QRectF grid(origin, QSizeF(kColumns * kCell, kRows * kCell));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(grid);
    p.setBrush(QColor(0x1a, 0x23, 0x7e));
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (kGlyph[r][c] == '#')
                p.drawRect(QRectF(origin.x() + c * kCell, origin.y() + r * kCell, kCell, kCell));
        }
    }
    p.setPen(QPen(QColor(0xb0, 0xbe, 0xc5), 0.5));
    for (int c = 0; c <= kColumns; ++c)
        p.drawLine(QPointF(grid.left() + c * kCell, grid.top()),
                   QPointF(grid.left() + c * kCell, grid.bottom()));
    for (int r = 0; r <= kRows; ++r)
        p.drawLine(QPointF(grid.left(), grid.top() + r * kCell),
                   QPointF(grid.right(), grid.top() + r * kCell));
    p.setPen(QPen(QColor(0x78, 0x90, 0x9c), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(grid);

    // A page with a folded corner and ".h" on it.
    QPainterPath page;
    page.moveTo(32, 12);
    page.lineTo(41, 12);
    page.lineTo(46, 17);
    page.lineTo(46, 38);
    page.lineTo(32, 38);
    page.closeSubpath();
    p.setPen(QPen(QColor(0x37, 0x47, 0x4f), 1.2));
    p.setBrush(QColor(0xff, 0xf8, 0xe1));
    p.drawPath(page);
    p.setBrush(QColor(0xff, 0xe0, 0x82));
    p.drawPolygon(QPolygonF({QPointF(41, 12), QPointF(41, 17), QPointF(46, 17)}));
    QFont font = p.font();
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0xc6, 0x28, 0x28));
    p.drawText(QRectF(32, 18, 14, 12), Qt::AlignCenter, QStringLiteral(".h"));
    p.setPen(QPen(QColor(0x78, 0x90, 0x9c), 1));
    for (qreal y : {31.0, 34.0})
        p.drawLine(QPointF(35, y), QPointF(43, y));
}

// A sheet of four icons cut into tiles.
void drawIconSheet(QPainter& p) {
    p.setPen(QPen(QColor(0x37, 0x47, 0x4f), 1.2));
    p.setBrush(QColor(0xfa, 0xfa, 0xfa));
    p.drawRoundedRect(QRectF(4, 4, 40, 40), 2, 2);

    const QRectF tiles[4] = {QRectF(7, 7, 16, 16), QRectF(25, 7, 16, 16), QRectF(7, 25, 16, 16),
                             QRectF(25, 25, 16, 16)};
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe5, 0x39, 0x35));
    p.drawEllipse(tiles[0].adjusted(2, 2, -2, -2));
    p.setBrush(QColor(0x43, 0xa0, 0x47));
    p.drawRect(tiles[1].adjusted(3, 3, -3, -3));
    p.setBrush(QColor(0x1e, 0x88, 0xe5));
    p.drawPolygon(QPolygonF({QPointF(15, 27), QPointF(22, 39), QPointF(8, 39)}));
    p.setBrush(QColor(0xfd, 0xd8, 0x35));
    QPainterPath star;
    const QPointF centre = tiles[3].center();
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 == 0 ? 7 : 3;
        const qreal angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const QPointF at = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        if (i == 0)
            star.moveTo(at);
        else
            star.lineTo(at);
    }
    star.closeSubpath();
    p.drawPath(star);

    // The cut lines between the tiles.
    p.setPen(QPen(QColor(0x78, 0x90, 0x9c), 1, Qt::DashLine));
    p.drawLine(QPointF(24, 5), QPointF(24, 43));
    p.drawLine(QPointF(5, 24), QPointF(43, 24));
}

} // namespace

QPixmap toolboxPicture(ToolboxPicture picture, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(kSize, kSize) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (picture) {
    case ToolboxPicture::FontMap:
        drawFontMap(p);
        break;
    case ToolboxPicture::IconSheet:
        drawIconSheet(p);
        break;
    case ToolboxPicture::Exit:
        drawExit(p);
        break;
    }
    return pixmap;
}
