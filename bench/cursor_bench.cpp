// A drag across the cursor grid, offscreen: the grid as built (only the cells the drag
// paints are repainted) side by side with the whole grid repainted for every cell.
//   QT_QPA_PLATFORM=offscreen build/bin/cursor_bench [drags]
//   (default 32 drags; each crosses the 64 cells of one row)
// Prints, per way, the paint events and painted pixels of one drag and the time of all.
#include "support/scripteddialogs.h"
#include "toolbox/ui/cursorgrid.h"
#include "toolbox/ui/cursortab.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <cstdio>

namespace {

// Counts the paint events of a widget and the pixels they cover.
class PaintCounter : public QObject {
public:
    long long events = 0;
    long long pixels = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++events;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += (long long)r.width() * r.height();
        }
        return false;
    }
};

void send(QWidget* grid, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, grid->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(grid, &event);
}

struct Figures {
    double eventsPerDrag;
    double pixelsPerDrag;
    qint64 ms;
};

// Drags along `drags` rows from the first to the last cell, one move per cell; the
// event loop runs after every move, as it does between the moves of a real mouse.
Figures dragRows(CursorGrid* grid, int drags) {
    PaintCounter counter;
    QCoreApplication::processEvents();
    grid->installEventFilter(&counter);
    QElapsedTimer clock;
    clock.start();
    for (int d = 0; d < drags; ++d) {
        const int y = (d % 64) * CursorGrid::kCellSize + 5;
        send(grid, QEvent::MouseButtonPress, QPoint(5, y), Qt::LeftButton);
        QCoreApplication::processEvents();
        for (int x = 1; x < 64; ++x) {
            send(grid, QEvent::MouseMove, QPoint(x * CursorGrid::kCellSize + 5, y), Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        send(grid, QEvent::MouseButtonRelease, QPoint(635, y), Qt::NoButton);
    }
    QCoreApplication::processEvents();
    const qint64 ms = clock.elapsed();
    grid->removeEventFilter(&counter);
    return {double(counter.events) / drags, double(counter.pixels) / drags, ms};
}

void print(const char* way, const Figures& f, int drags) {
    std::printf("%-22s paints/drag=%.0f pixels/drag=%.0f ms(%d drags)=%lld\n", way, f.eventsPerDrag,
                f.pixelsPerDrag, drags, (long long)f.ms);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int drags = argc > 1 ? std::max(1, std::atoi(argv[1])) : 32;
    ScriptedDialogs dialogs;
    CursorTab tab(dialogs);
    tab.btn_CurClearClick();
    tab.show();
    auto* grid = tab.findChild<CursorGrid*>(QStringLiteral("stg_Cursor"));

    const Figures cells = dragRows(grid, drags);
    // The other way: every painted cell asks for the whole grid.
    const QMetaObject::Connection whole =
        QObject::connect(grid, &CursorGrid::cellSelected, grid, [grid] { grid->update(); });
    const Figures grids = dragRows(grid, drags);
    QObject::disconnect(whole);

    print("cell repaints", cells, drags);
    print("whole-grid repaints", grids, drags);
    std::printf("pixel ratio=%.0f time ratio=%.1f\n", grids.pixelsPerDrag / cells.pixelsPerDrag,
                double(grids.ms) / double(std::max<qint64>(cells.ms, 1)));
    return 0;
}
