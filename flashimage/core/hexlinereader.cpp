#include "hexlinereader.h"

#include "common/error.h"

#include <QIODevice>
#include <cstring>

namespace {

qsizetype find(const std::vector<char>& block, qsizetype from, qsizetype end, char c) {
    const void* hit = std::memchr(block.data() + from, c, size_t(end - from));
    return hit ? static_cast<const char*>(hit) - block.data() : end;
}

} // namespace

HexLineReader::HexLineReader(QIODevice& input, qsizetype blockSize)
    : input_(input), block_(size_t(blockSize)) {}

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
            ThrowError(input_.errorString());
        if (n == 0)
            break;
        filled += qsizetype(n);
    }
    bytesRead_ += filled;
    pos_ = 0;
    end_ = filled;
    nextCr_ = nextLf_ = -1;
    return filled > 0;
}

void HexLineReader::skipByteOrderMark() {
    char head[3];
    if (input_.peek(head, 3) == 3 && std::memcmp(head, "\xEF\xBB\xBF", 3) == 0) {
        input_.skip(3);
        bytesRead_ += 3;
    }
}

qsizetype HexLineReader::lineEnd() {
    if (nextCr_ < pos_)
        nextCr_ = find(block_, pos_, end_, '\r');
    if (nextLf_ < pos_)
        nextLf_ = find(block_, pos_, end_, '\n');
    return std::min(nextCr_, nextLf_);
}

bool HexLineReader::next(std::string_view& line) {
    if (carryReturned_) {
        carry_.clear();
        carryReturned_ = false;
    }
    for (;;) {
        if (pos_ == end_ && !fill()) {
            if (carry_.empty())
                return false;
            line = carry_; // the last line had no terminator
            carryReturned_ = true;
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
            carry_.append(block_.data() + pos_, size_t(end_ - pos_));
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
            carry_.append(piece);
            line = carry_;
            carryReturned_ = true;
        }
        return true;
    }
}
