#pragma once

#include "common/base/pagebuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

class ByteTarget;

// Writes bytes at file offsets through one large buffer. Bytes that continue the
// buffered ones join them; bytes anywhere else flush first, so the file sees every
// write in order (a later write wins) and each flush costs one seek and one write.
class BlockWriter {
public:
    explicit BlockWriter(ByteTarget& file);

    void write(uint64_t offset, const uint8_t* data, size_t size);
    void fill(uint64_t offset, uint8_t byte, uint64_t count);
    // `count` bytes of `byte`, then the data, right after the buffered bytes when the
    // buffer has room for them; false, writing nothing, when it has not. Inline, for
    // callers that place many small pieces.
    bool appendAfterFill(uint8_t byte, size_t count, const uint8_t* data, size_t size) {
        if (count + size > kBufferSize - used_)
            return false;
        uint8_t* const to = buffer_.get() + used_;
        used_ += count + size;
        // A narrow gap and a record of 16 to 32 bytes, the usual piece, as fixed-size
        // moves the compiler makes inline: 16 fill bytes, then the data as two halves
        // that may overlap.
        if (count <= 16 && size >= 16 && size <= 32) {
            std::memset(to, byte, 16);
            std::memcpy(to + count, data, 16);
            std::memcpy(to + count + size - 16, data + size - 16, 16);
            return true;
        }
        std::memset(to, byte, count);
        std::memcpy(to + count, data, size);
        return true;
    }
    // The offset after the last byte written or buffered.
    uint64_t end() const { return start_ + used_; }
    // Throws as the target does.
    void flush();

private:
    // Large enough for few writes, small enough to stay in the cache until it is written.
    static constexpr size_t kBufferSize = size_t(1) << 17;

    template <typename Copy> void append(uint64_t offset, uint64_t size, Copy copy);

    ByteTarget& file_;
    PageBuffer<uint8_t> buffer_;
    size_t used_ = 0;
    uint64_t start_ = 0; // the file offset of the buffer's first byte
};
