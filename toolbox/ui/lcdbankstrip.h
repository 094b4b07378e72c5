#pragma once

#include "paintedaccessible.h"
#include "toolbox/core/lcdbank.h"

#include <QWidget>

// The eight slots of the bank side by side, each drawn like the preview, the one being
// edited framed; a click or an arrow key picks another.
class LcdBankStrip : public QWidget, public AccessibleValue {
    Q_OBJECT
public:
    explicit LcdBankStrip(const LcdBank& bank, QWidget* parent = nullptr);

    void setCurrent(int slot);
    QRect slotRect(int slot) const;
    QSize sizeHint() const override;
    // The slot being edited, its name and its rows.
    QString accessibleValue() const override;
    QAccessible::Role accessibleRole() const override { return QAccessible::Canvas; }

signals:
    void slotPicked(int slot);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const LcdBank& bank_;
    int current_ = 0;
};
