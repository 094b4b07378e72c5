#include "addressimage.h"

#include "common/base/bytefiles.h"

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

void AddressImage::reserveTail(size_t more) {
    // Room for every range up to the limit at once, when the tail grows past a few: no
    // copies as it grows, and only the pages it fills are touched.
    const size_t size = tail_.size() + more;
    if (size > tail_.capacity() && size > 64)
        tail_.reserve(std::max({tail_.size() * 2, size, std::min(maxRanges_, kMaxRanges) + 1}));
}

void AddressImage::appendToTail(uint64_t begin, Span span) {
    reserveTail(1);
    tail_.push_back({begin, span});
}

bool AddressImage::inGapAfterLast(uint64_t begin, uint64_t end) const {
    return hasLast() && begin >= lastSpan().end && end < followingBegin_;
}

std::optional<AddressImage::Range> AddressImage::overlap(uint64_t address, size_t size) const {
    const uint64_t end = address + size;
    if (size == 0 || inGapAfterLast(address, end))
        return std::nullopt;
    // The tree's ranges lie below the tail's: a range that holds `address` comes first,
    // then the first that begins before `end`.
    auto it = placed_.upper_bound(address);
    const auto at = std::upper_bound(tail_.begin(), tail_.end(), address,
                                     [](uint64_t a, const auto& range) { return a < range.first; });
    if (it != placed_.begin() && std::prev(it)->second.end > address)
        return Range{address, std::min(std::prev(it)->second.end, end) - 1};
    if (at != tail_.begin() && std::prev(at)->second.end > address)
        return Range{address, std::min(std::prev(at)->second.end, end) - 1};
    if (it != placed_.end() && it->first < end)
        return Range{it->first, std::min(it->second.end, end) - 1};
    if (at != tail_.end() && at->first < end)
        return Range{at->first, std::min(at->second.end, end) - 1};
    return std::nullopt;
}

bool AddressImage::place(uint64_t address, const uint8_t* data, size_t size) {
    if (size == 0)
        return true;
    if (originFromData_ && placed_.empty() && tail_.empty())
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
    if (placed_.size() + tail_.size() > maxRanges_)
        mergeNarrowGaps();
    return true;
}

bool AddressImage::placeAscending(std::span<const Piece> pieces) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::span<const Piece> rest = pieces.subspan(i);
        if (appendsAfterAll(rest)) {
            appendAfterAll(rest);
            return true;
        }
        if (!place(pieces[i].address, pieces[i].data, pieces[i].size))
            return false;
    }
    return true;
}

// Pieces after every range placed, with room for a range each: nothing to overlap and
// no merge on the way, so each goes straight to the tail and the writer.
bool AddressImage::appendsAfterAll(std::span<const Piece> pieces) const {
    return followingBegin_ == UINT64_MAX &&
           inGapAfterLast(pieces.front().address, pieces.back().address + pieces.back().size) &&
           rangeCount() + pieces.size() <= maxRanges_;
}

// What continueAfterLast and a write do for each piece, the last range being the last
// of all: the tail grows once, and a piece after a narrow gap goes with its fill into
// the writer's buffer where it has room. The last range's end and state stay in
// registers from piece to piece.
void AddressImage::appendAfterAll(std::span<const Piece> pieces) {
    reserveTail(pieces.size());
    Span* last = &lastSpan();
    uint64_t lastEnd = last->end;
    bool lastFilled = last->filledAfter;
    for (const Piece& piece : pieces) {
        if (piece.size == 0)
            continue;
        const uint64_t gap = piece.address - lastEnd;
        if (gap > 0 && gap <= kMaxBridge && writer_.end() == lastEnd - origin_ &&
            writer_.appendAfterFill(fill_, size_t(gap), piece.data, piece.size)) {
            // The new range takes the state of the gap it lands in.
            last->filledAfter = true;
            lastEnd = piece.address + piece.size;
            last = &tail_.emplace_back(piece.address, Span{lastEnd, lastFilled}).second;
            lastInTail_ = true;
        } else {
            continueAfterLast(piece.address, piece.address + piece.size);
            writer_.write(piece.address - origin_, piece.data, piece.size);
            last = &lastSpan();
            lastEnd = last->end;
            lastFilled = last->filledAfter;
        }
    }
    end_ = std::max(end_, pieces.back().address + pieces.back().size);
}

