#pragma once

#include <QWidget>

class Dialogs;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// "Display Font": an LVGL or Adafruit GFX font of the characters asked for (ranges, text,
// the literals of the firmware's sources), its preview drawn from the glyphs as stored,
// the characters the font lacks, and the file fontmap writes for the same inputs.
class DisplayFontTab : public QWidget {
    Q_OBJECT
public:
    explicit DisplayFontTab(Dialogs& dialogs, QWidget* parent = nullptr);

    // The inputs the settings file carries between runs.
    QLineEdit* edtDfFont() const { return edtDfFont_; }
    QSpinBox* spiDfPx() const { return spiDfPx_; }
    QComboBox* cmbDfBpp() const { return cmbDfBpp_; }
    QComboBox* cmbDfFormat() const { return cmbDfFormat_; }
    QLineEdit* edtDfRanges() const { return edtDfRanges_; }
    QLineEdit* edtDfSymbols() const { return edtDfSymbols_; }
    QPlainTextEdit* memDfSources() const { return memDfSources_; }
    QLineEdit* edtDfName() const { return edtDfName_; }
    QLineEdit* edtDfSample() const { return edtDfSample_; }

public slots:
    void btnDfBrowseClick();
    void btnDfSaveClick();
    // Renders the font from the inputs and shows its preview and missing characters.
    void refresh();

private:
    Dialogs& dialogs_;
    QLineEdit* edtDfFont_;
    QPushButton* btnDfBrowse_;
    QSpinBox* spiDfPx_;
    QComboBox* cmbDfBpp_;
    QComboBox* cmbDfFormat_;
    QLineEdit* edtDfRanges_;
    QLineEdit* edtDfSymbols_;
    QPlainTextEdit* memDfSources_;
    QLineEdit* edtDfName_;
    QLineEdit* edtDfSample_;
    QLabel* imgDfPreview_;
    QLabel* lblDfStatus_;
    QPlainTextEdit* memDfMissing_;
    QPushButton* btnDfSave_;
};
