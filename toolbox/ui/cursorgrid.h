#pragma once

#include <QPoint>
#include <QPointF>
#include <QWidget>

struct CursorPixels;

// The cursor image as 64 x 64 cells of 10 x 10 pixels, painted from the image with no
// grid lines; one cell, the hot spot, in its own colours. A press, the pointer entering
// a cell with the button held, or an arrow key selects a cell; the owner paints it.
class CursorGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCellSize = 10;

    explicit CursorGrid(const CursorPixels& pixels, QWidget* parent = nullptr);

    QPoint hotSpot() const { return hotSpot_; }
    void setHotSpot(QPoint cell);
    // Repaints one cell only: a drag must keep up with the mouse.
    void updateCell(QPoint cell);

signals:
    void cellSelected(int col, int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void stg_CursorDrawCell(QPainter& painter, QPoint cell);
    void select(QPoint cell);
    void dragTo(QPointF position);

    const CursorPixels& pixels_;
    QPoint hotSpot_{31, 31};
    QPoint current_{0, 0};
    bool dragging_ = false;
    QPointF lastPosition_;
};
