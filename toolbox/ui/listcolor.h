#pragma once

#include "paintedaccessible.h"
#include "toolbox/core/colorslots.h"

#include <QWidget>
#include <functional>
#include <vector>

class TListColor;

// One swatch of a TListColor: a rectangle filled with the slot's colour, outlined black
// (two pixels when selected), crossed out in the complementary colour when not enabled.
class TSlotColor : public QWidget, public AccessibleValue {
    Q_OBJECT
public:
    TSlotColor(TListColor& list, int index, QWidget* container);
    QString accessibleValue() const override;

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

// The slots' container: arrows move the selection, Space presses the selected slot as
// a click does, and while it has focus the selected slot shows a focus mark.
class TSlotBox : public QWidget, public AccessibleValue {
    Q_OBJECT
public:
    explicit TSlotBox(QWidget* parent = nullptr);
    // None before start-up and after exit: the keys then do nothing.
    void setList(TListColor* list) { list_ = list; }
    QString accessibleValue() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TListColor* list_ = nullptr;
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
    // The keyboard's moves: the selection goes one slot that way and stops at the edges.
    void MoveSelection(int columns, int rows);
    // The slot's colour, whether it is on, and whether it is selected, in words.
    QString slotText(int index) const;

private:
    ColorSlots slots_;
    TSlotColorFunction callFunction_;
    std::vector<TSlotColor*> colors_;
};
