#pragma once

#include "toolbox/core/lcdbank.h"

#include <QWidget>

class Dialogs;
class LcdBankStrip;
class LcdGrid;
class LcdPreview;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The "LCD CGRAM" page: draws one character and shows it as a preview and as a line of C,
// and reads such a line back; the character is one slot of a bank of eight, which is
// shown and read back as a whole too.
class LcdTab : public QWidget {
    Q_OBJECT
public:
    explicit LcdTab(Dialogs& dialogs, QWidget* parent = nullptr);

    const LcdCells& cells() const { return cells_; }
    const LcdBank& bank() const { return bank_; }
    // Replaces one slot; the editor follows when it is the slot being edited.
    void setSlot(int slot, const LcdSlot& content);

public slots:
    // Every dot dark, then the preview and the text rebuilt.
    void ClearLcdChar();
    void UpdateLcdChar();
    void gridCoord1SelectCell(int column, int row);
    void edtCharNameChange();
    void btnClearCharClick();
    // Takes the dots and the name from the line in edtArray; bad text changes nothing.
    void btnReadArrayClick();
    // Makes the slot the one the grid, the name, the preview and edtArray show.
    void lcdBankSelect(int slot);
    // Takes the pasted arrays into the slots their createChar lines name, or 0, 1 and on;
    // bad text changes nothing.
    void btnLcdBankReadClick();

private:
    void showSlot();
    void writeBankText();

    Dialogs& dialogs_;
    LcdCells cells_; // the slot being edited, kept in the bank at every change
    LcdBank bank_;
    int slot_ = 0;
    LcdGrid* gridCoord1_;
    LcdPreview* image_;
    QLineEdit* edtCharName_;
    QButtonGroup* rgBase_;
    QLineEdit* edtArray_;
    LcdBankStrip* lcdBank_;
    QPlainTextEdit* memLcdBank_;
    QCheckBox* cbxLcdArduino_;
};
