#pragma once

#include "blockwriter.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

// An image whose bytes are placed at their own addresses, in any order, into a file at
// offset (address - origin). It remembers which ranges were placed (not their bytes),
// so overlaps are found and gaps filled at the end without holding the image.
class AddressImage {
public:
    struct Range {
        uint64_t first;
        uint64_t last; // inclusive
    };
    // Bytes to place at an address.
    struct Piece {
        uint64_t address;
        const uint8_t* data;
        size_t size;
    };

    // Past this many separate ranges (at least 2) the narrowest gaps are merged to
    // bound memory.
    static constexpr size_t kMaxRanges = size_t(1) << 16;

    // The file must be open for writing and empty; gaps end up holding `fill`. Without
    // an origin the image begins at the first byte placed.
    AddressImage(ByteTarget& file, std::optional<uint64_t> origin, uint8_t fill,
                 size_t maxRanges = kMaxRanges);

    // The first part of the bytes at [address, address + size) placed before, if any.
    std::optional<Range> overlap(uint64_t address, size_t size) const;
    // Places the bytes (a later placement wins); false, placing nothing, when they begin
    // below the origin.
    bool place(uint64_t address, const uint8_t* data, size_t size);
    // Places pieces that each begin past the end of the one before, as place() of each
    // in turn does; false at the first below the origin.
    bool placeAscending(std::span<const Piece> pieces);

    size_t rangeCount() const { return placed_.size() + tail_.size(); }
    size_t maxRanges() const { return maxRanges_; }

    // 0 while every gap is known; else the widest gap that was merged into its
    // neighbours to bound memory: its fill bytes count as placed from then on.
    uint64_t mergedGap() const { return mergedGap_; }
    // Where the image begins once a byte is placed at `address`.
    uint64_t originWith(uint64_t address) const {
        return originFromData_ && placed_.empty() && tail_.empty() ? address : origin_;
    }

    // The placed ranges in address order, each as wide as it can be.
    std::vector<Range> ranges() const;

    // The image will reach at least up to `end` (exclusive), with the fill.
    void extendTo(uint64_t end) { end_ = std::max(end_, end); }

    // Writes what is pending, fills every gap from the origin up to the image's end
    // (zero gaps stay holes that read back as zeros) and sets the file's size to end
    // there. Throws as the target does.
    void finish();

private:
    // A placed range, and whether the gap after it already holds the fill in the file.
    struct Span {
        uint64_t end; // exclusive
        bool filledAfter;
    };
    using Spans = std::map<uint64_t, Span>; // by begin; merged, apart
    using Tail = std::vector<std::pair<uint64_t, Span>>;

    bool hasLast() const { return lastInTail_ || last_ != placed_.end(); }
    Span& lastSpan() { return lastInTail_ ? tail_.back().second : last_->second; }
    const Span& lastSpan() const { return lastInTail_ ? tail_.back().second : last_->second; }
    bool inGapAfterLast(uint64_t begin, uint64_t end) const;
    bool appendsAfterAll(std::span<const Piece> pieces) const;
    void appendAfterAll(std::span<const Piece> pieces);
    void continueAfterLast(uint64_t begin, uint64_t end);
    void settleTail();
    void reserveTail(size_t more);
    void appendToTail(uint64_t begin, Span span);
    void markPlaced(uint64_t begin, uint64_t end);
    void fillGap(uint64_t begin, uint64_t end);
    void mergeNarrowGaps();
    // Every range in address order, the tree's then the tail's.
    template <typename Visit> void forEachRange(Visit visit) const;

    BlockWriter writer_;
    ByteTarget& file_;
    uint64_t origin_;
    bool originFromData_;
    uint8_t fill_;
    size_t maxRanges_;
    Spans placed_;
    // Ranges placed in address order after all of placed_'s: appended here, not one tree
    // node each (a file with a gap after every record makes a range per record).
    Tail tail_;
    Spans::iterator last_; // the range placed last, or end(); tail_'s last with lastInTail_
    bool lastInTail_ = false;
    std::vector<uint64_t> widths_;         // the gaps between ranges, while they are merged
    uint64_t followingBegin_ = UINT64_MAX; // where the range after it begins
    uint64_t end_;
    uint64_t mergedGap_ = 0;
};
