/*
 * Collects lines in a byte buffer and hands it to the device in one write when the next line would
 * exceed the capacity.
 */
#include "linewriter.h"

#include "error.h"

LineWriter::LineWriter(QIODevice& device, qsizetype bufferSize)
    : device_(device), capacity_(bufferSize) {
    buffer_.reserve(capacity_);
}

LineWriter::~LineWriter() {
    if (!buffer_.isEmpty())
        device_.write(buffer_);
}

void LineWriter::writeLine(QStringView text) {
    // The 2 is for CR LF. A line longer than the whole capacity still goes in after the flush; the
    // buffer grows for it.
    if (buffer_.size() + text.size() + 2 > capacity_)
        flush();
    for (QChar c : text)
        buffer_.append(char(c.unicode() & 0xFF));
    buffer_.append("\r\n", 2);
}

void LineWriter::flush() {
    if (buffer_.isEmpty())
        return;
    const qint64 written = device_.write(buffer_);
    const bool complete = written == buffer_.size();
    // Cleared before the throw, so the destructor does not write the failed bytes again.
    buffer_.clear();
    if (!complete)
        ThrowError(device_.errorString());
}

void WriteLineFmt(LineWriter& writer, QStringView format, std::initializer_list<FormatArg> args,
                  QChar decimalSeparator) {
    writer.writeLine(Format(format, args, decimalSeparator));
}

// The text is used as a format, so a literal percent sign must be doubled.
void WriteLine(LineWriter& writer, QStringView text) {
    WriteLineFmt(writer, text, {});
}
