#pragma once

#include "toolbox/engine/imageoutput.h"

#include <QWidget>

class Dialogs;
class PixelView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// "Display Image": a picture in the pixel format a display takes, as img2c writes it, what
// the display will show of those bytes, and C text pasted back into a picture.
class DisplayImageTab : public QWidget {
    Q_OBJECT
public:
    explicit DisplayImageTab(Dialogs& dialogs, QWidget* parent = nullptr);

    // The inputs the settings file carries between runs.
    QComboBox* cmbDiFormat() const { return cmbDiFormat_; }
    QSpinBox* spiDiThreshold() const { return spiDiThreshold_; }
    QComboBox* cmbDiDither() const { return cmbDiDither_; }
    QCheckBox* cbxDiLsbFirst() const { return cbxDiLsbFirst_; }
    QCheckBox* cbxDiInvert() const { return cbxDiInvert_; }
    QLineEdit* edtDiName() const { return edtDiName_; }

public slots:
    void btnDiOpenClick();
    void btnDiCopyClick();
    void btnDiSaveClick();
    void btnDiReadBackClick();

private:
    QWidget* newOptionsGroup();
    // The options as img2c takes them; the controls a format ignores give their defaults.
    ImageOutputOptions options() const;
    // Enables what the format uses and shows the picture in it again.
    void convert();

    Dialogs& dialogs_;
    std::optional<PixelImage> picture_;
    QString picturePath_;

    QPushButton* btnDiOpen_;
    QLabel* lblDiFile_;
    QComboBox* cmbDiFormat_;
    QSpinBox* spiDiThreshold_;
    QComboBox* cmbDiDither_;
    QCheckBox* cbxDiLsbFirst_;
    QCheckBox* cbxDiInvert_;
    QLineEdit* edtDiName_;
    QLabel* lblDiLayout_;
    PixelView* imgDiSource_;
    PixelView* imgDiPreview_;
    QLabel* lblDiPreview_;
    QPlainTextEdit* memDiCode_;
};
