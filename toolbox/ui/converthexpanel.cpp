#include "converthexpanel.h"

#include "common/logsink.h"
#include "common/outputpath.h"
#include "common/programstarter.h"
#include "common/ui/dialogs.h"
#include "controls.h"

#include <QFileInfo>
#include <QKeySequence>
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

ConvertHexPanel::ConvertHexPanel(Dialogs& dialogs, ProgramStarter& starter, LogSink& log,
                                 const QString& toolFolder, QWidget* parent)
    : ToolPanel(QStringLiteral("Panel4"), QStringLiteral("Convert Hex To Bin File"), parent),
      dialogs_(dialogs), starter_(starter), log_(log), toolFolder_(toolFolder) {
    setObjectName(QStringLiteral("Panel3"));
    body()->addStretch(1);
    QPushButton* convert =
        addBottomButton(QStringLiteral("btnConverter"), QStringLiteral("Convert"));
    addButtonShortcut(convert, QKeySequence(Qt::CTRL | Qt::Key_R));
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
    // hex2bin's own name for its output: a leading dot begins no extension there.
    const QString binPath = ChangeFileExt(path, QStringLiteral(".bin"), LeadingDot::PartOfName);
    QPointer<ConvertHexPanel> panel(this);
    starter_.startWatched(program, {path}, [panel, program, binPath](const ProgramExit& exit) {
        if (panel)
            panel->converterExited(program, binPath, exit);
    });
}

// The converter's messages go to the log, warnings too (a success may still deserve a
// word, such as megabytes of fill); a failure also shows its message in the error box.
void ConvertHexPanel::converterExited(const QString& program, const QString& binPath,
                                      const ProgramExit& exit) {
    const bool failed = !exit.started || exit.crashed || exit.exitCode != 0;
    const QStringList lines = exit.errorOutput.split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const bool warning = !failed || line.contains(QStringLiteral(": warning: "));
        LogMsg(log_, warning ? clFuchsia : clRed, line.trimmed());
    }
    if (!failed) {
        LogFmt(log_, clBlue, u"BIN file written: %s", {binPath});
        return;
    }
    const QString message = exit.errorOutput.trimmed();
    QString shown = message;
    if (!exit.started)
        shown = QStringLiteral("Cannot start the converter \"%1\".").arg(program);
    else if (exit.crashed)
        shown = QStringLiteral("The converter \"%1\" stopped unexpectedly.").arg(program);
    else if (message.isEmpty())
        shown = QStringLiteral("The converter \"%1\" failed (exit code %2).")
                    .arg(program, QString::number(exit.exitCode));
    if (shown != message)
        LogMsg(log_, clRed, shown);
    dialogs_.error(shown);
}
