#include "cli/toolmain.h"
#include "common/programstarter.h"
#include "common/ui/qtdialogs.h"
#include "toolbox/core/settingsfile.h"
#include "toolbox/ui/mainwindow.h"
#include "toolbox/ui/terminationsignals.h"

#include <QApplication>
#include <csignal>

namespace {

const char kHelp[] = R"(Usage: tarvik_tools [OPTION]...
Opens the toolbox window: table, cursor, font and LCD generators and the calculators
for firmware work. Its settings are kept in tarviktools.ini.

  -h, --help     print this help
      --version  print the version

Qt's own options (-platform NAME, -style NAME, ...) go to the window system.
Exit status: 0 when the window closes, 2 wrong usage.
)";

} // namespace

int main(int argc, char* argv[]) {
    // Read before Qt starts, so --help and --version need no display.
    std::vector<char*> toolkit = TakeToolkitOptions(argc, argv);
    const auto parse = [](int argc, char** argv) {
        static const option longOptions[] = {kHelpEntry, kVersionEntry, kEndEntry};
        for (int c; (c = getopt_long(argc, argv, ":h", longOptions, nullptr)) != -1;) {
            if (CommonOption(c, argv, kHelp))
                return false;
        }
        Operands(argc, argv, 0, 0, "no FILE");
        return true;
    };
    if (const std::optional<int> status = ReadCommandLine("tarvik_tools", argc, argv, parse))
        return *status;

    // Under a file-size limit a write then fails with EFBIG and the settings error shows,
    // instead of the signal ending the program with a temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    int toolkitCount = int(toolkit.size()) - 1;
    QApplication app(toolkitCount, toolkit.data());
    QApplication::setApplicationName(QStringLiteral("tarvik_tools"));

    QtDialogs dialogs;
    QtProgramStarter starter;
    const QString programFolder = QCoreApplication::applicationDirPath();
    TfrmMain window(dialogs, starter, ChooseSettingsPath(programFolder), programFolder, nullptr,
                    TfrmMain::Assembly::ShownPageFirst);
    dialogs.setParent(&window);
    CloseOnTerminationSignals(window);
    window.show();
    return app.exec();
}
