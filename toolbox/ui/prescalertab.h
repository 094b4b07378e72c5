#pragma once

#include <QWidget>

class Dialogs;
class QLabel;
class QLineEdit;
class QRadioButton;

// The page "AVR": the power-of-two prescaler and the count of a timer that ticks the
// system time at a wanted period, and how far the rounded count misses that period.
class PrescalerTab : public QWidget {
    Q_OBJECT
public:
    explicit PrescalerTab(Dialogs& dialogs, QWidget* parent = nullptr);

public slots:
    void btnCalcTimerClick();

private:
    Dialogs& dialogs_;
    QLineEdit* edtF_CPU_;
    QLineEdit* edtMS_;
    QRadioButton* counter8_;
    QLineEdit* edtPrescaler_;
    QLineEdit* edtComp_;
    QLineEdit* edtRegPrescaler_;
    QLabel* lblRealPeriod_;
    QLabel* lblPeriodError_;
};
