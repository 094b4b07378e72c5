#include "hexlinereader.h"

#include "common/error.h"

#include <QFileDevice>
#include <algorithm>
#include <cstdint>
#include <cstring>

HexLineReader::HexLineReader(QIODevice& input, qsizetype blockSize)
    : input_(input), block_(size_t(blockSize)) {}

void HexLineReader::failRead() const {
    const auto* file = qobject_cast<const QFileDevice*>(&input_);
    ThrowError(file ? QStringLiteral("%1: %2").arg(file->fileName(), input_.errorString())
                    : input_.errorString());
}

void HexLineReader::readFirstBlock() {
    if (atStart_)
        fill();
}

bool HexLineReader::fill() {
    if (atStart_) {
        atStart_ = false;
        skipByteOrderMark();
    }
    // A short read is not the end of a pipe: read until the block is full or input ends.
    qsizetype filled = 0;
    while (filled < qsizetype(block_.size())) {
        const qint64 n = input_.read(block_.data() + filled, qint64(block_.size()) - filled);
        if (n < 0)
            failRead();
        if (n == 0)
            break;
        filled += qsizetype(n);
    }
    bytesRead_ += filled;
    pos_ = 0;
    end_ = filled;
    nextLf_ = -1;
    return filled > 0;
}

void HexLineReader::skipByteOrderMark() {
    char head[3];
    if (input_.peek(head, 3) == 3 && std::memcmp(head, "\xEF\xBB\xBF", 3) == 0) {
        input_.skip(3);
        bytesRead_ += 3;
    }
}

// HEX lines end in LF or CR LF almost always: memchr finds the LF, then a CR before it.
// The LF found is kept, so a file of lone CRs is not searched to the block's end for
// each line.
qsizetype HexLineReader::lineEnd() {
    if (nextLf_ < pos_) {
        const void* lf = std::memchr(block_.data() + pos_, '\n', size_t(end_ - pos_));
        nextLf_ = lf ? static_cast<const char*>(lf) - block_.data() : end_;
    }
    const void* cr = std::memchr(block_.data() + pos_, '\r', size_t(nextLf_ - pos_));
    return cr ? static_cast<const char*>(cr) - block_.data() : nextLf_;
}

void HexLineReader::keep(std::string_view piece) {
    const size_t room = kMaxKept - std::min(carry_.size(), kMaxKept);
    carry_.append(piece.substr(0, room));
    if (piece.size() > room)
        tail_.add(piece.substr(room));
}

std::string_view HexLineReader::carriedLine() {
    carry_ += tail_.text();
    carryReturned_ = true;
    return carry_;
}

bool HexLineReader::next(std::string_view& line) {
    if (carryReturned_) {
        carry_.clear();
        tail_ = {};
        carryReturned_ = false;
    }
    for (;;) {
        if (pos_ == end_ && !fill()) {
            if (carry_.empty())
                return false;
            line = carriedLine(); // the last line had no terminator
            ++lineNumber_;
            return true;
        }
        if (skipLf_) {
            skipLf_ = false;
            if (block_[size_t(pos_)] == '\n') {
                ++pos_;
                continue;
            }
        }
        const qsizetype end = lineEnd();
        if (end == end_) {
            keep({block_.data() + pos_, size_t(end_ - pos_)});
            pos_ = end_;
            continue;
        }
        const std::string_view piece(block_.data() + pos_, size_t(end - pos_));
        pos_ = end + 1;
        if (block_[size_t(end)] == '\r') {
            if (pos_ == end_)
                skipLf_ = true;
            else if (block_[size_t(pos_)] == '\n')
                ++pos_;
        }
        if (carry_.empty()) {
            line = piece;
        } else {
            keep(piece);
            line = carriedLine();
        }
        ++lineNumber_;
        return true;
    }
}
