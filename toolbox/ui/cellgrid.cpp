#include "cellgrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

CellGrid::CellGrid(const Shape& shape, QWidget* parent) : QWidget(parent), shape_(shape) {
    setFixedSize(shape_.columns * pitch() + line(), shape_.rows * pitch() + line());
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is a cell or a grid line
}

QString CellGrid::accessibleValue() const {
    return QStringLiteral("Column %1, row %2: %3")
        .arg(current_.x())
        .arg(current_.y())
        .arg(cellText(current_));
}

QRect CellGrid::cellRect(int column, int row) const {
    return QRect(line() + column * pitch(), line() + row * pitch(), shape_.cellSize,
                 shape_.cellSize);
}

void CellGrid::updateCell(QPoint cell) {
    update(cellRect(cell.x(), cell.y()));
}

bool CellGrid::inside(QPoint cell) const {
    return cell.x() >= 0 && cell.x() < shape_.columns && cell.y() >= 0 && cell.y() < shape_.rows;
}

// A grid line belongs to the cell before it, and the outer line before the first cell
// to that cell.
QPointF CellGrid::onGrid(QPointF position) const {
    const auto axis = [this](qreal v) { return v >= 0 && v < line() ? qreal(line()) : v; };
    return QPointF(axis(position.x()), axis(position.y()));
}

QPoint CellGrid::cellAt(QPointF position) const {
    return QPoint(int(std::floor((position.x() - line()) / pitch())),
                  int(std::floor((position.y() - line()) / pitch())));
}

void CellGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    if (shape_.gridLines)
        painter.fillRect(area, palette().color(QPalette::Mid));
    const QPoint first = cellAt(area.topLeft());
    const QPoint last = cellAt(area.bottomRight());
    for (int c = std::max(first.x(), 0); c <= std::min(last.x(), shape_.columns - 1); ++c) {
        for (int r = std::max(first.y(), 0); r <= std::min(last.y(), shape_.rows - 1); ++r)
            paintCell(painter, QPoint(c, r), cellRect(c, r));
    }
    if (shape_.markCurrent && hasFocus()) {
        // Black dots on a white line show on a cell of any colour.
        const QRect mark = cellRect(current_.x(), current_.y()).adjusted(1, 1, -2, -2);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(mark);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(mark);
    }
}

void CellGrid::select(QPoint cell) {
    const QPoint previous = std::exchange(current_, cell);
    emit cellSelected(cell.x(), cell.y());
    if (shape_.markCurrent && previous != cell) {
        updateCell(previous);
        updateCell(cell);
    }
    NotifyValueChanged(this);
}

void CellGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPointF position = onGrid(event->position());
    const QPoint cell = cellAt(position);
    if (!inside(cell))
        return;
    dragging_ = true;
    lastPosition_ = position;
    select(cell);
}

// The second press of a double click selects nothing and starts no drag.
void CellGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void CellGrid::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        dragTo(onGrid(event->position()));
}

void CellGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}

// Selects every cell the straight way from the last position enters, in order: a fast
// mouse reports positions far apart, and the cells between them must not be skipped.
void CellGrid::dragTo(QPointF position) {
    const QPointF from = std::exchange(lastPosition_, position);
    QPoint cell = cellAt(from);
    const QPoint end = cellAt(position);
    const QPointF delta = position - from;
    // How far along the way, as a fraction of it, the first border of the start cell on
    // one axis lies, and the fraction between two borders.
    const auto crossing = [this](double start, double step, int startCell) {
        if (step == 0)
            return std::pair(std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::infinity());
        const double border = line() + double(step > 0 ? startCell + 1 : startCell) * pitch();
        return std::pair((border - start) / step, pitch() / std::abs(step));
    };
    auto [nextX, stepX] = crossing(from.x(), delta.x(), cell.x());
    auto [nextY, stepY] = crossing(from.y(), delta.y(), cell.y());
    // One cell border per step; an axis whose cell is reached takes no further step.
    while (cell != end) {
        if (cell.y() == end.y() || (cell.x() != end.x() && nextX < nextY)) {
            cell.rx() += delta.x() > 0 ? 1 : -1;
            nextX += stepX;
        } else {
            cell.ry() += delta.y() > 0 ? 1 : -1;
            nextY += stepY;
        }
        if (inside(cell))
            select(cell);
    }
}

void CellGrid::keyPressEvent(QKeyEvent* event) {
    QPoint step;
    switch (event->key()) {
    case Qt::Key_Left:
        step = {-1, 0};
        break;
    case Qt::Key_Right:
        step = {1, 0};
        break;
    case Qt::Key_Up:
        step = {0, -1};
        break;
    case Qt::Key_Down:
        step = {0, 1};
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    // At an edge the key moves nowhere and selects nothing.
    if (inside(current_ + step))
        select(current_ + step);
}
