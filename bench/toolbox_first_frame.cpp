// Milliseconds from the start of the process to the first frame of a window, for one
// window a process (a second one would find Qt warmed up):
//   toolbox_first_frame toolbox|empty SETTINGS.ini
// toolbox: the Tarvik Tools window with the settings file given, assembled as the
// program does; empty: a window of the same size with as many empty tabs, the floor.
// Prints "first_frame_ms=N".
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

// Reports the first paint or expose event of the window it watches, then quits.
class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint || event->type() == QEvent::Expose) {
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - started;
            std::printf("first_frame_ms=%.1f\n", took.count());
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3 || (std::strcmp(argv[1], "toolbox") != 0 && std::strcmp(argv[1], "empty") != 0)) {
        std::fprintf(stderr, "usage: toolbox_first_frame toolbox|empty SETTINGS.ini\n");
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
        window = std::make_unique<TfrmMain>(dialogs, starter, QString::fromLocal8Bit(argv[2]),
                                            QCoreApplication::applicationDirPath(), nullptr,
                                            TfrmMain::Assembly::ShownPageFirst);
    }
    window->installEventFilter(&probe);
    window->show();
    return app.exec();
}
