#pragma once

#include "hexrecord.h"

#include <QtGlobal>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

// Splits a text stream into lines as it reads it in large blocks, so no file is ever
// held whole. A line ends at CR LF, LF or CR; the final terminator opens no empty line;
// a UTF-8 byte order mark at the start is skipped, as text loaders do. A line that
// spans blocks keeps at most kMaxKept characters and an equivalent of the rest
// (HexLineTail): it decodes as the whole line, in bounded memory.
class HexLineReader {
public:
    // Large enough for few reads, small enough to stay in the cache until it is split.
    static constexpr qsizetype kBlockSize = 1 << 17;
    // Odd, so the rest starts at a pair; above the 521 characters of the longest record.
    static constexpr size_t kMaxKept = 1023;

    explicit HexLineReader(QIODevice& input, qsizetype blockSize = kBlockSize);

    // Reads the first block now, so an input that opens but cannot be read fails before
    // anything else is done. Throws like next().
    void readFirstBlock();

    // The next line without its terminator, valid until the next call; false at the
    // end of the input. Throws with the file's name and the system's reason when
    // reading fails.
    bool next(std::string_view& line);

    qint64 bytesRead() const { return bytesRead_; }
    // Lines returned so far: the number of the line returned last, counted from 1.
    uint32_t lineNumber() const { return lineNumber_; }
    // The input bytes up to the end of the line returned last, its terminator included.
    qint64 position() const { return bytesRead_ - (end_ - pos_); }

private:
    bool fill();
    [[noreturn]] void failRead() const;
    void skipByteOrderMark();
    qsizetype lineEnd();
    void keep(std::string_view piece);
    std::string_view carriedLine();

    QIODevice& input_;
    std::vector<char> block_;
    qsizetype pos_ = 0;
    qsizetype end_ = 0;
    qsizetype nextLf_ = -1; // the first LF at or after pos_ in the block, or end_
    qint64 bytesRead_ = 0;
    uint32_t lineNumber_ = 0;
    bool atStart_ = true;
    bool skipLf_ = false; // the previous block ended with CR
    std::string carry_;   // a line that began in an earlier block
    HexLineTail tail_;    // what of it goes past kMaxKept
    bool carryReturned_ = false;
};
