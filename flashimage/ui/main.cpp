#include "convertwindow.h"

#include "common/ui/qtdialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("flashimage"));
    QApplication::setApplicationVersion(QStringLiteral(TARVIK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("flashimage"));

    // A file named on the command line (a file manager's "Open With") is converted as if
    // it had been chosen in the open dialog.
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Converts an Intel HEX file into a flat binary image beside it."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("Intel HEX file to convert"),
                                 QStringLiteral("[FILE]"));
    parser.process(app);
    if (parser.positionalArguments().size() > 1) {
        fputs("flashimage: give at most one file\n", stderr);
        return 2;
    }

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
