#include "cursorgrid.h"

#include "toolbox/core/cursorimage.h"

#include <QPainter>

namespace {

// Colours of the values 0 to 3, in a plain cell and at the hot spot; any other value
// is drawn as 3.
constexpr QRgb kCellColours[4] = {0x000000, 0xFFFFFF, 0xC0C0C0, 0x008000};
constexpr QRgb kHotSpotColours[4] = {0xFF0000, 0xFFFF00, 0x808080, 0x00FFFF};
// The values as the colour choices of the page name them.
const char* const kValueNames[4] = {"Color for Palette 0", "Color for Palette 1", "Transparent",
                                    "Transparent Inverted"};

int colourIndex(int32_t value) {
    return value >= 0 && value <= 2 ? value : 3;
}

} // namespace

CursorGrid::CursorGrid(const CursorPixels& pixels, QWidget* parent)
    : CellGrid({.columns = CursorPixels::kSide,
                .rows = CursorPixels::kSide,
                .cellSize = kCellSize,
                .gridLines = false,
                .markCurrent = true},
               parent),
      pixels_(pixels) {}

void CursorGrid::setHotSpot(QPoint cell) {
    if (cell == hotSpot_)
        return;
    updateCell(hotSpot_);
    hotSpot_ = cell;
    updateCell(hotSpot_);
}

void CursorGrid::paintCell(QPainter& painter, QPoint cell, QRect rect) {
    const int index = colourIndex(pixels_.at(cell.x(), cell.y()));
    const QRgb colour = cell == hotSpot_ ? kHotSpotColours[index] : kCellColours[index];
    painter.fillRect(rect, QColor(colour));
}

QString CursorGrid::cellText(QPoint cell) const {
    QString text = QLatin1String(kValueNames[colourIndex(pixels_.at(cell.x(), cell.y()))]);
    if (cell == hotSpot_)
        text += QStringLiteral(", hot spot");
    return text;
}
