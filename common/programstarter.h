#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// How a watched program ended.
struct ProgramExit {
    bool started = true; // false: it could not be started at all
    bool crashed = false;
    int exitCode = 0;
    QString errorOutput; // what it wrote to its standard error
};

// Starts another program, either forgotten at once or watched until it exits without
// blocking the caller. Arguments are passed as a list, never joined into a shell
// command.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
    // `onExit` runs from the event loop once the program has ended (or failed to start).
    virtual void startWatched(const QString& program, const QStringList& arguments,
                              std::function<void(const ProgramExit&)> onExit) = 0;
};

class QtProgramStarter : public ProgramStarter {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
    void startWatched(const QString& program, const QStringList& arguments,
                      std::function<void(const ProgramExit&)> onExit) override;
};
