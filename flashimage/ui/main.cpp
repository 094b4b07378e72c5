/*
 * Starts the converter's window from the command line. The toolkit's options are split off first,
 * then the program's own are parsed without a display, and a status from ReadCommandLine ends the
 * program at once. Otherwise the application, the dialogs and the window are built in that order,
 * and a named file is converted once the event loop runs.
 */
#include "convertwindow.h"

#include "cli/toolmain.h"
#include "common/ui/qtdialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <csignal>

namespace {

const char kHelp[] = R"(Usage: flashimage [OPTION]... [FILE]
Opens the window that converts an Intel HEX file into a flat binary image beside it.
A FILE named here (a file manager's "Open With") is converted as if it had been
chosen in the window's open dialog.

  -h, --help     print this help
      --version  print the version

Qt's own options (-platform NAME, -style NAME, ...) go to the window system.
Exit status: 0 when the window closes, 1 a file error, 2 wrong usage.
)";

} // namespace

int main(int argc, char* argv[]) {
    // Read before Qt starts, so --help and --version need no display.
    std::vector<char*> toolkit = TakeToolkitOptions(argc, argv);
    QString file;
    const auto parse = [&file](int argc, char** argv) {
        static const option longOptions[] = {kHelpEntry, kVersionEntry, kEndEntry};
        for (int c; (c = getopt_long(argc, argv, ":h", longOptions, nullptr)) != -1;) {
            if (CommonOption(c, argv, kHelp))
                return false;
        }
        for (const char* name : Operands(argc, argv, 0, 1, "at most one FILE"))
            file = QFileInfo(QString::fromLocal8Bit(name)).absoluteFilePath();
        return true;
    };
    if (const std::optional<int> status = ReadCommandLine("flashimage", argc, argv, parse))
        return *status;

    // Under a file-size limit a write then fails with EFBIG and its error box shows,
    // instead of the signal ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    // QApplication keeps references to the count and the array, so both must outlive app; the last
    // element of toolkit is not counted as an argument.
    int toolkitCount = int(toolkit.size()) - 1;
    QApplication app(toolkitCount, toolkit.data());
    QApplication::setApplicationName(QStringLiteral("flashimage"));
    QApplication::setDesktopFileName(QStringLiteral("flashimage"));

    QtDialogs dialogs;
    TfrmMain window(dialogs);
    dialogs.setParent(&window);
    window.show();
    // The zero timer fires from app.exec(), after show(), so the conversion and its dialogs have a
    // running event loop and a parent window.
    if (!file.isEmpty())
        QTimer::singleShot(0, &window, [&window, file] { window.convertFile(file); });
    return app.exec();
}
