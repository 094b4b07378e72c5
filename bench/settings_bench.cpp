// Start and exit of the toolbox window with a big NTC table in its settings file, offscreen,
// beside the same with no settings file (the window's own cost):
//   QT_QPA_PLATFORM=offscreen build/bin/settings_bench [lines]
//   (default 100000 lines)
// Prints the milliseconds of each and their ratio to the bare start or exit.
#include "support/scripteddialogs.h"
#include "support/scriptedstarter.h"
#include "toolbox/ui/mainwindow.h"
#include "toolbox/ui/ntcfittab.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

struct Times {
    double start = 0;
    double exit = 0;
};

// One run: the window made and shown, then `edit` applied and the window closed.
Times run(const QString& ini, const QString& folder, const std::function<void(TfrmMain&)>& edit) {
    ScriptedDialogs dialogs;
    ScriptedStarter starter;
    QElapsedTimer clock;
    clock.start();
    auto window = std::make_unique<TfrmMain>(dialogs, starter, ini, folder);
    window->show();
    QApplication::processEvents();
    Times t;
    t.start = clock.nsecsElapsed() / 1e6;
    edit(*window);
    clock.restart();
    window->close();
    t.exit = clock.nsecsElapsed() / 1e6;
    return t;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("tarviktools.ini"));
    QStringList table;
    for (int i = 0; i < lines; ++i)
        table << QStringLiteral("%1\t%2").arg(-40 + i * 0.01, 0, 'f', 2).arg(336098 - i);
    const QString text = table.join(u'\n');
    const auto none = [](TfrmMain&) {};

    run(ini, dir.path(), none); // fonts and pictures loaded once
    QFile::remove(ini);
    const Times bare = run(ini, dir.path(), none);
    const Times saved = run(
        ini, dir.path(), [&](TfrmMain& w) { w.ntcFitTab()->memNtcPoints()->setPlainText(text); });
    const Times loaded = run(ini, dir.path(), none);
    std::printf("no settings file:        start %7.1f ms, exit %7.1f ms\n", bare.start, bare.exit);
    std::printf("%6d-line table saved:                     exit %7.1f ms (x%.1f)\n", lines,
                saved.exit, saved.exit / bare.exit);
    std::printf("%6d-line table loaded:  start %7.1f ms (x%.1f), exit unchanged %7.1f ms (x%.1f)\n",
                lines, loaded.start, loaded.start / bare.start, loaded.exit,
                loaded.exit / bare.exit);
    return 0;
}
