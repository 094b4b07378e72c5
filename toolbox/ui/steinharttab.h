#pragma once

#include "toolbox/engine/steinhartsolver.h"

#include <QWidget>
#include <array>

class Dialogs;
class LogSink;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// "Calculate Steinhart-Hart": the constants of a thermistor from three datasheet points,
// and a test that turns a resistance back into a temperature.
class SteinhartTab : public QWidget {
    Q_OBJECT
public:
    // The log takes the blue input lines and the red results; its decimal separator is
    // also the one the boxes are read and written with.
    SteinhartTab(Dialogs& dialogs, LogSink& log, QWidget* parent = nullptr);

    // The calibration boxes the settings file carries between runs.
    QLineEdit* edtT(int i) const { return edtT_[size_t(i)]; }
    QLineEdit* edtR(int i) const { return edtR_[size_t(i)]; }

    // Puts the points into T1...R3, as the user would type them.
    void setCalibrationPoints(const CalibrationPoints& points);

    // The window's constants, kept for the whole run and never saved.
    SteinhartHartConstants& SteinhartConstants() { return constants_; }

public slots:
    void btnSteinhartClick();
    void btnCalcSteinhartClick();
    void edtResChange();

private:
    QFrame* newConstantsPanel();
    QFrame* newTestPanel();
    QVBoxLayout* newPicturesColumn();
    void edtResReturnPressed();
    void setTestIsDefault(bool isDefault);
    void showFitNotes(const CalibrationPoints& points);

    Dialogs& dialogs_;
    LogSink& log_;
    SteinhartHartConstants constants_;
    // Only a dialog gives its default button the Enter key: Enter in edtRes runs the test
    // while "Testing" is the default, from an edit of the box until the next good test.
    bool testIsDefault_ = false;

    std::array<QLineEdit*, 3> edtT_{};
    std::array<QLineEdit*, 3> edtR_{};
    QLineEdit* edtA_;
    QLineEdit* edtB_;
    QLineEdit* edtC_;
    QLineEdit* edtRes_;
    QLineEdit* edtTempK_;
    QLineEdit* edtTempC_;
    QPushButton* btnCalcSteinhart_;
    QLabel* lblBeta_;
    QLabel* lblFitWarning_;
};
