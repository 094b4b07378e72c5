/*
 * Formats report-log lines with the sink's own decimal separator and appends them in the given
 * colour.
 */
#include "logsink.h"

void LogFmt(LogSink& log, LogColor colour, QStringView format,
            std::initializer_list<FormatArg> args) {
    log.appendLine(colour, Format(format, args, log.decimalSeparator()));
}

void LogMsg(LogSink& log, LogColor colour, QStringView text) {
    LogFmt(log, colour, text, {});
}
