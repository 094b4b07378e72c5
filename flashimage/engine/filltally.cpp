/*
 * Adds up the gaps it is given and keeps the widest ones apart, in the order they came, so that
 * the others can be told as a mere count.
 */
#include "filltally.h"

#include <algorithm>

void FillTally::add(const FillGap& gap) {
    total_ += gap.size();
    ++gaps_;
    if (gap.size() < kNamedFrom)
        return;
    if (named_.size() == kNamed) {
        // Drops the narrowest, the later one of equals; what stays keeps its order.
        const auto narrowest = std::min_element(
            named_.rbegin(), named_.rend(),
            [](const FillGap& a, const FillGap& b) { return a.size() < b.size(); });
        if (narrowest->size() >= gap.size())
            return;
        // A reverse iterator's base() is one element further on, hence the step first.
        named_.erase(std::next(narrowest).base());
    }
    named_.push_back(gap);
}

uint64_t FillTally::unnamed() const {
    uint64_t bytes = total_;
    for (const FillGap& gap : named_)
        bytes -= gap.size();
    return bytes >= kNamedFrom ? gaps_ - named_.size() : 0;
}

uint64_t MiBRoundedUp(uint64_t bytes) {
    // Rounding after the shift cannot overflow: 1 byte gives 1, 1048577 bytes give 2.
    return (bytes >> 20) + ((bytes & ((uint64_t(1) << 20) - 1)) != 0);
}
