/*
 * Stores bytes at 64-bit addresses as a map from start address to page-aligned block, keeping
 * ranges from overlapping or touching. place() appends to the range placed last when it can;
 * otherwise it counts the overlap through clash(), merges the ranges it meets into one block and
 * lets setLast() move the hint that the quick path depends on. reserve() adds an unfilled range
 * for the caller to write. slice() and flat() start from the range at or before the wanted address
 * and clip to the window.
 */
#include "memoryimage.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

// count and differing double as the sign that nothing is recorded yet, because the address fields
// start at 0 and 0 is itself a valid address.
void addClash(MemoryImage::Clash& clash, uint64_t address, const uint8_t* before,
              const uint8_t* after, size_t size) {
    if (size == 0)
        return;
    if (clash.count == 0 || address < clash.first)
        clash.first = address;
    clash.last = std::max(clash.last, address + size - 1);
    clash.count += size;
    for (size_t i = 0; i < size; ++i) {
        if (before[i] == after[i])
            continue;
        if (clash.differing == 0 || address + i < clash.firstDiffering)
            clash.firstDiffering = address + i;
        ++clash.differing;
    }
}

} // namespace

ByteBlock& ByteBlock::operator=(const ByteBlock& other) {
    if (this == &other)
        return *this;
    bytes_ = AllocatePageBuffer<uint8_t>(other.size_);
    if (other.size_)
        std::memcpy(bytes_.get(), other.bytes_.get(), other.size_);
    size_ = capacity_ = other.size_;
    return *this;
}

void ByteBlock::reserve(size_t capacity) {
    if (capacity <= capacity_)
        return;
    PageBuffer<uint8_t> grown = AllocatePageBuffer<uint8_t>(capacity);
    // Large ranges in 2 MiB pages: a 16 MiB image costs 8 page faults, not 4096.
#ifdef MADV_HUGEPAGE
    if (capacity >= kHugePage)
        ::madvise(grown.get(), capacity / kPageSize * kPageSize, MADV_HUGEPAGE);
#endif
    if (size_)
        std::memcpy(grown.get(), bytes_.get(), size_);
    bytes_ = std::move(grown);
    capacity_ = capacity;
}

void ByteBlock::resize(size_t size) {
    // A full block of 4096 bytes asked for 4097 takes room for 6144. The added bytes hold no
    // defined value until the caller writes them.
    if (size > capacity_)
        reserve(std::max(size, capacity_ + capacity_ / 2));
    size_ = size;
}

// The source must not lie in this block, since growing releases the old memory before the copy.
void ByteBlock::append(const uint8_t* data, size_t size) {
    const size_t at = size_;
    resize(size_ + size);
    std::memcpy(bytes_.get() + at, data, size);
}

MemoryImage::Clash MemoryImage::clash(uint64_t address, const uint8_t* data, size_t size) const {
    Clash result;
    const uint64_t end = address + size;
    // Ranges do not overlap, so of those beginning at or before the address only the nearest can
    // reach it. With data from 0x100 up to 0x110, 16 bytes placed at 0x108 meet 8.
    auto it = chunks_.upper_bound(address);
    if (it != chunks_.begin())
        --it;
    for (; it != chunks_.end() && it->first < end; ++it) {
        const uint64_t chunkEnd = it->first + it->second.size();
        const uint64_t first = std::max(address, it->first);
        const uint64_t last = std::min(end, chunkEnd);
        if (first < last)
            addClash(result, first, it->second.data() + (first - it->first),
                     data + (first - address), size_t(last - first));
    }
    return result;
}

