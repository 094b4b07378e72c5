#include "addressimage.h"

#include "common/bytefiles.h"

#include <algorithm>
#include <iterator>

namespace {
// A gap this narrow between records in address order is written with the fill, so the
// records go out in one write instead of a seek and a write each.
constexpr uint64_t kMaxBridge = 4096;
} // namespace

AddressImage::AddressImage(ByteTarget& file, std::optional<uint64_t> origin, uint8_t fill,
                           size_t maxRanges)
    : writer_(file), file_(file), origin_(origin.value_or(0)), originFromData_(!origin),
      fill_(fill), maxRanges_(std::max<size_t>(maxRanges, 2)), last_(placed_.end()), end_(origin_) {
}

bool AddressImage::inGapAfterLast(uint64_t begin, uint64_t end) const {
    return last_ != placed_.end() && begin >= last_->second.end && end < followingBegin_;
}

std::optional<AddressImage::Range> AddressImage::overlap(uint64_t address, size_t size) const {
    const uint64_t end = address + size;
    if (size == 0 || inGapAfterLast(address, end))
        return std::nullopt;
    auto it = placed_.upper_bound(address);
    if (it != placed_.begin() && std::prev(it)->second.end > address)
        return Range{address, std::min(std::prev(it)->second.end, end) - 1};
    if (it != placed_.end() && it->first < end)
        return Range{it->first, std::min(it->second.end, end) - 1};
    return std::nullopt;
}

bool AddressImage::place(uint64_t address, const uint8_t* data, size_t size) {
    if (size == 0)
        return true;
    if (originFromData_ && placed_.empty())
        origin_ = end_ = address;
    if (address < origin_)
        return false;
    const uint64_t end = address + size;
    if (inGapAfterLast(address, end))
        continueAfterLast(address, end);
    else
        markPlaced(address, end);
    writer_.write(address - origin_, data, size);
    end_ = std::max(end_, end);
    if (placed_.size() > maxRanges_)
        mergeNarrowGaps();
    return true;
}

// Records in address order: no tree walk.
void AddressImage::continueAfterLast(uint64_t begin, uint64_t end) {
    Span& last = last_->second;
    const uint64_t gap = begin - last.end;
    if (gap == 0) {
        last.end = end;
        return;
    }
    const bool filled = last.filledAfter;
    if (gap <= kMaxBridge && writer_.end() == last.end - origin_) {
        // Written with the fill, a narrow gap lets both records go out in one write.
        writer_.fill(writer_.end(), fill_, gap);
        last.filledAfter = true;
    }
    // After the last range, the hint is the end itself: stepping there from the last
    // node climbs the whole tree.
    const auto following = followingBegin_ == UINT64_MAX ? placed_.end() : std::next(last_);
    last_ = placed_.emplace_hint(following, begin, Span{end, filled});
}

void AddressImage::markPlaced(uint64_t begin, uint64_t end) {
    // Grow the range that reaches `begin`, else start one in the gap it lands in (whose
    // state it takes); then swallow the ranges the grown one now reaches.
    auto it = placed_.upper_bound(begin);
    if (it != placed_.begin() && std::prev(it)->second.end >= begin) {
        --it;
        it->second.end = std::max(it->second.end, end);
    } else {
        const bool filled = it != placed_.begin() && std::prev(it)->second.filledAfter;
        it = placed_.emplace_hint(it, begin, Span{end, filled});
    }
    for (auto next = std::next(it); next != placed_.end() && next->first <= it->second.end;) {
        it->second.end = std::max(it->second.end, next->second.end);
        it->second.filledAfter = next->second.filledAfter;
        next = placed_.erase(next);
    }
    last_ = it;
    const auto following = std::next(it);
    followingBegin_ = following == placed_.end() ? UINT64_MAX : following->first;
}

void AddressImage::mergeNarrowGaps() {
    std::vector<uint64_t> widths;
    widths.reserve(placed_.size());
    for (auto it = placed_.begin(), next = std::next(it); next != placed_.end(); it = next++)
        widths.push_back(next->first - it->second.end);
    const auto middle = widths.begin() + ptrdiff_t(widths.size() / 2);
    std::nth_element(widths.begin(), middle, widths.end());
    mergedGap_ = std::max(mergedGap_, *middle);
    // Merging gaps up to the median width leaves at most half of the ranges.
    for (auto it = placed_.begin(); it != placed_.end(); ++it) {
        for (auto next = std::next(it);
             next != placed_.end() && next->first - it->second.end <= *middle;) {
            if (!it->second.filledAfter)
                fillGap(it->second.end, next->first);
            it->second = next->second;
            next = placed_.erase(next);
        }
    }
    last_ = placed_.end();
}

void AddressImage::fillGap(uint64_t begin, uint64_t end) {
    // Zero gaps stay holes: they read back as zeros.
    if (fill_ != 0 && begin < end)
        writer_.fill(begin - origin_, fill_, end - begin);
}

std::vector<AddressImage::Range> AddressImage::ranges() const {
    std::vector<Range> ranges;
    ranges.reserve(placed_.size());
    for (const auto& [begin, span] : placed_)
        ranges.push_back({begin, span.end - 1});
    return ranges;
}

void AddressImage::finish() {
    uint64_t gapBegin = origin_;
    bool filled = false;
    for (const auto& [begin, span] : placed_) {
        if (!filled)
            fillGap(gapBegin, begin);
        gapBegin = span.end;
        filled = span.filledAfter;
    }
    if (!filled)
        fillGap(gapBegin, end_);
    writer_.flush();
    file_.resize(end_ - origin_);
}
