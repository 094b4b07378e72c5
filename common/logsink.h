#pragma once

#include "format.h"

#include <QString>
#include <cstdint>

// 24-bit colours as 0xRRGGBB, red first.
using LogColor = uint32_t;
constexpr LogColor clBlue = 0x0000FF;
constexpr LogColor clRed = 0xFF0000;
constexpr LogColor clGreen = 0x008000;
constexpr LogColor clFuchsia = 0xFF00FF;
constexpr LogColor clPurple = 0x800080;

// Where report-log lines go: the log widget in the programs, a list in tests.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void appendLine(LogColor colour, const QString& text) = 0;
    // Separator used by "%f" in log lines: the locale's in the programs.
    virtual QChar decimalSeparator() const { return u'.'; }
};

// Formats first, so a bad format adds no line.
void LogFmt(LogSink& log, LogColor colour, QStringView format,
            std::initializer_list<FormatArg> args);
void LogMsg(LogSink& log, LogColor colour, QStringView text);
