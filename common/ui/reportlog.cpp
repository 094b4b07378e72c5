#include "reportlog.h"

#include "common/qtnumbertext.h"

#include <QLocale>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace {
constexpr qint64 kFlushIntervalMs = 15;
}

ReportLog::ReportLog(Mode mode, QWidget* parent) : QPlainTextEdit(parent), mode_(mode) {
    setObjectName(QStringLiteral("memoLog"));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true); // Tab leaves the log, which a user may type in
    // The lines' colours are fixed and made for white: the log keeps a white background
    // of its own, and dark text for what the user types, whatever the desktop's palette.
    QPalette own = palette();
    own.setColor(QPalette::Base, Qt::white);
    own.setColor(QPalette::Text, Qt::black);
    setPalette(own);
    idleFlush_.setSingleShot(true);
    idleFlush_.setInterval(0);
    connect(&idleFlush_, &QTimer::timeout, this, &ReportLog::flushPending);
    // The user may empty the log by hand: the next line is then its first again.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!inserting_ && document()->isEmpty())
            hasLines_ = false;
    });
    sinceFlush_.start();
}

QChar ReportLog::decimalSeparator() const {
    return DecimalSeparator(locale());
}

void ReportLog::appendLine(LogColor colour, const QString& text) {
    if (mode_ == Mode::Immediate) {
        insertLines({{colour, text}});
        ScrollLogToEnd();
        return;
    }
    pending_.push_back({colour, text});
    // A line arriving 5 ms after the last flush waits for the timer or a later line; one arriving
    // after 20 ms takes all waiting lines with it.
    if (sinceFlush_.elapsed() >= kFlushIntervalMs)
        flushPending();
    else if (!idleFlush_.isActive())
        idleFlush_.start(); // the rest shows as soon as the event loop runs
}

void ReportLog::flushPending() {
    sinceFlush_.restart();
    if (pending_.empty())
        return;
    std::vector<Line> batch;
    // The swap leaves pending_ empty before the document changes, so no line can be inserted
    // twice.
    batch.swap(pending_);
    insertLines(batch);
    ScrollLogToEnd();
    // repaint() paints right away, where update() would wait for an event loop that a busy run
    // does not reach.
    viewport()->repaint();
}

void ReportLog::insertLines(const std::vector<Line>& lines) {
    inserting_ = true;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    QTextCharFormat format;
    for (const Line& line : lines) {
        format.setForeground(QColor::fromRgb(QRgb(line.colour)));
        // The block keeps the colour too, so an empty line has one.
        if (hasLines_ || !document()->isEmpty())
            cursor.insertBlock(QTextBlockFormat(), format);
        else
            cursor.setBlockCharFormat(format);
        // Set inside the loop, so a batch of "" and "a" gives two blocks although the document is
        // still empty after the first.
        hasLines_ = true;
        cursor.insertText(line.text, format);
    }
    cursor.endEditBlock();
    // Reset only after endEditBlock(), because the change signal for the whole block is sent from
    // there.
    inserting_ = false;
}

void ReportLog::ScrollLogToEnd() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void ReportLog::memoLogDblClick() {
    // Waiting lines are dropped too, or they would turn up in the log just cleared. A timer still
    // running then finds nothing to insert.
    pending_.clear();
    clear();
    hasLines_ = false;
}

void ReportLog::mouseDoubleClickEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseDoubleClickEvent(event);
    memoLogDblClick();
}

QStringList ReportLog::lines() {
    flushPending();
    QStringList result;
    // Without this check the single block of an empty document would be returned as one empty
    // line.
    if (!hasLines_ && document()->isEmpty())
        return result;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        result << b.text();
    return result;
}

QList<LogColor> ReportLog::lineColours() {
    flushPending();
    QList<LogColor> result;
    if (!hasLines_ && document()->isEmpty())
        return result;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        // An empty line carries its colour in the block's char format.
        const QTextCharFormat f =
            b.begin().atEnd() ? b.charFormat() : b.begin().fragment().charFormat();
        // rgb() sets the top byte to the alpha value; the mask removes it, so 0xFFFF0000 compares
        // equal to clRed, 0xFF0000.
        result << (LogColor(f.foreground().color().rgb()) & 0xFFFFFF);
    }
    return result;
}
