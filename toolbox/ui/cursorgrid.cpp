#include "cursorgrid.h"

#include "toolbox/core/cursorimage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kSide = CursorPixels::kSide;

// Colours of the values 0 to 3, in a plain cell and at the hot spot; any other value
// is drawn as 3.
constexpr QRgb kCellColours[4] = {0x000000, 0xFFFFFF, 0xC0C0C0, 0x008000};
constexpr QRgb kHotSpotColours[4] = {0xFF0000, 0xFFFF00, 0x808080, 0x00FFFF};

bool inside(QPoint cell) {
    return cell.x() >= 0 && cell.x() < kSide && cell.y() >= 0 && cell.y() < kSide;
}

QPoint cellAt(QPointF position) {
    return QPoint(int(std::floor(position.x() / CursorGrid::kCellSize)),
                  int(std::floor(position.y() / CursorGrid::kCellSize)));
}

QRect cellRect(QPoint cell) {
    return QRect(cell * CursorGrid::kCellSize, QSize(CursorGrid::kCellSize, CursorGrid::kCellSize));
}

// How far along the segment, as a fraction of it, the first border of the start cell
// on this axis lies, and the fraction between two borders.
std::pair<double, double> crossing(double from, double delta, int cell) {
    if (delta == 0)
        return {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    const double border = (delta > 0 ? cell + 1 : cell) * double(CursorGrid::kCellSize);
    return {(border - from) / delta, CursorGrid::kCellSize / std::abs(delta)};
}

} // namespace

CursorGrid::CursorGrid(const CursorPixels& pixels, QWidget* parent)
    : QWidget(parent), pixels_(pixels) {
    setFixedSize(kSide * kCellSize, kSide * kCellSize);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CursorGrid::setHotSpot(QPoint cell) {
    if (cell == hotSpot_)
        return;
    updateCell(hotSpot_);
    hotSpot_ = cell;
    updateCell(hotSpot_);
}

void CursorGrid::updateCell(QPoint cell) {
    update(cellRect(cell));
}

void CursorGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    const QPoint first = cellAt(area.topLeft());
    const QPoint last = cellAt(area.bottomRight());
    for (int c = std::max(first.x(), 0); c <= std::min(last.x(), kSide - 1); ++c) {
        for (int r = std::max(first.y(), 0); r <= std::min(last.y(), kSide - 1); ++r)
            stg_CursorDrawCell(painter, QPoint(c, r));
    }
}

void CursorGrid::stg_CursorDrawCell(QPainter& painter, QPoint cell) {
    const int32_t value = pixels_.at(cell.x(), cell.y());
    const int index = value >= 0 && value <= 2 ? value : 3;
    const QRgb colour = cell == hotSpot_ ? kHotSpotColours[index] : kCellColours[index];
    painter.fillRect(cellRect(cell), QColor(colour));
}

void CursorGrid::select(QPoint cell) {
    current_ = cell;
    emit cellSelected(cell.x(), cell.y());
}

void CursorGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint cell = cellAt(event->position());
    if (!inside(cell))
        return;
    dragging_ = true;
    lastPosition_ = event->position();
    select(cell);
}

// The second press of a double click paints nothing and starts no drag.
void CursorGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void CursorGrid::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        dragTo(event->position());
}

void CursorGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}

// Selects every cell the straight way from the last position enters, in order: a fast
// mouse reports positions far apart, and the cells between them must not be skipped.
void CursorGrid::dragTo(QPointF position) {
    const QPointF from = lastPosition_;
    lastPosition_ = position;
    QPoint cell = cellAt(from);
    const QPoint end = cellAt(position);
    const QPointF delta = position - from;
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

void CursorGrid::keyPressEvent(QKeyEvent* event) {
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
        QWidget::keyPressEvent(event);
        return;
    }
    // At an edge the key moves nowhere and paints nothing.
    if (inside(current_ + step))
        select(current_ + step);
}
