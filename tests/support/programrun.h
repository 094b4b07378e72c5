#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <csignal>
#include <sys/resource.h>

// How a program ended: its exit code (-1 when it did not end by itself in time) and
// what it wrote.
struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Where and how a program runs; the defaults are the test's own.
struct ProgramCall {
    static ProgramCall withInput(const QByteArray& input) {
        ProgramCall call;
        call.input = input;
        return call;
    }

    QByteArray input;           // its standard input, then closed
    QString folder;             // the working folder
    QString standardOutputFile; // standard output goes there instead of being read
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Writes past this many bytes fail with EFBIG (SIGXFSZ ignored), as on a full disk.
    rlim_t fileSizeLimit = RLIM_INFINITY;
};

// The test's environment without a display or a Qt platform named.
inline QProcessEnvironment HeadlessEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(name));
    return environment;
}

inline ProgramRun RunProgram(const QString& program, const QStringList& arguments,
                             const ProgramCall& call = {}) {
    QProcess process;
    process.setProcessEnvironment(call.environment);
    if (!call.folder.isEmpty())
        process.setWorkingDirectory(call.folder);
    if (!call.standardOutputFile.isEmpty())
        process.setStandardOutputFile(call.standardOutputFile);
    if (call.fileSizeLimit != RLIM_INFINITY) {
        process.setChildProcessModifier([limit = call.fileSizeLimit] {
            rlimit size;
            getrlimit(RLIMIT_FSIZE, &size);
            size.rlim_cur = limit;
            setrlimit(RLIMIT_FSIZE, &size);
            std::signal(SIGXFSZ, SIG_IGN);
        });
    }
    process.start(program, arguments);
    process.write(call.input);
    process.closeWriteChannel();
    ProgramRun run;
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
