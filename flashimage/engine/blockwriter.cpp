/*
 * Gathers writes and fills in one buffer and hands them to the file in the order they came.
 * write() and fill() differ only in the callback they give append(), which calls it once for each
 * stretch that fits. Bytes stay buffered until an offset jumps, more bytes meet a full buffer or
 * flush() is called, so the last ones need a flush().
 */
#include "blockwriter.h"

#include "common/base/bytefiles.h"

#include <algorithm>
#include <cstring>

BlockWriter::BlockWriter(ByteTarget& file)
    : file_(file), buffer_(AllocatePageBuffer<uint8_t>(kBufferSize)) {}

template <typename Copy> void BlockWriter::append(uint64_t offset, uint64_t size, Copy copy) {
    // Most pieces continue the buffered bytes and fit: a record, a narrow gap.
    if (offset == end() && size <= kBufferSize - used_) {
        copy(buffer_.get() + used_, size_t(size));
        used_ += size_t(size);
        return;
    }
    if (offset != end()) {
        flush();
        start_ = offset;
    }
    while (size > 0) {
        if (used_ == kBufferSize)
            flush();
        const size_t n = size_t(std::min<uint64_t>(size, kBufferSize - used_));
        copy(buffer_.get() + used_, n);
        used_ += n;
        size -= n;
    }
}

void BlockWriter::write(uint64_t offset, const uint8_t* data, size_t size) {
    append(offset, size, [&data](uint8_t* to, size_t n) {
        std::memcpy(to, data, n);
        data += n;
    });
}

void BlockWriter::fill(uint64_t offset, uint8_t byte, uint64_t count) {
    append(offset, count, [byte](uint8_t* to, size_t n) { std::memset(to, byte, n); });
}

void BlockWriter::flush() {
    if (used_ == 0)
        return;
    file_.writeAt(start_, reinterpret_cast<const char*>(buffer_.get()), used_);
    // This leaves end() unchanged; when writeAt throws, the bytes are still buffered.
    start_ += used_;
    used_ = 0;
}
