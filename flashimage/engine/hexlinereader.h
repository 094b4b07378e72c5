#pragma once

#include "hexrecord.h"

#include "common/base/pagebuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class ByteSource;

// Splits a text stream into lines as it reads it in large blocks, so no file is ever
// held whole. A line ends at CR LF, LF or CR; the final terminator opens no empty line;
// a UTF-8 byte order mark at the start is skipped, as text loaders do. A line that
// spans blocks keeps at most kMaxKept characters and an equivalent of the rest
// (HexLineTail): it decodes as the whole line, in bounded memory.
class HexLineReader {
public:
    // Large enough for few reads, small enough to stay in the cache until it is split.
    static constexpr size_t kBlockSize = 1 << 17;
    // Odd, so the rest starts at a pair; above the 521 characters of the longest record.
    static constexpr size_t kMaxKept = 1023;

    explicit HexLineReader(ByteSource& input, size_t blockSize = kBlockSize);

    // Reads the first block now, so an input that opens but cannot be read fails before
    // anything else is done. Throws like next().
    void readFirstBlock();

    // The next line without its terminator, valid until the next call; false at the
    // end of the input. A read error throws as the source does.
    bool next(std::string_view& line);

    // For a caller that recognises whole lines itself: the text after the line returned
    // last, to the end of the block read; empty while a CR may still pair with an LF of
    // the next block.
    std::string_view unsplit() const {
        return skipLf_ ? std::string_view()
                       : std::string_view(block_.get() + pos_, size_t(end_ - pos_));
    }
    // Takes the first `chars` of unsplit() as `lines` lines.
    void skipLines(size_t chars, uint32_t lines) {
        pos_ += ptrdiff_t(chars);
        lineNumber_ += lines;
    }

    uint64_t bytesRead() const { return bytesRead_; }
    // Lines returned so far: the number of the line returned last, counted from 1.
    uint32_t lineNumber() const { return lineNumber_; }
    // The input bytes up to the end of the line returned last, its terminator included.
    uint64_t position() const { return bytesRead_ - (end_ - pos_); }

private:
    bool fill();
    void skipByteOrderMark();
    ptrdiff_t lineEnd();
    void keep(std::string_view piece);
    std::string_view carriedLine();

    ByteSource& input_;
    size_t blockSize_;
    size_t capacity_;
    PageBuffer<char> block_;
    ptrdiff_t pos_ = 0;
    ptrdiff_t end_ = 0;
    ptrdiff_t nextLf_ = -1; // the first LF at or after pos_ in the block, or end_
    uint64_t bytesRead_ = 0;
    uint32_t lineNumber_ = 0;
    bool atStart_ = true;
    bool skipLf_ = false; // the previous block ended with CR
    std::string carry_;   // a line that began in an earlier block
    HexLineTail tail_;    // what of it goes past kMaxKept
    bool carryReturned_ = false;
};
