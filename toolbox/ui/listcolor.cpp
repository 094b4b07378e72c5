/*
 * Draws a grid of colour swatches and turns presses on them into changes of one shared slot model.
 * A swatch holds just its index and looks up colour, flags and selection in the list's model
 * whenever it paints. The list changes the model first and then asks for a repaint, since the
 * swatches have no other way to learn of a change.
 */
#include "listcolor.h"

#include <QMouseEvent>
#include <QPainter>

TSlotColor::TSlotColor(TListColor& list, int index, QWidget* container)
    : QWidget(container), list_(list), index_(index) {
    const QRect bounds = list.model().bounds(index);
    SetSize(bounds.width(), bounds.height());
}

const ColorSlots::Slot& TSlotColor::state() const {
    return list_.model().slot(index_);
}

bool TSlotColor::Selected() const {
    return list_.model().selected() == index_;
}

QPoint TSlotColor::Center() const {
    return list_.model().center(index_);
}

void TSlotColor::SetSize(int width, int height) {
    setGeometry(SlotBounds(Center(), width, height));
}

void TSlotColor::paintEvent(QPaintEvent*) {
    const ColorSlots::Slot& s = state();
    const int pen = Selected() ? 2 : 1;
    QPainter painter(this);
    // The outline stays black whatever colour the last cross was drawn in.
    painter.fillRect(rect(), Qt::black);
    // The inset leaves the black beneath visible as the outline: a 15 by 15 swatch keeps a 13 by
    // 13 fill, or 11 by 11 when selected.
    painter.fillRect(rect().adjusted(pen, pen, -pen, -pen), QColor::fromRgb(s.color));
    if (!s.enabled) {
        // The inversion also flips the bits above the colour, so the mask keeps the low 24:
        // 0xFF0000 gives 0x00FFFF.
        painter.setPen(QPen(QColor::fromRgb(~s.color & 0xFFFFFF), pen));
        painter.drawLine(0, 0, width(), height());
        painter.drawLine(width(), 0, 0, height());
    }
}

void TSlotColor::mousePressEvent(QMouseEvent* event) {
    event->accept();
    list_.OnShapeDown(this);
}

TListColor::TListColor(QWidget* objLinked, TSlotColorFunction callFunction, int slotTop,
                       int slotLeft, int slotWidth, int slotHeight, int slotSpacing, int slotNCol,
                       int slotNLine)
    : slots_(SlotGrid{slotTop, slotLeft, slotWidth, slotHeight, slotSpacing, slotNCol, slotNLine}),
      callFunction_(std::move(callFunction)) {
    colors_.reserve(size_t(slots_.count()));
    for (int i = 0; i < slots_.count(); ++i) {
        auto* slot = new TSlotColor(*this, i, objLinked);
        // A child added to a container already on screen stays hidden until it is shown
        // explicitly.
        slot->show();
        colors_.push_back(slot);
    }
    // Like a scroll box's range, the container covers its slots with the grid's margin.
    const QRect grid = slots_.bounds(0).united(slots_.bounds(slots_.count() - 1));
    // QRect's right() and bottom() name the last pixel inside, hence the + 1 before the margin.
    objLinked->setMinimumSize(grid.right() + 1 + slotLeft, grid.bottom() + 1 + slotTop);
    UpdateSlots();
}

// Deleting a swatch also detaches it from the container, which therefore does not delete it again.
TListColor::~TListColor() {
    for (TSlotColor* slot : colors_)
        delete slot;
}

void TListColor::AddColor(uint32_t colorRgb) {
    slots_.addColor(colorRgb);
    UpdateSlots();
}

void TListColor::DeleteSelected() {
    slots_.deleteSelected();
    UpdateSlots();
}

void TListColor::Clear() {
    slots_.clear();
    UpdateSlots();
}

void TListColor::UpdateSlots() {
    for (TSlotColor* slot : colors_)
        slot->update();
}

// The callback comes last, so it finds the model as the press left it.
void TListColor::OnShapeDown(TSlotColor* sender) {
    slots_.press(sender->index());
    UpdateSlots();
    if (callFunction_)
        callFunction_();
}
