#include "lcdbankstrip.h"

#include "lcdgrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

// A slot of the strip: the character at the preview's dot size, with room for the frame.
constexpr QSize kSlotSize(36, 52);
constexpr int kSlotGap = 10;
constexpr int kSlotMargin = 4;

} // namespace

LcdBankStrip::LcdBankStrip(const LcdBank& bank, QWidget* parent) : QWidget(parent), bank_(bank) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LcdBankStrip::setCurrent(int slot) {
    current_ = slot;
    update();
    NotifyValueChanged(this);
}

QString LcdBankStrip::accessibleValue() const {
    const LcdSlot& slot = bank_[current_];
    QString text = QStringLiteral("Slot %1").arg(current_);
    if (!slot.name.isEmpty())
        text += QStringLiteral(", ") + slot.name;
    return text + QStringLiteral(": ") + LcdRowsText(slot.cells);
}

QRect LcdBankStrip::slotRect(int slot) const {
    return QRect(QPoint(kSlotMargin + slot * (kSlotSize.width() + kSlotGap), kSlotMargin),
                 kSlotSize);
}

QSize LcdBankStrip::sizeHint() const {
    const QRect last = slotRect(kLcdSlots - 1);
    return QSize(last.right() + 1 + kSlotMargin,
                 last.bottom() + 1 + kSlotMargin + fontMetrics().height());
}

void LcdBankStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int slot = 0; slot < kLcdSlots; ++slot) {
        const QRect box = slotRect(slot);
        PaintLcdCharacter(painter, box, bank_[slot].cells);
        if (slot == current_) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawRect(box.adjusted(-2, -2, 1, 1));
        }
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(
            QRect(box.left(), box.bottom() + 1 + kSlotMargin, box.width(), fontMetrics().height()),
            Qt::AlignCenter, QString::number(slot));
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = slotRect(current_).adjusted(-kSlotMargin, -kSlotMargin, kSlotMargin,
                                                 kSlotMargin + fontMetrics().height());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void LcdBankStrip::mousePressEvent(QMouseEvent* event) {
    for (int slot = 0; slot < kLcdSlots; ++slot) {
        if (slotRect(slot)
                .adjusted(-kSlotGap / 2, 0, kSlotGap / 2, 0)
                .contains(event->position().toPoint())) {
            emit slotPicked(slot);
            return;
        }
    }
}

void LcdBankStrip::keyPressEvent(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (step == 0 || current_ + step < 0 || current_ + step >= kLcdSlots) {
        QWidget::keyPressEvent(event);
        return;
    }
    emit slotPicked(current_ + step);
}
