#include "hexconvertpanel.h"

#include "common/programstarter.h"
#include "common/ui/dialogs.h"

#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

const QString kConverter = QStringLiteral("hex2bin");

// The converter built with the toolbox wins over any other hex2bin on the PATH.
QString converterProgram(const QString& toolFolder) {
    QString program = QStandardPaths::findExecutable(kConverter, {toolFolder});
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(kConverter);
    return program.isEmpty() ? kConverter : program;
}

} // namespace

ConvertHexPanel::ConvertHexPanel(Dialogs& dialogs, ProgramStarter& starter,
                                 const QString& toolFolder, QWidget* parent)
    : ToolPanel(QStringLiteral("Panel4"), QStringLiteral("Convert Hex To Bin File"), parent),
      dialogs_(dialogs), starter_(starter), toolFolder_(toolFolder) {
    setObjectName(QStringLiteral("Panel3"));
    body()->addStretch(1);
    QPushButton* convert =
        addBottomButton(QStringLiteral("btnConverter"), QStringLiteral("Convert"));
    connect(convert, &QPushButton::clicked, this, &ConvertHexPanel::btnConverterClick);
}

void ConvertHexPanel::btnConverterClick() {
    FileDialogRequest request;
    request.filter = QStringLiteral("hex (*.hex)");
    request.defaultSuffix = QStringLiteral("hex");
    const QString path = dialogs_.openFileName(request);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    // The path is one argument, blanks and all; no shell sees it. The window goes on
    // while the converter runs.
    const QString program = converterProgram(toolFolder_);
    QPointer<ConvertHexPanel> panel(this);
    starter_.startWatched(program, {path}, [panel, program](const ProgramExit& exit) {
        if (panel)
            panel->converterExited(program, exit);
    });
}

// Success stays silent; a failure shows the converter's own message.
void ConvertHexPanel::converterExited(const QString& program, const ProgramExit& exit) {
    const QString message = exit.errorOutput.trimmed();
    if (!exit.started)
        dialogs_.error(QStringLiteral("Cannot start the converter \"%1\".").arg(program));
    else if (exit.crashed)
        dialogs_.error(QStringLiteral("The converter \"%1\" stopped unexpectedly.").arg(program));
    else if (exit.exitCode != 0)
        dialogs_.error(message.isEmpty()
                           ? QStringLiteral("The converter \"%1\" failed (exit code %2).")
                                 .arg(program, QString::number(exit.exitCode))
                           : message);
}
