#pragma once

#include "cellgrid.h"
#include "toolbox/core/lcdchar.h"

#include <QWidget>

class Dialogs;
class QButtonGroup;
class QLabel;
class QLineEdit;

// The 5 x 8 dot grid: lit cells white, dark ones blue, between grid lines.
class LcdGrid : public CellGrid {
    Q_OBJECT
public:
    static constexpr int kCell = 50;

    explicit LcdGrid(const LcdCells& cells, QWidget* parent = nullptr);

protected:
    void paintCell(QPainter& painter, QPoint cell, QRect rect) override;

private:
    const LcdCells& cells_;
};

// The "LCD CGRAM" page: draws one character and shows it as a preview and as a line of C,
// and reads such a line back.
class LcdTab : public QWidget {
    Q_OBJECT
public:
    explicit LcdTab(Dialogs& dialogs, QWidget* parent = nullptr);

    const LcdCells& cells() const { return cells_; }

public slots:
    // Every dot dark, then the preview and the text rebuilt.
    void ClearLcdChar();
    void UpdateLcdChar();
    void gridCoord1SelectCell(int column, int row);
    void edtCharNameChange();
    void btnClearCharClick();
    // Takes the dots and the name from the line in edtArray; bad text changes nothing.
    void btnReadArrayClick();

private:
    Dialogs& dialogs_;
    LcdCells cells_;
    LcdGrid* gridCoord1_;
    QLabel* image_;
    QLineEdit* edtCharName_;
    QButtonGroup* rgBase_;
    QLineEdit* edtArray_;
};
