/*
 * Paints small pictures with vector calls instead of loading images. toolboxPicture prepares a
 * transparent pixmap and a painter, picks one draw function by picture id and returns the result.
 * The draw functions work in logical units on a 48 by 48 canvas and set the pens and brushes they
 * need. Shapes are stacked in call order, later ones covering earlier ones. Gradient coordinates
 * belong to the canvas and not to the shape, so a shape that is moved needs its gradient moved
 * too.
 */
#include "toolboxpictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>
#include <tuple>

namespace {

// Side of the canvas in logical units. The draw functions use literal coordinates made for 48, so
// another value would resize the canvas without scaling the drawings.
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

    // The leaf hangs on the opening's left edge, x 9 from y 7 to 41. Its free edge at x 21 sits 4
    // units lower, from 11 to 45, which makes it look swung towards the viewer.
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

    // The shaft starts at x 24, inside the opening that ends at x 27, so the arrow seems to come
    // from within. It is symmetric about y 25, where the tip lies.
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

// A page of source text with a folded corner and the ".h" of a C header.
void drawCursorHeader(QPainter& p) {
    QPainterPath page;
    page.moveTo(8, 3);
    page.lineTo(30, 3);
    page.lineTo(40, 13);
    page.lineTo(40, 45);
    page.lineTo(8, 45);
    page.closeSubpath();
    QLinearGradient paper(0, 3, 0, 45);
    paper.setColorAt(0, QColor(0xff, 0xff, 0xff));
    paper.setColorAt(1, QColor(0xe3, 0xe8, 0xee));
    p.setPen(QPen(QColor(0x54, 0x6e, 0x7a), 1.5));
    p.setBrush(paper);
    p.drawPath(page);

    QPainterPath fold;
    fold.moveTo(30, 3);
    fold.lineTo(30, 13);
    fold.lineTo(40, 13);
    fold.closeSubpath();
    p.setBrush(QColor(0xb0, 0xbe, 0xc5));
    p.drawPath(fold);

    // Lines of code, indented like an array's rows.
    p.setPen(QPen(QColor(0x90, 0xa4, 0xae), 2, Qt::SolidLine, Qt::RoundCap));
    // Each entry is start x, end x and y: {15, 35, 16} runs from (15, 16) to (35, 16). Only the
    // first names std::tuple, since the list's element type is deduced from it.
    for (const auto& [x1, x2, y] :
         {std::tuple{12, 26, 9}, {15, 35, 16}, {15, 33, 21}, {12, 20, 26}})
        p.drawLine(QPointF(x1, y), QPointF(x2, y));

    const QRectF badge(14, 30, 30, 15);
    QLinearGradient blue(0, badge.top(), 0, badge.bottom());
    blue.setColorAt(0, QColor(0x42, 0x8b, 0xe8));
    blue.setColorAt(1, QColor(0x15, 0x57, 0xb0));
    p.setPen(QPen(QColor(0x0d, 0x47, 0xa1), 1));
    p.setBrush(blue);
    p.drawRoundedRect(badge, 3, 3);
    QFont font = p.font();
    // A pixel size is measured in the painter's logical units, so the text grows with the device
    // pixel ratio like the shapes do. It has to fit the badge's height of 15.
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, QStringLiteral(".h"));
}

