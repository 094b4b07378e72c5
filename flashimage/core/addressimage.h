#pragma once

#include <QFileDevice>
#include <cstdint>
#include <map>
#include <optional>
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

    // The file must be open for writing and empty. Addresses below origin are refused.
    AddressImage(QFileDevice& file, uint64_t origin);

    // Places the bytes (a later placement wins); returns the first part of them that
    // had been placed before, if any.
    std::optional<Range> place(uint64_t address, const uint8_t* data, size_t size);

    // Writes what is pending, fills every gap from the origin up to the last placed byte
    // with `fill` (zero gaps stay holes that read back as zeros) and sets the file's
    // size to end there. Throws with the system's reason.
    void finish(uint8_t fill);

private:
    std::optional<Range> markPlaced(uint64_t begin, uint64_t end);
    void writeAt(uint64_t address, const uint8_t* data, size_t size);
    void flush();
    void fillGap(uint64_t begin, uint64_t end, uint8_t fill);

    QFileDevice& file_;
    uint64_t origin_;
    std::map<uint64_t, uint64_t> placed_;         // begin -> end (exclusive), merged, apart
    std::map<uint64_t, uint64_t>::iterator last_; // the range placed last
    uint64_t followingBegin_ = UINT64_MAX;        // where the range after it begins
    std::vector<uint8_t> pending_;                // consecutive bytes not yet written
    uint64_t pendingAddress_ = 0;
    uint64_t end_ = 0;
};
