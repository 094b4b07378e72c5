#pragma once

#include <cstddef>
#include <cstdint>

#include "common/base/pagebuffer.h"
#include <map>
#include <utility>
#include <vector>

// Bytes on a page boundary (the kernel copies to and from such memory fastest), not
// zeroed when they grow: every byte is written before it is read.
class ByteBlock {
public:
    ByteBlock() = default;
    ByteBlock(const ByteBlock& other) { *this = other; }
    ByteBlock(ByteBlock&& other) noexcept = default;
    ByteBlock& operator=(const ByteBlock& other);
    ByteBlock& operator=(ByteBlock&& other) noexcept = default;

    uint8_t* data() { return bytes_.get(); }
    const uint8_t* data() const { return bytes_.get(); }
    size_t size() const { return size_; }
    // Grows by half again when full, so appending costs little.
    void resize(size_t size);
    void append(const uint8_t* data, size_t size);
    // Room for `capacity` bytes before the block grows again.
    void reserve(size_t capacity);

private:
    PageBuffer<uint8_t> bytes_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// Bytes at their addresses, kept as the ranges they fill: ranges that touch are one.
// Holds only what was placed, so an image at 0x08000000 costs no 128 MiB below it.
class MemoryImage {
public:
    MemoryImage() = default;
    // The hint into the map belongs to one map only.
    MemoryImage(const MemoryImage& other) : chunks_(other.chunks_) {}
    MemoryImage(MemoryImage&& other) noexcept : chunks_(std::move(other.chunks_)) {}
    MemoryImage& operator=(MemoryImage other) noexcept {
        chunks_ = std::move(other.chunks_);
        last_ = chunks_.end();
        nextBegin_ = UINT64_MAX;
        return *this;
    }

    // Bytes a placement met that were there before.
    struct Clash {
        uint64_t count = 0;     // bytes placed over earlier ones
        uint64_t first = 0;     // the lowest of them
        uint64_t last = 0;      // and the highest
        uint64_t differing = 0; // of those, bytes whose value changes
        uint64_t firstDiffering = 0;
    };
    struct Range {
        uint64_t begin;
        uint64_t end; // exclusive
    };
    using Chunks = std::map<uint64_t, ByteBlock>; // by address; apart

    // Places the bytes, a later placement winning.
    Clash place(uint64_t address, const uint8_t* data, size_t size);
    // Room for `size` bytes at `address` for the caller to fill, when they touch no bytes
    // placed before; else null, and place() is the way.
    uint8_t* reserve(uint64_t address, size_t size);
    // The next range begun takes room for this many bytes at once (memory not touched
    // until written), so a large input's range never grows by copying.
    void expect(size_t bytes) { expected_ = bytes; }
    // What place() would meet, changing nothing.
    Clash clash(uint64_t address, const uint8_t* data, size_t size) const;

    const Chunks& chunks() const { return chunks_; }
    std::vector<Range> ranges() const;
    bool empty() const { return chunks_.empty(); }
    uint64_t lowest() const; // 0 when empty
    uint64_t end() const;    // after the highest byte; 0 when empty
    uint64_t byteCount() const;

    // The bytes from begin up to end; the rest of the image is left out.
    MemoryImage slice(uint64_t begin, uint64_t end) const;
    // Bytes from begin up to end as one block, gaps holding `fill`.
    std::vector<uint8_t> flat(uint64_t begin, uint64_t end, uint8_t fill) const;

private:
    Chunks chunks_;
    void setLast(Chunks::iterator last);

    Chunks::iterator last_ = chunks_.end(); // where the last placement went
    uint64_t nextBegin_ = UINT64_MAX;       // where the range after it begins
    size_t expected_ = 0;
};
