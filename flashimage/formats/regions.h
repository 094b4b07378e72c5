#pragma once

#include "memoryimage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct MergedImage;

// A named range of the target's memory.
struct Region {
    std::string name;
    uint64_t origin;
    uint64_t length;
    uint64_t end() const { return origin + length; }
};

// The regions of a GNU ld MEMORY block (the rest of a linker script around it is
// skipped) or of a table of "NAME ORIGIN LENGTH" lines ("#" starts a comment). Numbers
// are C notation with an optional K or M suffix; ld's sums of them are taken. Throws
// "NAME:LINE: reason"; regions that overlap are an error.
std::vector<Region> ParseRegions(std::string_view text, const std::string& name);

// Throws when a byte lies outside every region: its address, how many bytes lie
// outside and the input they came from.
void CheckInsideRegions(const MergedImage& merged, const std::vector<Region>& regions);
