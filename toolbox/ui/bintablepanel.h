#pragma once

#include "toolpanel.h"

class Dialogs;
class LogSink;
class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Create a BIN File Table": turns a chosen file into a C array or a VHDL ROM constant.
class BinTablePanel : public ToolPanel {
    Q_OBJECT
public:
    // The Report hears of every table written.
    BinTablePanel(Dialogs& dialogs, LogSink& log, QWidget* parent = nullptr);

    // The options the settings file carries between runs.
    QLineEdit* edtCol() const { return edtCol_; }
    QLineEdit* edtTab() const { return edtTab_; }
    QRadioButton* rgByte() const { return rgByte_; }
    QRadioButton* rgWord() const { return rgWord_; }
    QRadioButton* rgDword() const { return rgDword_; }
    QRadioButton* rgVHDL() const { return rgVHDL_; }
    QRadioButton* rgC() const { return rgC_; }

public slots:
    void btnCreateTableClick();

private:
    QRadioButton* addRadio(QButtonGroup* group, const QString& name, const QString& caption);

    Dialogs& dialogs_;
    LogSink& log_;
    QLineEdit* edtCol_;
    QLineEdit* edtTab_;
    QRadioButton* rgByte_;
    QRadioButton* rgWord_;
    QRadioButton* rgDword_;
    QRadioButton* rgVHDL_;
    QRadioButton* rgC_;
    QPushButton* btnCreateTable_;
};
