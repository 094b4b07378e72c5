#pragma once

#include "toolbox/engine/adctable.h"
#include "toolbox/engine/ntcfit.h"

#include <QWidget>
#include <optional>

class Dialogs;
class LogSink;
class NtcErrorPlot;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

// "NTC Fit": Steinhart-Hart and Beta fitted to a whole datasheet table, the three points
// the three-point page does best with, and the ADC lookup table firmware needs.
class NtcFitTab : public QWidget {
    Q_OBJECT
public:
    // The log's decimal separator is also the one the boxes are read and written with.
    NtcFitTab(Dialogs& dialogs, LogSink& log, QWidget* parent = nullptr);

    // The inputs the settings file carries between runs.
    QPlainTextEdit* memNtcPoints() const { return memNtcPoints_; }
    QLineEdit* edtNtcRp() const { return edtNtcRp_; }
    QSpinBox* spiNtcBits() const { return spiNtcBits_; }
    QRadioButton* rdbNtcHigh() const { return rdbNtcHigh_; }
    QLineEdit* edtNtcFrom() const { return edtNtcFrom_; }
    QLineEdit* edtNtcTo() const { return edtNtcTo_; }
    QLineEdit* edtNtcStep() const { return edtNtcStep_; }
    QLineEdit* edtNtcMaxError() const { return edtNtcMaxError_; }
    QRadioButton* rdbNtcStep() const { return rdbNtcStep_; }
    QRadioButton* rdbNtcBeta() const { return rdbNtcBeta_; }

public slots:
    void btnNtcFitClick();
    void btnNtcUseBestClick();
    void btnNtcTableClick();

signals:
    // The user wants these three points on the three-point page.
    void bestThreeChosen(const CalibrationPoints& points);

private:
    QWidget* newPointsGroup();
    QWidget* newResultsColumn();
    QWidget* newTableGroup();
    void showFits(const std::vector<CalibrationPoint>& points, const NtcFits& fits);
    AdcTableOptions tableOptions();
    double decimalBox(QLineEdit* edit, const QString& what);

    Dialogs& dialogs_;
    LogSink& log_;
    std::optional<CalibrationPoints> best_;

    QPlainTextEdit* memNtcPoints_;
    QLineEdit* edtNtcA_;
    QLineEdit* edtNtcB_;
    QLineEdit* edtNtcC_;
    QLineEdit* edtNtcShMax_;
    QLineEdit* edtNtcBeta_;
    QLineEdit* edtNtcR25_;
    QLineEdit* edtNtcBetaMax_;
    QLabel* lblNtcNotes_;
    QTableWidget* stgNtcErrors_;
    NtcErrorPlot* plot_;
    QLineEdit* edtNtcBest3_;
    QPushButton* btnNtcUseBest_;
    QLineEdit* edtNtcRp_;
    QSpinBox* spiNtcBits_;
    QRadioButton* rdbNtcLow_;
    QRadioButton* rdbNtcHigh_;
    QLineEdit* edtNtcFrom_;
    QLineEdit* edtNtcTo_;
    QRadioButton* rdbNtcStep_;
    QLineEdit* edtNtcStep_;
    QRadioButton* rdbNtcMaxError_;
    QLineEdit* edtNtcMaxError_;
    QRadioButton* rdbNtcSh_;
    QRadioButton* rdbNtcBeta_;
};
