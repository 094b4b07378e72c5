#pragma once

#include "cellgrid.h"
#include "toolbox/core/lcdchar.h"

#include <QLabel>
#include <QRgb>

class QPainter;

// The display's colours: dark dots blue, lit ones white.
constexpr QRgb kLcdDark = 0xFF0000FF;
constexpr QRgb kLcdLit = 0xFFFFFFFF;

// The character filling `area`, as the display lights it.
void PaintLcdCharacter(QPainter& painter, const QRect& area, const LcdCells& cells);

// The character's rows from the top, lit dots as 1, as a screen reader says them.
QString LcdRowsText(const LcdCells& cells);

// The preview of the character as the display shows it.
class LcdPreview : public QLabel, public AccessibleValue {
    Q_OBJECT
public:
    explicit LcdPreview(const LcdCells& cells, QWidget* parent = nullptr);
    QString accessibleValue() const override { return LcdRowsText(cells_); }

private:
    const LcdCells& cells_;
};

// The 5 x 8 dot grid: lit cells white, dark ones blue, between grid lines.
class LcdGrid : public CellGrid {
    Q_OBJECT
public:
    static constexpr int kCell = 50;

    explicit LcdGrid(const LcdCells& cells, QWidget* parent = nullptr);

protected:
    void paintCell(QPainter& painter, QPoint cell, QRect rect) override;
    QString cellText(QPoint cell) const override;

private:
    const LcdCells& cells_;
};
