#pragma once

#include "common/logsink.h"

#include <QList>
#include <QStringList>

// Keeps every log line with its colour, for tests of code that logs.
class RecordingLog : public LogSink {
public:
    struct Line {
        LogColor colour;
        QString text;
    };
    QList<Line> lines;

    void appendLine(LogColor colour, const QString& text) override { lines.append({colour, text}); }

    // "RRGGBB text" per line: colour and text compared in one go.
    QStringList rendered() const {
        QStringList result;
        for (const Line& line : lines)
            result << QString::number(line.colour, 16).toUpper().rightJustified(6, u'0') + u' ' +
                          line.text;
        return result;
    }
};
