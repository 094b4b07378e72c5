#pragma once

#include <QString>
#include <QtGlobal>

// The command-line tool under test: the one built beside the tests, or the program of that
// name in TARVIK_TOOL_DIR (the Windows build run through Wine, say), so that one test runs
// against each build and both must give the same results.
inline QString ToolPath(const char* name) {
    const QString folder = qEnvironmentVariable("TARVIK_TOOL_DIR", QStringLiteral(TARVIK_BIN_DIR));
    return folder + u'/' + QLatin1String(name);
}

// The tools under test are the Windows build: what only POSIX has (signals, /dev, modes,
// links, rlimits) is not asked of them.
inline bool WindowsTools() {
    return qEnvironmentVariable("TARVIK_TOOL_SYSTEM") == QLatin1String("windows");
}

// The expected message as the tools under test word it: the Windows build gives the
// system's own reason for a file error where POSIX's stands in `expected`, after the same
// words, so that reason is taken from `actual`. Everything else must match as it is.
inline QString AsWorded(QString expected, const QString& actual) {
    if (!WindowsTools())
        return expected;
    for (const QLatin1String reason :
         {QLatin1String("No such file or directory"), QLatin1String("No space left on device"),
          QLatin1String("Bad file descriptor"), QLatin1String("File too large"),
          QLatin1String("Permission denied")}) {
        const qsizetype at = expected.indexOf(reason);
        if (at < 0)
            continue;
        const qsizetype lineStart = expected.lastIndexOf(u'\n', at) + 1;
        const QString lead = expected.mid(lineStart, at - lineStart);
        const qsizetype found = lead.isEmpty() ? -1 : actual.indexOf(lead);
        if (found < 0)
            continue;
        const qsizetype start = found + lead.size();
        const qsizetype end =
            actual.indexOf(u'\n', start) < 0 ? actual.size() : actual.indexOf(u'\n', start);
        if (end > start)
            expected.replace(at, reason.size(), actual.mid(start, end - start));
    }
    return expected;
}

inline QByteArray AsWorded(const QByteArray& expected, const QByteArray& actual) {
    return AsWorded(QString::fromUtf8(expected), QString::fromUtf8(actual)).toUtf8();
}
