#include "hexlinereader.h"

#include "common/base/bytefiles.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Room for the byte order mark in the first block, however small the blocks.
HexLineReader::HexLineReader(ByteSource& input, size_t blockSize)
    : input_(input), blockSize_(blockSize), capacity_(std::max<size_t>(blockSize, 3)),
      block_(AllocatePageBuffer<char>(capacity_)) {}

void HexLineReader::readFirstBlock() {
    if (atStart_)
        fill();
}

bool HexLineReader::fill() {
    // A short read is not the end of a pipe: read until the block is full or input ends.
    const size_t size = atStart_ ? capacity_ : blockSize_;
    size_t filled = 0;
    while (filled < size) {
        const size_t n = input_.read(block_.get() + filled, size - filled);
        if (n == 0)
            break;
        filled += n;
    }
    bytesRead_ += filled;
    pos_ = 0;
    end_ = ptrdiff_t(filled);
    nextLf_ = -1;
    if (atStart_) {
        atStart_ = false;
        skipByteOrderMark();
        if (pos_ == end_ && filled > 0)
            return fill(); // the block held the mark alone
    }
    return pos_ < end_;
}

void HexLineReader::skipByteOrderMark() {
    if (end_ >= 3 && std::memcmp(block_.get(), "\xEF\xBB\xBF", 3) == 0)
        pos_ = 3;
}

// HEX lines end in LF or CR LF almost always: memchr finds the LF, then a CR before it.
// The LF found is kept, so a file of lone CRs is not searched to the block's end for
// each line.
ptrdiff_t HexLineReader::lineEnd() {
    if (nextLf_ < pos_) {
        const void* lf = std::memchr(block_.get() + pos_, '\n', size_t(end_ - pos_));
        nextLf_ = lf ? static_cast<const char*>(lf) - block_.get() : end_;
    }
    const void* cr = std::memchr(block_.get() + pos_, '\r', size_t(nextLf_ - pos_));
    return cr ? static_cast<const char*>(cr) - block_.get() : nextLf_;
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
        const ptrdiff_t end = lineEnd();
        if (end == end_) {
            keep({block_.get() + pos_, size_t(end_ - pos_)});
            pos_ = end_;
            continue;
        }
        const std::string_view piece(block_.get() + pos_, size_t(end - pos_));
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
