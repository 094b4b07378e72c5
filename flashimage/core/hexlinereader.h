#pragma once

#include <QtGlobal>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

// Splits a text stream into lines as it reads it in large blocks, so no file is ever
// held whole. A line ends at CR LF, LF or CR; the final terminator opens no empty line;
// a UTF-8 byte order mark at the start is skipped, as text loaders do.
class HexLineReader {
public:
    static constexpr qsizetype kBlockSize = 1 << 20;

    explicit HexLineReader(QIODevice& input, qsizetype blockSize = kBlockSize);

    // The next line without its terminator, valid until the next call; false at the
    // end of the input. Throws with the device's reason when reading fails.
    bool next(std::string_view& line);

    qint64 bytesRead() const { return bytesRead_; }

private:
    bool fill();
    void skipByteOrderMark();
    qsizetype lineEnd() const;

    QIODevice& input_;
    std::vector<char> block_;
    qsizetype pos_ = 0;
    qsizetype end_ = 0;
    qint64 bytesRead_ = 0;
    bool atStart_ = true;
    bool skipLf_ = false; // the previous block ended with CR
    std::string carry_;   // a line that began in an earlier block
    bool carryReturned_ = false;
};
