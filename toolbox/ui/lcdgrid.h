#pragma once

#include "cellgrid.h"
#include "toolbox/core/lcdchar.h"

#include <QRgb>

class QPainter;

// The display's colours: dark dots blue, lit ones white.
constexpr QRgb kLcdDark = 0xFF0000FF;
constexpr QRgb kLcdLit = 0xFFFFFFFF;

// The character filling `area`, as the display lights it.
void PaintLcdCharacter(QPainter& painter, const QRect& area, const LcdCells& cells);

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
