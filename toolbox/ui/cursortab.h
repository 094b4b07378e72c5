#pragma once

#include "toolbox/core/cursorimage.h"

#include <QWidget>

class CursorGrid;
class Dialogs;
class QButtonGroup;
class QSpinBox;

// The "Cursors" page: paints a 64 x 64 cursor image of four pixel values, stamps line
// patterns, shows a hot spot, and writes the image as a C header or a binary file.
class CursorTab : public QWidget {
    Q_OBJECT
public:
    explicit CursorTab(Dialogs& dialogs, QWidget* parent = nullptr);

    const CursorPixels& cursorPixels() const { return pixels_; }

public slots:
    void stg_CursorSelectCell(int col, int row);
    void btn_CurCreateClick();
    void btn_CurSaveBinClick();
    void btn_CurLoadBinClick();
    void btn_CurClearClick();
    void spi_CurXPointChange();
    void spi_CurYPointChange();
    void btn_CurShape1Click();
    void btn_CurShape2Click();
    void btn_CurShape3Click();

private:
    void RefreshCursorGrid();
    void stamp(CursorPattern pattern);
    void moveHotSpot();
    int32_t chosenValue() const;

    Dialogs& dialogs_;
    CursorPixels pixels_;
    CursorGrid* grid_;
    QButtonGroup* colours_;
    QSpinBox* spiX_;
    QSpinBox* spiY_;
};
