// Milliseconds from the start of the process to the end of a window's first frame (its
// first paint, every widget of it painted), for one window a process (a second one
// would find Qt warmed up):
//   toolbox_first_frame toolbox|whole|empty SETTINGS.ini
// toolbox: the Tarvik Tools window with the settings file given, assembled as the
// program does (the page that opens first, the others after the frame); whole: the same
// window with every page built before it is shown; empty: a window of the same size with
// as many empty tabs, the floor. Prints "first_frame_ms=N".
#include "common/programstarter.h"
#include "common/ui/qtdialogs.h"
#include "toolbox/ui/mainwindow.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const auto started = std::chrono::steady_clock::now();

// Reports when the first paint of the window it watches is over, then quits. The window
// gets the first paint event before its children do; the timer runs once all of them
// have painted, and before anything the window itself queues on that event.
class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, [] {
                const std::chrono::duration<double, std::milli> took =
                    std::chrono::steady_clock::now() - started;
                std::printf("first_frame_ms=%.1f\n", took.count());
                QCoreApplication::quit();
            });
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    const bool known =
        argc == 3 && (std::strcmp(argv[1], "toolbox") == 0 || std::strcmp(argv[1], "whole") == 0 ||
                      std::strcmp(argv[1], "empty") == 0);
    if (!known) {
        std::fprintf(stderr, "usage: toolbox_first_frame toolbox|whole|empty SETTINGS.ini\n");
        return 2;
    }
    QApplication app(argc, argv);
    FirstFrame probe;
    QtDialogs dialogs;
    QtProgramStarter starter;
    std::unique_ptr<QWidget> window;
    if (std::strcmp(argv[1], "empty") == 0) {
        window = std::make_unique<QWidget>();
        auto* tabs = new QTabWidget(window.get());
        for (int i = 0; i < TfrmMain::kPageCount; ++i)
            tabs->addTab(new QWidget, QStringLiteral("Page %1").arg(i + 1));
        window->setFixedSize(917, 791); // the toolbox's client size
        tabs->setGeometry(window->rect());
    } else {
        const auto assembly = std::strcmp(argv[1], "whole") == 0
                                  ? TfrmMain::Assembly::Whole
                                  : TfrmMain::Assembly::ShownPageFirst;
        window =
            std::make_unique<TfrmMain>(dialogs, starter, QString::fromLocal8Bit(argv[2]),
                                       QCoreApplication::applicationDirPath(), nullptr, assembly);
    }
    window->installEventFilter(&probe);
    window->show();
    return app.exec();
}
