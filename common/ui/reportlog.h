#pragma once

#include "common/logsink.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>
#include <vector>

// The report log: coloured lines appended at the end, cleared by a double click.
//
// In Immediate mode every line goes into the document at once. In Live mode (the
// converter window, whose run holds the thread) lines are collected and put into the
// document in one edit block at most every ~15 ms, then painted at once, so each line
// shows while the run is busy without paying a layout and repaint per line.
class ReportLog : public QPlainTextEdit, public LogSink {
    Q_OBJECT
public:
    enum class Mode { Immediate, Live };

    explicit ReportLog(Mode mode = Mode::Immediate, QWidget* parent = nullptr);

    void appendLine(LogColor colour, const QString& text) override;
    // The log's own locale, inherited from its window like the tabs' (the default
    // locale unless one is set), so numbers in lines and in boxes agree.
    QChar decimalSeparator() const override;

    // Puts collected lines into the document (Live mode) and paints them.
    void flushPending();
    void ScrollLogToEnd();
    void memoLogDblClick();

    // The log's lines and their colours, as a user sees them (pending lines included).
    QStringList lines();
    QList<LogColor> lineColours();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct Line {
        LogColor colour;
        QString text;
    };
    void insertLines(const std::vector<Line>& lines);

    Mode mode_;
    bool hasLines_ = false; // tells one logged empty line from an empty log
    bool inserting_ = false;
    std::vector<Line> pending_;
    QElapsedTimer sinceFlush_;
    QTimer idleFlush_;
};
