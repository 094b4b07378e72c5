#pragma once

#include "toolbox/core/avrtimers.h"

#include <QWidget>

class Dialogs;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTableWidget;

// The page "AVR": the power-of-two prescaler and the count of a timer that ticks the
// system time at a wanted period, and how far the rounded count misses that period;
// below, every timer setting of an ATmega328P for a clock and period of its own, which
// take decimals and units, and its register code.
class AvrTab : public QWidget {
    Q_OBJECT
public:
    explicit AvrTab(Dialogs& dialogs, QWidget* parent = nullptr);

public slots:
    void btnCalcTimerClick();
    void btnCopyAvrCodeClick();

private:
    QWidget* buildTimerPanel();
    // The table for the text of its own clock and period boxes.
    void showTimerChoices();
    void grdAvrTimersSelect();

    Dialogs& dialogs_;
    QLineEdit* edtF_CPU_;
    QLineEdit* edtMS_;
    QRadioButton* counter8_;
    QLineEdit* edtPrescaler_;
    QLineEdit* edtComp_;
    QLineEdit* edtRegPrescaler_;
    QLabel* lblRealPeriod_;
    QLabel* lblPeriodError_;
    QLineEdit* edtAvrClock_;
    QLineEdit* edtAvrPeriod_;
    QLabel* lblAvrTimers_;
    QTableWidget* grdAvrTimers_;
    QPlainTextEdit* memAvrCode_;
    AvrTimerTable timers_;
};