// A floppy disk.
void drawCursorSave(QPainter& p) {
    QLinearGradient body(0, 5, 0, 43);
    body.setColorAt(0, QColor(0x42, 0x7e, 0xd6));
    body.setColorAt(1, QColor(0x1a, 0x4b, 0x9a));
    p.setPen(QPen(QColor(0x0d, 0x2f, 0x6b), 1.5));
    p.setBrush(body);
    // Three corners are rounded by quadTo over 2 units and the top right one is cut off from (37,
    // 5) to (43, 11), a mix that drawRoundedRect can't give.
    QPainterPath disk;
    disk.moveTo(6, 7);
    disk.quadTo(6, 5, 8, 5);
    disk.lineTo(37, 5);
    disk.lineTo(43, 11);
    disk.lineTo(43, 41);
    disk.quadTo(43, 43, 41, 43);
    disk.lineTo(8, 43);
    disk.quadTo(6, 43, 6, 41);
    disk.closeSubpath();
    p.drawPath(disk);

    QLinearGradient metal(14, 0, 34, 0);
    metal.setColorAt(0, QColor(0xe0, 0xe0, 0xe0));
    metal.setColorAt(1, QColor(0x9e, 0x9e, 0x9e));
    p.setPen(QPen(QColor(0x61, 0x61, 0x61), 1));
    p.setBrush(metal);
    p.drawRect(QRectF(14, 5, 20, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x42, 0x42, 0x42));
    p.drawRect(QRectF(27, 8, 4, 7));

    p.setPen(QPen(QColor(0x9e, 0x9e, 0x9e), 1));
    p.setBrush(QColor(0xfa, 0xfa, 0xfa));
    p.drawRoundedRect(QRectF(11, 24, 26, 19), 2, 2);
    p.setPen(QPen(QColor(0xef, 0x53, 0x50), 1.5));
    p.drawLine(QPointF(14, 29), QPointF(34, 29));
    p.setPen(QPen(QColor(0xb0, 0xbe, 0xc5), 1.2));
    p.drawLine(QPointF(14, 34), QPointF(34, 34));
    p.drawLine(QPointF(14, 38), QPointF(34, 38));
}

// An open folder with an arrow coming out of it.
void drawCursorLoad(QPainter& p) {
    QPainterPath back;
    back.moveTo(4, 14);
    back.lineTo(4, 41);
    back.lineTo(40, 41);
    back.lineTo(40, 18);
    back.lineTo(21, 18);
    back.lineTo(17, 14);
    back.closeSubpath();
    p.setPen(QPen(QColor(0x8d, 0x6e, 0x1b), 1.5));
    p.setBrush(QColor(0xd4, 0xa0, 0x17));
    p.drawPath(back);

    // The arrow must be drawn between the two halves of the folder. Its shaft reaches down to y 30
    // and the front starts at y 24, so the front hides the last 6 units.
    QPainterPath arrow;
    arrow.moveTo(26, 30);
    arrow.lineTo(26, 14);
    arrow.lineTo(20, 14);
    arrow.lineTo(31, 2);
    arrow.lineTo(42, 14);
    arrow.lineTo(36, 14);
    arrow.lineTo(36, 30);
    arrow.closeSubpath();
    QLinearGradient green(0, 2, 0, 30);
    green.setColorAt(0, QColor(0x66, 0xbb, 0x6a));
    green.setColorAt(1, QColor(0x2e, 0x7d, 0x32));
    p.setPen(QPen(QColor(0x1b, 0x5e, 0x20), 1.2));
    p.setBrush(green);
    p.drawPath(arrow);

    QPainterPath front;
    front.moveTo(4, 41);
    front.lineTo(11, 24);
    front.lineTo(46, 24);
    front.lineTo(40, 41);
    front.closeSubpath();
    QLinearGradient flap(0, 24, 0, 41);
    flap.setColorAt(0, QColor(0xff, 0xe0, 0x82));
    flap.setColorAt(1, QColor(0xff, 0xc1, 0x07));
    p.setPen(QPen(QColor(0x8d, 0x6e, 0x1b), 1.5));
    p.setBrush(flap);
    p.drawPath(front);
}

