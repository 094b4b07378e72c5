#pragma once

#include "common/programstarter.h"

#include <QList>

// Records every start instead of starting anything.
class ScriptedStarter : public ProgramStarter {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };
    QList<Start> starts;
    bool result = true;

    bool startDetached(const QString& program, const QStringList& arguments) override {
        starts.append({program, arguments});
        return result;
    }
};
