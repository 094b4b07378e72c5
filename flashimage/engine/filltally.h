#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Zero fill of an image, both addresses inclusive.
struct FillGap {
    uint64_t first;
    uint64_t last;

    uint64_t size() const { return last - first + 1; }
};

// The gaps of zero fill in an image, added in address order: their total, and the
// widest few to name in a warning (many small gaps add up as well as one wide one).
class FillTally {
public:
    static constexpr size_t kNamed = 3;
    // Narrower gaps are only counted: their size in MiB would read larger than it is.
    static constexpr uint64_t kNamedFrom = uint64_t(1) << 20;

    void add(const FillGap& gap);

    uint64_t total() const { return total_; }
    uint64_t gaps() const { return gaps_; }
    // At most kNamed of the widest gaps of kNamedFrom bytes or more, in address order.
    const std::vector<FillGap>& named() const { return named_; }
    // The gaps not named, to be counted when together they come to kNamedFrom bytes or
    // more; less does not show in whole MiB (a few bytes of alignment), so 0 then.
    uint64_t unnamed() const;

private:
    std::vector<FillGap> named_;
    uint64_t total_ = 0;
    uint64_t gaps_ = 0;
};

// Whole MiB, rounded up so that a warning never makes fill look smaller than it is.
uint64_t MiBRoundedUp(uint64_t bytes);
