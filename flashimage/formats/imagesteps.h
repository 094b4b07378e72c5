#pragma once

#include "imagereaders.h"
#include "memoryimage.h"

#include "flashimage/engine/hexplacement.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct CrcPreset;

// What happens to an address that two inputs give.
enum class OverlapRule {
    Refuse,    // an error naming both files
    Identical, // fine where the bytes are equal, else an error
    Last,      // the later input wins, with a warning
};

struct NamedImage {
    std::string name;
    LoadedImage loaded;
};

// The inputs as one image, and which input gave which ranges.
struct MergedImage {
    MemoryImage image;
    std::optional<uint64_t> entry;
    // Each input's name and ranges, for naming them.
    struct Source {
        std::string name;
        std::vector<MemoryImage::Range> ranges;
    };
    std::vector<Source> sources;

    // The inputs that gave bytes to [begin, end), in command-line order.
    std::vector<std::string> sourcesOf(uint64_t begin, uint64_t end) const;
    // The first input holding a byte at `address`, or "".
    std::string sourceAt(uint64_t address) const;
};

// Merges in order; every clash the rule refuses throws "LATER: N bytes clash with
// EARLIER, the first at ADDR" before anything is written. Inputs with different entries
// keep the first one's, with a warning.
MergedImage MergeImages(std::vector<NamedImage> inputs, OverlapRule rule,
                        const std::function<void(const std::string&)>& warn);

// The bytes left out below and above a range.
struct Cropped {
    LeftOut below;
    LeftOut above;
};
// Keeps the bytes from begin up to end.
Cropped CropImage(MemoryImage& image, uint64_t begin, uint64_t end);

// The CRC over [begin, end), bytes no input gave counting as `fill`; nothing when a
// word-fed preset gets a range of part words.
std::optional<uint32_t> CrcOver(const MemoryImage& image, const CrcPreset& preset, uint64_t begin,
                                uint64_t end, uint8_t fill);
// Writes the value into the image at `address` in its preset's width.
void StampCrc(MemoryImage& image, const CrcPreset& preset, uint64_t address, uint32_t value,
              bool bigEndian);