// Records in address order: no tree walk, and after the last range no tree node.
void AddressImage::continueAfterLast(uint64_t begin, uint64_t end) {
    Span& last = lastSpan();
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
    if (followingBegin_ == UINT64_MAX) {
        // The last range is the last of all (and, in the tree, the tail is empty).
        appendToTail(begin, Span{end, filled});
        lastInTail_ = true;
        return;
    }
    last_ = placed_.emplace_hint(std::next(last_), begin, Span{end, filled});
}

void AddressImage::settleTail() {
    for (const auto& [begin, span] : tail_)
        placed_.emplace_hint(placed_.end(), begin, span);
    tail_.clear();
    lastInTail_ = false;
}

void AddressImage::markPlaced(uint64_t begin, uint64_t end) {
    settleTail();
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

template <typename Visit> void AddressImage::forEachRange(Visit visit) const {
    for (const auto& [begin, span] : placed_)
        visit(begin, span);
    for (const auto& [begin, span] : tail_)
        visit(begin, span);
}

void AddressImage::mergeNarrowGaps() {
    // Merged in place in one list, which then is the tail: at most half of the ranges
    // are left. The list and the widths keep their memory for the next merge. A range
    // placed last after all others stays last, so the records that follow it still
    // join the writer's bytes.
    const bool lastOfAll = hasLast() && followingBegin_ == UINT64_MAX;
    tail_.insert(tail_.begin(), placed_.begin(), placed_.end());
    placed_.clear();
    const auto gapBefore = [this](size_t i) { return tail_[i].first - tail_[i - 1].second.end; };
    uint64_t narrowest = UINT64_MAX;
    uint64_t widest = 0;
    for (size_t i = 1; i < tail_.size(); ++i) {
        narrowest = std::min(narrowest, gapBefore(i));
        widest = std::max(widest, gapBefore(i));
    }
    // The median width; a file with a gap after every record often has gaps all alike,
    // and then nothing needs to be sorted.
    if (narrowest != widest) {
        widths_.resize(tail_.size() - 1);
        for (size_t i = 1; i < tail_.size(); ++i)
            widths_[i - 1] = gapBefore(i);
        const auto middle = widths_.begin() + ptrdiff_t(widths_.size() / 2);
        std::nth_element(widths_.begin(), middle, widths_.end());
        widest = *middle;
    }
    mergedGap_ = std::max(mergedGap_, widest);
    // The range being grown is kept aside, so each step reads only the next range.
    auto merged = tail_.front();
    size_t kept = 0;
    for (size_t i = 1; i < tail_.size(); ++i) {
        const auto& next = tail_[i];
        if (next.first - merged.second.end <= widest) {
            if (!merged.second.filledAfter)
                fillGap(merged.second.end, next.first);
            merged.second = next.second;
        } else {
            tail_[kept++] = merged;
            merged = next;
        }
    }
    tail_[kept++] = merged;
    tail_.resize(kept);
    last_ = placed_.end();
    lastInTail_ = lastOfAll;
}

void AddressImage::fillGap(uint64_t begin, uint64_t end) {
    // Zero gaps stay holes: they read back as zeros.
    if (fill_ != 0 && begin < end)
        writer_.fill(begin - origin_, fill_, end - begin);
}

std::vector<AddressImage::Range> AddressImage::ranges() const {
    std::vector<Range> ranges;
    ranges.reserve(placed_.size() + tail_.size());
    forEachRange([&](uint64_t begin, const Span& span) {
        ranges.push_back({begin, span.end - 1});
    });
    return ranges;
}

void AddressImage::finish() {
    uint64_t gapBegin = origin_;
    bool filled = false;
    forEachRange([&](uint64_t begin, const Span& span) {
        if (!filled)
            fillGap(gapBegin, begin);
        gapBegin = span.end;
        filled = span.filledAfter;
    });
    if (!filled)
        fillGap(gapBegin, end_);
    writer_.flush();
    file_.resize(end_ - origin_);
}
