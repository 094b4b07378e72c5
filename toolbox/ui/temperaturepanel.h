#pragma once

#include "toolbox/core/temperature.h"
#include "toolpanel.h"

#include <array>

class Dialogs;
class QLineEdit;
class QRadioButton;

// "Temperature Converter": typing into one scale's edit rewrites the other two.
class TemperaturePanel : public ToolPanel {
    Q_OBJECT
public:
    explicit TemperaturePanel(Dialogs& dialogs, QWidget* parent = nullptr);

public slots:
    void edtCelciusChange();
    void edtFahrenheitChange();
    void edtKelvinChange();

protected:
    void changeEvent(QEvent* event) override;

private:
    void placeRadioButtons();
    void convertFrom(TemperatureScale source);

    Dialogs& dialogs_;
    std::array<QLineEdit*, 3> edits_{}; // by TemperatureScale
    // Set while that edit's handler writes the other two, so their handlers keep still.
    std::array<bool, 3> busy_{};
    QRadioButton* rdbDecimal1_ = nullptr;
    QRadioButton* rdbDecimal2_ = nullptr;
};
