#include "memoryimage.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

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

MemoryImage::Clash MemoryImage::clash(uint64_t address, const uint8_t* data, size_t size) const {
    Clash result;
    const uint64_t end = address + size;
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
    if (last_ != chunks_.end() && last_->first + last_->second.size() == address) {
        const auto next = std::next(last_);
        if (next == chunks_.end() || next->first > end) {
            last_->second.insert(last_->second.end(), data, data + size);
            return {};
        }
    }
    const Clash result = clash(address, data, size);
    // Every range that the bytes touch or overlap becomes one.
    auto first = chunks_.upper_bound(address);
    if (first != chunks_.begin() &&
        std::prev(first)->first + std::prev(first)->second.size() >= address)
        --first;
    auto stop = first;
    uint64_t begin = address;
    uint64_t merged = end;
    for (; stop != chunks_.end() && stop->first <= end; ++stop) {
        begin = std::min(begin, stop->first);
        merged = std::max(merged, stop->first + stop->second.size());
    }
    std::vector<uint8_t> bytes;
    if (first != stop && first->first == begin) {
        bytes = std::move(first->second);
        ++first;
    }
    bytes.resize(size_t(merged - begin));
    for (auto it = first; it != stop; ++it)
        std::memcpy(bytes.data() + (it->first - begin), it->second.data(), it->second.size());
    std::memcpy(bytes.data() + (address - begin), data, size);
    auto from = chunks_.lower_bound(begin);
    chunks_.erase(from, stop);
    last_ = chunks_.emplace(begin, std::move(bytes)).first;
    return result;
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
