#include "lcdgrid.h"

#include <QPainter>
#include <QStringList>

void PaintLcdCharacter(QPainter& painter, const QRect& area, const LcdCells& cells) {
    painter.fillRect(area, QColor::fromRgb(kLcdDark));
    for (int y = 0; y < LcdCells::kRows; ++y) {
        for (int x = 0; x < LcdCells::kColumns; ++x) {
            if (cells.lit(x, y))
                painter.fillRect(LcdDotRect(area.size(), x, y).translated(area.topLeft()),
                                 QColor::fromRgb(kLcdLit));
        }
    }
}

QString LcdRowsText(const LcdCells& cells) {
    QStringList rows;
    for (int y = 0; y < LcdCells::kRows; ++y) {
        QString row;
        for (int x = 0; x < LcdCells::kColumns; ++x)
            row += cells.lit(x, y) ? u'1' : u'0';
        rows << row;
    }
    return QStringLiteral("Rows ") + rows.join(u' ');
}

LcdPreview::LcdPreview(const LcdCells& cells, QWidget* parent) : QLabel(parent), cells_(cells) {}

LcdGrid::LcdGrid(const LcdCells& cells, QWidget* parent)
    : CellGrid({.columns = LcdCells::kColumns,
                .rows = LcdCells::kRows,
                .cellSize = kCell,
                .gridLines = true,
                .markCurrent = true},
               parent),
      cells_(cells) {}

void LcdGrid::paintCell(QPainter& painter, QPoint cell, QRect rect) {
    painter.fillRect(rect, QColor::fromRgb(cells_.lit(cell.x(), cell.y()) ? kLcdLit : kLcdDark));
}

QString LcdGrid::cellText(QPoint cell) const {
    return cells_.lit(cell.x(), cell.y()) ? QStringLiteral("lit") : QStringLiteral("dark");
}
