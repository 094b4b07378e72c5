#pragma once

#include "paintedaccessible.h"

#include <QWidget>

// Resistance against temperature from -50 to +150 degrees: a falling NTC thermistor
// curve with the three calibration points marked, and a rising RTD line.
class ThermistorChart : public QWidget, public AccessibleValue {
    Q_OBJECT
public:
    explicit ThermistorChart(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {400, 270}; }
    QString accessibleValue() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// T = 1 / (A + B ln(R) + C ln(R)^3) - 273.15, typeset with a fraction bar and an exponent.
class SteinhartFormula : public QWidget, public AccessibleValue {
    Q_OBJECT
public:
    explicit SteinhartFormula(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {400, 84}; }
    QString accessibleValue() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
