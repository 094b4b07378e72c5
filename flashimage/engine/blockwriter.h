#pragma once

#include "common/base/pagebuffer.h"

#include <cstddef>
#include <cstdint>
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
    // The offset after the last byte written or buffered.
    uint64_t end() const { return start_ + used_; }
    // Throws as the target does.
    void flush();

private:
    template <typename Copy> void append(uint64_t offset, uint64_t size, Copy copy);

    ByteTarget& file_;
    PageBuffer<uint8_t> buffer_;
    size_t used_ = 0;
    uint64_t start_ = 0; // the file offset of the buffer's first byte
};
