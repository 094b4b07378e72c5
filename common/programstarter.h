#pragma once

#include <QString>
#include <QStringList>

// Starts another program and forgets it. Arguments are passed as a list, never
// joined into a shell command.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};

class QtProgramStarter : public ProgramStarter {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
};
