#pragma once

#include "toolpanel.h"

class Dialogs;
class LogSink;
class ProgramStarter;
struct ProgramExit;

// "Convert Hex To Bin File": hands a chosen HEX file to the hex2bin converter; its
// messages and the file it wrote go to the report log, and a failure also shows its
// message in the error box.
class ConvertHexPanel : public ToolPanel {
    Q_OBJECT
public:
    // `toolFolder` is the folder of the toolbox's executable, where hex2bin is looked
    // for before the PATH.
    ConvertHexPanel(Dialogs& dialogs, ProgramStarter& starter, LogSink& log,
                    const QString& toolFolder, QWidget* parent = nullptr);

public slots:
    void btnConverterClick();

private:
    void converterExited(const QString& program, const QString& binPath, const ProgramExit& exit);

    Dialogs& dialogs_;
    ProgramStarter& starter_;
    LogSink& log_;
    QString toolFolder_;
};
