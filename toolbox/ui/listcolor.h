#pragma once

#include "toolbox/core/colorslots.h"

#include <QWidget>
#include <functional>
#include <vector>

class TListColor;

// One swatch of a TListColor: a rectangle filled with the slot's colour, outlined black
// (two pixels when selected), crossed out in the complementary colour when not enabled.
class TSlotColor : public QWidget {
    Q_OBJECT
public:
    TSlotColor(TListColor& list, int index, QWidget* container);

    int index() const { return index_; }
    // Its colour and its Enabled and NoColor flags, kept by the list.
    const ColorSlots::Slot& state() const;
    bool Selected() const;
    QPoint Center() const;

    // Sizes the slot around its centre.
    void SetSize(int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TListColor& list_;
    int index_;
};

// A fixed grid of colour swatches inside a container widget. The list owns its slots:
// the container must outlive it.
class TListColor {
public:
    using TSlotColorFunction = std::function<void()>;

    TListColor(QWidget* objLinked, TSlotColorFunction callFunction, int slotTop, int slotLeft,
               int slotWidth, int slotHeight, int slotSpacing, int slotNCol, int slotNLine);
    ~TListColor();
    TListColor(const TListColor&) = delete;
    TListColor& operator=(const TListColor&) = delete;

    const ColorSlots& model() const { return slots_; }
    TSlotColor* Colors(int index) const { return colors_[size_t(index)]; }

    void AddColor(uint32_t colorRgb);
    void DeleteSelected();
    void Clear();
    // Redraws every slot, the selected one with its thick outline.
    void UpdateSlots();
    // The press on a slot, whatever the button; then the callback, when there is one.
    void OnShapeDown(TSlotColor* sender);

private:
    ColorSlots slots_;
    TSlotColorFunction callFunction_;
    std::vector<TSlotColor*> colors_;
};
