#include "toolbox/ui/cellgrid.h"

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

using Points = QList<QPoint>;

// 8 x 4 cells of 10 pixels between one-pixel lines: cells start at 1, 12, 23 ...
class LinedGrid : public CellGrid {
public:
    LinedGrid()
        : CellGrid(
              {.columns = 8, .rows = 4, .cellSize = 10, .gridLines = true, .markCurrent = true}) {}

protected:
    void paintCell(QPainter& painter, QPoint, QRect rect) override {
        painter.fillRect(rect, Qt::white);
    }
    QString cellText(QPoint) const override { return QStringLiteral("white"); }
};

} // namespace

// The cursor grid has no lines; here the lines shift every border by one pixel.
class TestCellGrid : public QObject {
    Q_OBJECT
private slots:
    // A test leaves no window behind.
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }
    void dragAcrossLines_data() {
        QTest::addColumn<Points>("positions"); // the press, then moves
        QTest::addColumn<Points>("cells");
        QTest::newRow("a line belongs to the cell before it")
            << Points{{11, 5}, {12, 5}} << Points{{0, 0}, {1, 0}};
        // (0, 0) itself would be taken for the widget's centre.
        QTest::newRow("first outer lines")
            << Points{{0, 5}, {5, 0}, {20, 0}} << Points{{0, 0}, {1, 0}};
        QTest::newRow("last outer line") << Points{{88, 44}} << Points{{7, 3}};
        Points row;
        for (int x = 0; x < 8; ++x)
            row << QPoint(x, 0);
        QTest::newRow("across the row in one move") << Points{{5, 5}, {88, 5}} << row;
        // Without the line's pixel the way would cross the row border first.
        QTest::newRow("slanted jump")
            << Points{{5, 10}, {45, 20}} << Points{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}};
    }
    void dragAcrossLines() {
        QFETCH(Points, positions);
        QFETCH(Points, cells);
        LinedGrid grid;
        QCOMPARE(grid.size(), QSize(89, 45));
        QSignalSpy spy(&grid, &CellGrid::cellSelected);
        QTest::mousePress(&grid, Qt::LeftButton, {}, positions.first());
        for (qsizetype i = 1; i < positions.size(); ++i)
            QTest::mouseMove(&grid, positions[i]);
        QTest::mouseRelease(&grid, Qt::LeftButton, {}, positions.last());
        Points selected;
        for (const QList<QVariant>& call : spy)
            selected << QPoint(call[0].toInt(), call[1].toInt());
        QCOMPARE(selected, cells);
    }
};

QTEST_MAIN(TestCellGrid)
#include "test_cellgrid.moc"
