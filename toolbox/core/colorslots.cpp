/*
 * Keeps a grid of colour slots, stored row by row, and one selected index that adding moves
 * forward and deleting moves back. Geometry is computed from the grid on each request, so only the
 * slots and the selection change. Indexes are not range-checked; callers pass 0 to count() - 1.
 */
#include "colorslots.h"

#include "common/error.h"

#include <algorithm>

QRect SlotBounds(QPoint center, int width, int height) {
    return QRect(center.x() - width / 2, center.y() - height / 2, width, height);
}

ColorSlots::ColorSlots(const SlotGrid& grid)
    : grid_(grid), spacing_(grid.spacing == 0 ? -1 : grid.spacing) {
    if (grid.columns < 1 || grid.rows < 1)
        ThrowError(QStringLiteral("A colour list needs at least one row and one column."));
    slots_.resize(size_t(grid.columns) * size_t(grid.rows));
}

QPoint ColorSlots::center(int index) const {
    const int row = index / grid_.columns;
    const int column = index % grid_.columns;
    // With width 20 and a stored gap of -1, columns start 19 pixels apart.
    return QPoint(grid_.left + column * (grid_.width + spacing_) + grid_.width / 2,
                  grid_.top + row * (grid_.height + spacing_) + grid_.height / 2);
}

QRect ColorSlots::bounds(int index) const {
    return SlotBounds(center(index), grid_.width, grid_.height);
}

void ColorSlots::press(int index) {
    selected_ = index;
    Slot& s = slots_[size_t(index)];
    if (!s.noColor)
        s.enabled = !s.enabled;
}

void ColorSlots::addColor(uint32_t rgb) {
    // Stored colours have no top byte, so it must go before the comparison.
    rgb &= 0xFFFFFF;
    if (std::any_of(slots_.begin(), slots_.end(), [rgb](const Slot& s) { return s.color == rgb; }))
        return;
    slots_[size_t(selected_)] = Slot{rgb, true, false};
    selected_ = (selected_ + 1) % count();
}

void ColorSlots::deleteSelected() {
    slots_[size_t(selected_)] = Slot{};
    // Adding count() first keeps the remainder from going negative: with 8 slots, 0 becomes 7.
    selected_ = (selected_ + count() - 1) % count();
}

void ColorSlots::clear() {
    std::fill(slots_.begin(), slots_.end(), Slot{});
    selected_ = 0;
}
