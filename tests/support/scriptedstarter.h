#pragma once

#include "common/programstarter.h"

#include <QList>

// Records every start instead of starting anything. A watched start that `result`
// lets succeed waits in `watchers` until the test ends it.
class ScriptedStarter : public ProgramStarter {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };
    QList<Start> starts;
    QList<std::function<void(const ProgramExit&)>> watchers;
    bool result = true;

    bool startDetached(const QString& program, const QStringList& arguments) override {
        starts.append({program, arguments});
        return result;
    }
    void startWatched(const QString& program, const QStringList& arguments,
                      std::function<void(const ProgramExit&)> onExit) override {
        starts.append({program, arguments});
        if (result)
            watchers.append(std::move(onExit));
        else
            onExit({false, false, -1, QStringLiteral("No such file or directory")});
    }
};
