#include "listcolor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TSlotColor::TSlotColor(TListColor& list, int index, QWidget* container)
    : QWidget(container), list_(list), index_(index) {
    const QRect bounds = list.model().bounds(index);
    SetSize(bounds.width(), bounds.height());
    setAccessibleName(QStringLiteral("Colour slot %1").arg(index));
}

QString TSlotColor::accessibleValue() const {
    return list_.slotText(index_);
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
    painter.fillRect(rect().adjusted(pen, pen, -pen, -pen), QColor::fromRgb(s.color));
    if (!s.enabled) {
        painter.setPen(QPen(QColor::fromRgb(~s.color & 0xFFFFFF), pen));
        painter.drawLine(0, 0, width(), height());
        painter.drawLine(width(), 0, 0, height());
    }
    if (Selected() && parentWidget()->hasFocus()) {
        painter.setPen(QPen(QColor::fromRgb(~s.color & 0xFFFFFF), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(pen + 1, pen + 1, -pen - 2, -pen - 2));
    }
}

TSlotBox::TSlotBox(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Colour slots"));
}

QString TSlotBox::accessibleValue() const {
    if (!list_)
        return QString();
    const int selected = list_->model().selected();
    return QStringLiteral("Slot %1: ").arg(selected) + list_->slotText(selected);
}

void TSlotBox::keyPressEvent(QKeyEvent* event) {
    if (!list_)
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Left:
        list_->MoveSelection(-1, 0);
        break;
    case Qt::Key_Right:
        list_->MoveSelection(1, 0);
        break;
    case Qt::Key_Up:
        list_->MoveSelection(0, -1);
        break;
    case Qt::Key_Down:
        list_->MoveSelection(0, 1);
        break;
    case Qt::Key_Space:
        list_->OnShapeDown(list_->Colors(list_->model().selected()));
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    NotifyValueChanged(this);
}

void TSlotBox::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (list_)
        list_->UpdateSlots();
}

void TSlotBox::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (list_)
        list_->UpdateSlots();
}

void TSlotColor::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // The keys then go on from the slot clicked.
    if (parentWidget()->focusPolicy() & Qt::ClickFocus)
        parentWidget()->setFocus(Qt::MouseFocusReason);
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

void TListColor::MoveSelection(int columns, int rows) {
    const int at = slots_.selected();
    const int column = at % slots_.columns() + columns;
    const int row = at / slots_.columns() + rows;
    const int lines = slots_.count() / slots_.columns();
    if (column < 0 || column >= slots_.columns() || row < 0 || row >= lines)
        return;
    slots_.select(row * slots_.columns() + column);
    UpdateSlots();
}

QString TListColor::slotText(int index) const {
    const ColorSlots::Slot& s = slots_.slot(index);
    QString text = s.noColor ? QStringLiteral("empty")
                             : QStringLiteral("#%1, %2")
                                   .arg(s.color, 6, 16, QLatin1Char('0'))
                                   .arg(s.enabled ? u"on" : u"off");
    if (slots_.selected() == index)
        text += QStringLiteral(", selected");
    return text;
}
