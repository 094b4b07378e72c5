#pragma once

#include "paintedaccessible.h"

#include <QPoint>
#include <QPointF>
#include <QWidget>

class QPainter;

// A grid of square cells that a subclass paints. A press, the pointer entering a cell
// with the button held after a press, or an arrow key moving the current cell selects
// a cell; the owner of the grid decides what a selection does. A screen reader hears
// the current cell and what it holds.
class CellGrid : public QWidget, public AccessibleValue {
    Q_OBJECT
public:
    struct Shape {
        int columns;
        int rows;
        int cellSize;
        bool gridLines;   // one pixel of the palette's Mid around every cell
        bool markCurrent; // a dotted mark on the current cell while the grid has focus
    };

    explicit CellGrid(const Shape& shape, QWidget* parent = nullptr);

    QRect cellRect(int column, int row) const;
    // Repaints one cell only: a drag must keep up with the mouse.
    void updateCell(QPoint cell);
    QPoint current() const { return current_; }
    QString accessibleValue() const override;
    QAccessible::Role accessibleRole() const override { return QAccessible::Canvas; }

signals:
    void cellSelected(int col, int row);

protected:
    // Paints the contents of one cell, which fill `rect`.
    virtual void paintCell(QPainter& painter, QPoint cell, QRect rect) = 0;
    // What the cell holds, in words.
    virtual QString cellText(QPoint cell) const = 0;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int line() const { return shape_.gridLines ? 1 : 0; }
    int pitch() const { return shape_.cellSize + line(); }
    bool inside(QPoint cell) const;
    QPointF onGrid(QPointF position) const;
    QPoint cellAt(QPointF position) const;
    void select(QPoint cell);
    void dragTo(QPointF position);

    const Shape shape_;
    QPoint current_{0, 0};
    bool dragging_ = false; // from a press to its release, never from a double click's
    QPointF lastPosition_;
};
