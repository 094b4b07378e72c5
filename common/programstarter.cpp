/*
 * Runs other programs through QProcess. A watched program gets its own heap-allocated process
 * object with two handlers: finished reports a program that ran, errorOccurred one that never
 * started, so onExit is called once per start.
 */
#include "programstarter.h"

#include <QProcess>

bool QtProgramStarter::startDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

void QtProgramStarter::startWatched(const QString& program, const QStringList& arguments,
                                    std::function<void(const ProgramExit&)> onExit) {
    // The process deletes itself once it has reported how it ended.
    auto* process = new QProcess;
    // Standard output is never read here, so it is discarded instead of piling up in the process
    // object's buffer.
    process->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, onExit](int exitCode, QProcess::ExitStatus status) {
                         onExit({true, status == QProcess::CrashExit, exitCode,
                                 QString::fromLocal8Bit(process->readAllStandardError())});
                         // Deletion is deferred because this runs inside a signal of the very
                         // object to be deleted.
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, onExit](QProcess::ProcessError error) {
                         // A crash raises errorOccurred as well as finished; reporting it here too
                         // would call onExit twice.
                         if (error != QProcess::FailedToStart)
                             return; // finished() follows
                         onExit({false, false, -1, process->errorString()});
                         process->deleteLater();
                     });
    process->start(program, arguments);
}