// An eraser sweeping over the drawing.
void drawCursorClear(QPainter& p) {
    p.setPen(QPen(QColor(0x90, 0xa4, 0xae), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 44), QPointF(42, 44));
    p.drawLine(QPointF(4, 39), QPointF(14, 39));

    // The eraser is laid out around the origin. Moving the origin to (26, 24) before turning makes
    // it rotate about its own centre; the other order would swing it around the canvas corner.
    // Minus 40 degrees is anticlockwise, so the pink end at negative x lands at the lower left.
    p.save();
    p.translate(26, 24);
    p.rotate(-40);
    const QRectF whole(-18, -9, 36, 18);
    const QRectF tip(-18, -9, 14, 18);
    QLinearGradient blue(0, -9, 0, 9);
    blue.setColorAt(0, QColor(0x64, 0xb5, 0xf6));
    blue.setColorAt(1, QColor(0x19, 0x76, 0xd2));
    p.setPen(QPen(QColor(0x0d, 0x47, 0xa1), 1.5));
    p.setBrush(blue);
    p.drawRoundedRect(whole, 3, 3);
    QLinearGradient pink(0, -9, 0, 9);
    pink.setColorAt(0, QColor(0xf8, 0xbb, 0xd0));
    pink.setColorAt(1, QColor(0xec, 0x40, 0x7a));
    p.setPen(QPen(QColor(0xad, 0x14, 0x57), 1.5));
    p.setBrush(pink);
    p.drawRoundedRect(tip, 3, 3);
    p.restore();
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
    // Keys sit 8 units apart across and 6 down. The last one starts at (24, 36) and ends at (30,
    // 40.4), in line with the display's right edge and still inside the body.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            const bool operation = col == 2;
            p.setBrush(operation ? QColor(0xff, 0xa7, 0x26) : QColor(0xec, 0xef, 0xf1));
            p.drawRoundedRect(QRectF(8 + col * 8, 18 + row * 6, 6, 4.4), 1, 1);
        }
    }

    // Two tinned leads and the epoxy bead.
    p.setPen(QPen(QColor(0x9e, 0x9e, 0x9e), 1.6));
    // Both leads start at y 36, inside the bead's outline, so the bead painted afterwards covers
    // their upper ends.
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
    // The column runs down to y 38, well inside the bulb, whose top is at 39 - 5.2 = 33.8, so no
    // gap shows between them.
    p.drawRoundedRect(QRectF(22, 14, 4, 24), 2, 2);

    p.setPen(QPen(QColor(0x37, 0x47, 0x4f), 1));
    for (int i = 0; i < 6; ++i) {
        const double y = 7 + i * 5;
        p.drawLine(QPointF(31, y), QPointF(i % 2 ? 34 : 37, y));
    }
}

// A bitmap "A" on a pixel grid, and the C header it becomes.
void drawFontMap(QPainter& p) {
    constexpr int kColumns = 7;
    constexpr int kRows = 9;
    constexpr qreal kCell = 4;
    const QPointF origin(2, 6);
    // One string per row, with '#' for an inked pixel. There must be kRows strings of at least
    // kColumns characters, because the loops index them without checks. Row 0 has its '#' in
    // column 3, which paints the cell at (2 + 3 * 4, 6) = (14, 6).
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
    // The lines come after the cells so that the ink doesn't hide them. The loops include the
    // count itself, since 7 columns have 8 borders and 9 rows have 10.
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
    // These are plain canvas coordinates that lie within tiles[2]; unlike the other shapes, the
    // triangle doesn't follow if its tile moves.
    p.drawPolygon(QPolygonF({QPointF(15, 27), QPointF(22, 39), QPointF(8, 39)}));
    p.setBrush(QColor(0xfd, 0xd8, 0x35));
    QPainterPath star;
    const QPointF centre = tiles[3].center();
    // Ten corners, 36 degrees apart, alternate between radius 7 and 3. The first angle is -90
    // degrees, which points up because y grows downwards: with the centre at (33, 33) the first
    // corner is (33, 26).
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

// The pixmap's size is in device pixels: a ratio of 1.5 gives 72 by 72, still drawn as 48 by 48
// logical units. Like any QPixmap, it needs an existing QGuiApplication.
QPixmap toolboxPicture(ToolboxPicture picture, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(kSize, kSize) * devicePixelRatio);
    // This has to precede the painter, which takes its scale from the pixmap when it opens.
    // Otherwise a ratio of 2 would leave the picture in the top left quarter.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's pixels are undefined until filled, and the shapes leave parts of the canvas
    // uncovered.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // With no default branch, a value outside the enumeration, such as 4, which the ids skip,
    // yields a fully transparent picture.
    switch (picture) {
    case ToolboxPicture::CursorHeader:
        drawCursorHeader(p);
        break;
    case ToolboxPicture::CursorSave:
        drawCursorSave(p);
        break;
    case ToolboxPicture::CursorLoad:
        drawCursorLoad(p);
        break;
    case ToolboxPicture::CursorClear:
        drawCursorClear(p);
        break;
    case ToolboxPicture::Thermistor:
        drawThermistor(p);
        break;
    case ToolboxPicture::Thermometer:
        drawThermometer(p);
        break;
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
