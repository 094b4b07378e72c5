#include "convertwindow.h"

#include "common/ui/qtdialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    // Under a file-size limit a write then fails with EFBIG and its error box shows,
    // instead of the signal ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("flashimage"));
    QApplication::setApplicationVersion(QStringLiteral(TARVIK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("flashimage"));

    // A file named on the command line (a file manager's "Open With") is converted as if
    // it had been chosen in the open dialog.
    // --version alone, as in the command-line tools (-v is a summary there); wrong usage
    // exits 2 as they do.
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Converts an Intel HEX file into a flat binary image beside it."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Displays version information."));
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("Intel HEX file to convert"),
                                 QStringLiteral("[FILE]"));
    const auto usageError = [](const QString& text) {
        std::fprintf(stderr, "flashimage: %s\nTry 'flashimage --help' for more information.\n",
                     qPrintable(text));
        return 2;
    };
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(help) || parser.isSet(version)) {
        const QByteArray text = parser.isSet(help)
                                    ? parser.helpText().toLocal8Bit()
                                    : QByteArrayLiteral("flashimage " TARVIK_VERSION "\n");
        const bool written =
            std::fwrite(text.constData(), 1, size_t(text.size()), stdout) == size_t(text.size()) &&
            std::fflush(stdout) == 0;
        if (!written)
            std::fprintf(stderr, "flashimage: standard output: %s\n", std::strerror(errno));
        return written ? 0 : 1;
    }
    if (parser.positionalArguments().size() > 1)
        return usageError(QStringLiteral("give at most one file"));

    QtDialogs dialogs;
    TfrmMain window(dialogs);
    dialogs.setParent(&window);
    window.show();
    if (!parser.positionalArguments().isEmpty()) {
        const QString path =
            QFileInfo(parser.positionalArguments().constFirst()).absoluteFilePath();
        QTimer::singleShot(0, &window, [&window, path] { window.convertFile(path); });
    }
    return app.exec();
}
