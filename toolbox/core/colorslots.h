#pragma once

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <vector>

// Where the slots of a list go: the grid's top left corner inside its container, the
// size of a slot, the gap between slots and the number of columns and rows.
struct SlotGrid {
    int top = 0;
    int left = 0;
    int width = 0;
    int height = 0;
    int spacing = 0;
    int columns = 1;
    int rows = 1;
};

// The slot of size (w, h) around its centre, halves truncated toward zero.
QRect SlotBounds(QPoint center, int width, int height);

// The rules of a grid of colour swatches, apart from drawing: each slot is empty, holds an
// active colour or an inactive one, and exactly one slot is selected. Colours are 24-bit
// 0xRRGGBB values; an empty slot is white.
class ColorSlots {
public:
    static constexpr uint32_t kWhite = 0xFFFFFF;

    struct Slot {
        uint32_t color = kWhite;
        bool enabled = false; // the colour is active; an inactive slot is drawn crossed out
        bool noColor = true;
    };

    // Throws when the grid has no row or no column: there would be no slot to select.
    explicit ColorSlots(const SlotGrid& grid);

    int count() const { return int(slots_.size()); }
    const Slot& slot(int index) const { return slots_[size_t(index)]; }
    int selected() const { return selected_; }
    // With no spacing the stored gap is -1, so neighbours share their border line.
    int spacing() const { return spacing_; }
    QPoint center(int index) const;
    QRect bounds(int index) const;

    // A click on a slot, any button: selects it, and a slot holding a colour switches
    // between active and inactive.
    void press(int index);
    // Selects the slot and changes nothing else.
    void select(int index) { selected_ = index; }
    int columns() const { return grid_.columns; }
    // Puts the colour into the selected slot and selects the next one, wrapping to the
    // first; nothing happens when any slot, empty ones included, already has that colour.
    void addColor(uint32_t rgb);
    // Empties the selected slot and selects the previous one, wrapping to the last.
    void deleteSelected();
    // Empties every slot and selects the first.
    void clear();

private:
    SlotGrid grid_;
    int spacing_;
    std::vector<Slot> slots_;
    int selected_ = 0;
};
