#pragma once

#include "toolpanel.h"

#include <array>

class Dialogs;
class QCheckBox;
class QLineEdit;

// "Convert Bin to Hex": one 32-bit value as bit boxes, nibbles, bytes, words and a
// double word. The value lives only in the boxes; the byte inputs set a byte's boxes.
class BitCalcPanel : public ToolPanel {
    Q_OBJECT
public:
    explicit BitCalcPanel(Dialogs& dialogs, QWidget* parent = nullptr);

public slots:
    // Every bit box runs it whenever its state changes, by hand or from a byte input.
    void cbx0Click();
    void edtv0Change();
    void edtv1Change();
    void edtv2Change();
    void edtv3Change();

private:
    void setByteFromInput(int byte);

    Dialogs& dialogs_;
    std::array<QCheckBox*, 32> cbx_{};
    std::array<QLineEdit*, 4> edtv_{};
    std::array<QLineEdit*, 4> edtBl_{};
    std::array<QLineEdit*, 4> edtBh_{};
    std::array<QLineEdit*, 4> edtB_{};
    std::array<QLineEdit*, 2> edtW_{};
    QLineEdit* edtDw_ = nullptr;
};