MemoryImage::Clash MemoryImage::place(uint64_t address, const uint8_t* data, size_t size) {
    if (size == 0)
        return {};
    const uint64_t end = address + size;
    // Data in address order continues the range placed last.
    if (last_ != chunks_.end() && last_->first + last_->second.size() == address &&
        nextBegin_ > end) {
        // Reached only when the bytes end strictly below the next range; bytes that would just
        // meet it go through the merge, so touching ranges still become one.
        last_->second.append(data, size);
        return {};
    }
    const Clash result = clash(address, data, size);
    // Every range that the bytes touch or overlap becomes one.
    auto first = chunks_.upper_bound(address);
    if (first != chunks_.begin() &&
        std::prev(first)->first + std::prev(first)->second.size() >= address)
        --first;
    auto stop = first;
    // A range that starts exactly at the end counts as touching. With ranges 0x100-0x110 and
    // 0x120-0x130 (ends exclusive), 16 bytes at 0x110 give begin 0x100 and merged 0x130, one block
    // of 48 bytes.
    uint64_t begin = address;
    uint64_t merged = end;
    for (; stop != chunks_.end() && stop->first <= end; ++stop) {
        begin = std::min(begin, stop->first);
        merged = std::max(merged, stop->first + stop->second.size());
    }
    ByteBlock bytes;
    bytes.reserve(std::exchange(expected_, 0));
    // A block that already starts at the merged beginning has its bytes at offset 0, so it is
    // taken over instead of copied.
    if (first != stop && first->first == begin) {
        bytes = std::move(first->second);
        ++first;
    }
    bytes.resize(size_t(merged - begin));
    for (auto it = first; it != stop; ++it)
        std::memcpy(bytes.data() + (it->first - begin), it->second.data(), it->second.size());
    // Copied after the old ranges, so the new bytes win.
    std::memcpy(bytes.data() + (address - begin), data, size);
    // Looked up again because first may have moved past the block taken over; its emptied entry
    // must go too, or emplace would find the key in use and insert nothing.
    auto from = chunks_.lower_bound(begin);
    chunks_.erase(from, stop);
    setLast(chunks_.emplace(begin, std::move(bytes)).first);
    return result;
}

uint8_t* MemoryImage::reserve(uint64_t address, size_t size) {
    const uint64_t end = address + size;
    const auto next = chunks_.lower_bound(address);
    if (next != chunks_.end() && next->first <= end)
        return nullptr;
    if (next != chunks_.begin() &&
        std::prev(next)->first + std::prev(next)->second.size() >= address)
        return nullptr;
    // These bytes are not initialised, and the pointer handed out holds only until the range grows
    // or is merged.
    ByteBlock bytes;
    bytes.resize(size);
    setLast(chunks_.emplace(address, std::move(bytes)).first);
    return last_->second.data();
}

// Needed after an insertion: a stale nextBegin_ would let an append run into a range added since.
void MemoryImage::setLast(Chunks::iterator last) {
    last_ = last;
    const auto next = std::next(last);
    nextBegin_ = next == chunks_.end() ? UINT64_MAX : next->first;
}

std::vector<MemoryImage::Range> MemoryImage::ranges() const {
    std::vector<Range> result;
    result.reserve(chunks_.size());
    for (const auto& [address, bytes] : chunks_)
        result.push_back({address, address + bytes.size()});
    return result;
}

uint64_t MemoryImage::lowest() const {
    return chunks_.empty() ? 0 : chunks_.begin()->first;
}

uint64_t MemoryImage::end() const {
    return chunks_.empty() ? 0 : chunks_.rbegin()->first + chunks_.rbegin()->second.size();
}

uint64_t MemoryImage::byteCount() const {
    uint64_t count = 0;
    for (const auto& chunk : chunks_)
        count += chunk.second.size();
    return count;
}

MemoryImage MemoryImage::slice(uint64_t begin, uint64_t end) const {
    MemoryImage result;
    auto it = chunks_.upper_bound(begin);
    if (it != chunks_.begin())
        --it;
    for (; it != chunks_.end() && it->first < end; ++it) {
        const uint64_t first = std::max(begin, it->first);
        const uint64_t last = std::min(end, it->first + it->second.size());
        if (first < last)
            result.place(first, it->second.data() + (first - it->first), size_t(last - first));
    }
    return result;
}

std::vector<uint8_t> MemoryImage::flat(uint64_t begin, uint64_t end, uint8_t fill) const {
    std::vector<uint8_t> result(size_t(end - begin), fill);
    auto it = chunks_.upper_bound(begin);
    if (it != chunks_.begin())
        --it;
    for (; it != chunks_.end() && it->first < end; ++it) {
        const uint64_t first = std::max(begin, it->first);
        const uint64_t last = std::min(end, it->first + it->second.size());
        if (first < last)
            std::memcpy(result.data() + (first - begin), it->second.data() + (first - it->first),
                        size_t(last - first));
    }
    return result;
}
