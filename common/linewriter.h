#pragma once

#include "format.h"

#include <QByteArray>
#include <QIODevice>

// Writes text lines into an open device, one byte per character (the low 8 bits of
// each UTF-16 code unit), each line ended by CR LF, through a large buffer.
class LineWriter {
public:
    explicit LineWriter(QIODevice& device, qsizetype bufferSize = 1 << 20);
    ~LineWriter(); // flushes what is left, errors ignored: call flush() to see them
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    void writeLine(QStringView text);
    // Writes the buffer out; throws the device's error text when the write fails.
    void flush();

private:
    QIODevice& device_;
    QByteArray buffer_;
    qsizetype capacity_;
};

void WriteLineFmt(LineWriter& writer, QStringView format, std::initializer_list<FormatArg> args,
                  QChar decimalSeparator = u'.');
void WriteLine(LineWriter& writer, QStringView text);
