// Milliseconds from the start of the process to the end of a window's first frame (the
// painting its first expose brings, every widget of it painted), for one window a
// process (a second one would find Qt warmed up):
//   toolbox_first_frame toolbox|whole|empty SETTINGS.ini
// toolbox: the Tarvik Tools window with the settings file given, assembled as the
// program does (the page that opens first, the others after the frame); whole: the same
// window with every page built before it is shown; empty: a window of the same size with
// as many empty tabs, the floor. Prints "first_frame_ms=N" and "fits=1", or "fits=0"
// where the screen was too small for the window, which then scrolls (no fair floor).
#include "common/programstarter.h"
#include "common/ui/qtdialogs.h"
#include "toolbox/ui/mainwindow.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const auto started = std::chrono::steady_clock::now();
constexpr QSize kClientSize(917, 791); // the toolbox's

// Reports when the first frame of the window is over, then quits. Its widgets are
// painted while the window's first expose is handled, so the timer queued here runs
// once every one of them is; the top-level widget itself gets no paint event where its
// children cover it.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(const QWidget& window) : window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched == window_.windowHandle() &&
            window_.windowHandle()->isExposed()) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, qApp, [this] {
                const std::chrono::duration<double, std::milli> took =
                    std::chrono::steady_clock::now() - started;
                std::printf("first_frame_ms=%.1f\nfits=%d\n", took.count(),
                            window_.size() == kClientSize);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    const QWidget& window_;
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
    QtDialogs dialogs;
    QtProgramStarter starter;
    std::unique_ptr<QWidget> window;
    if (std::strcmp(argv[1], "empty") == 0) {
        window = std::make_unique<QWidget>();
        auto* tabs = new QTabWidget(window.get());
        for (int i = 0; i < TfrmMain::kPageCount; ++i)
            tabs->addTab(new QWidget, QStringLiteral("Page %1").arg(i + 1));
        window->setFixedSize(kClientSize);
        tabs->setGeometry(window->rect());
    } else {
        const auto assembly = std::strcmp(argv[1], "whole") == 0
                                  ? TfrmMain::Assembly::Whole
                                  : TfrmMain::Assembly::ShownPageFirst;
        window =
            std::make_unique<TfrmMain>(dialogs, starter, QString::fromLocal8Bit(argv[2]),
                                       QCoreApplication::applicationDirPath(), nullptr, assembly);
    }
    FirstFrame probe(*window);
    app.installEventFilter(&probe);
    window->show();
    return app.exec();
}
