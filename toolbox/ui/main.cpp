#include "common/programstarter.h"
#include "common/ui/qtdialogs.h"
#include "toolbox/core/settingsfile.h"
#include "toolbox/ui/mainwindow.h"
#include "toolbox/ui/terminationsignals.h"

#include <QApplication>

int main(int argc, char* argv[]) {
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
