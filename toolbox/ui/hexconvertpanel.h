#pragma once

#include "toolpanel.h"

class Dialogs;
class ProgramStarter;
struct ProgramExit;

// "Convert Hex To Bin File": hands a chosen HEX file to the hex2bin converter and
// shows its message if it fails.
class ConvertHexPanel : public ToolPanel {
    Q_OBJECT
public:
    // `toolFolder` is the folder of the toolbox's executable, where hex2bin is looked
    // for before the PATH.
    ConvertHexPanel(Dialogs& dialogs, ProgramStarter& starter, const QString& toolFolder,
                    QWidget* parent = nullptr);

public slots:
    void btnConverterClick();

private:
    void converterExited(const QString& program, const ProgramExit& exit);

    Dialogs& dialogs_;
    ProgramStarter& starter_;
    QString toolFolder_;
};
