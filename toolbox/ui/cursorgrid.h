#pragma once

#include "cellgrid.h"

struct CursorPixels;

// The cursor image as 64 x 64 cells of 10 x 10 pixels, painted from the image with no
// grid lines; one cell, the hot spot, in its own colours.
class CursorGrid : public CellGrid {
    Q_OBJECT
public:
    static constexpr int kCellSize = 10;

    explicit CursorGrid(const CursorPixels& pixels, QWidget* parent = nullptr);

    void setHotSpot(QPoint cell);

protected:
    void paintCell(QPainter& painter, QPoint cell, QRect rect) override;
    QString cellText(QPoint cell) const override;

private:
    const CursorPixels& pixels_;
    QPoint hotSpot_{31, 31};
};
