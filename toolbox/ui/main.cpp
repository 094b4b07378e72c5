#include "common/programstarter.h"
#include "common/ui/qtdialogs.h"
#include "toolbox/core/settingsfile.h"
#include "toolbox/ui/mainwindow.h"
#include "toolbox/ui/terminationsignals.h"

#include <QApplication>
#include <csignal>

int main(int argc, char* argv[]) {
    // Under a file-size limit a write then fails with EFBIG and the settings error shows,
    // instead of the signal ending the program with a temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarvik_tools"));

    QtDialogs dialogs;
    QtProgramStarter starter;
    const QString programFolder = QCoreApplication::applicationDirPath();
    TfrmMain window(dialogs, starter, ChooseSettingsPath(programFolder), programFolder);
    dialogs.setParent(&window);
    CloseOnTerminationSignals(window);
    window.show();
    return app.exec();
}
