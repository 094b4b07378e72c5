/*
 * Turns a picture into a palette of at most maxColours entries and one index per pixel. IndexImage
 * first tries exactPalette; only when that runs out of entries does it count the distinct colours,
 * split them by median cut and take each box's mean as an entry. The boxes are ranges of one
 * shared list of counted colours, which splitting reorders in place, so the list is sorted by
 * value again before pixels are looked up in it. Alpha is a fourth channel, weighing as much as
 * red, green or blue.
 */
#include "palette.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace {

// The counting and the final lookup both read pixels through here, so a pixel of alpha 0 becomes 0
// in both, whatever its red, green and blue.
uint32_t pixelAt(const PixelImage& image, size_t i) {
    const uint8_t* p = &image.rgba[i * 4];
    return p[3] == 0
               ? 0
               : uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int channel(uint32_t colour, int c) {
    return int(colour >> (8 * c) & 0xFF);
}

// The picture's colours in the order they first appear, or none when it has more.
std::optional<IndexedImage> exactPalette(const PixelImage& image, size_t pixels, int maxColours) {
    IndexedImage out;
    out.indexes.resize(pixels);
    uint32_t last = 0;
    // -1 means no pixel was seen yet; without it a first pixel of colour 0 would match the initial
    // last and never enter the palette.
    int lastIndex = -1;
    for (size_t i = 0; i < pixels; ++i) {
        const uint32_t colour = pixelAt(image, i);
        if (lastIndex < 0 || colour != last) {
            lastIndex = int(std::find(out.palette.begin(), out.palette.end(), colour) -
                            out.palette.begin());
            if (lastIndex == int(out.palette.size())) {
                // Checked before the push, so indexes stay below maxColours; they are stored in
                // bytes, which limits maxColours to 256.
                if (lastIndex == maxColours)
                    return std::nullopt;
                out.palette.push_back(colour);
            }
            last = colour;
        }
        out.indexes[i] = uint8_t(lastIndex);
    }
    return out;
}

struct Counted {
    uint32_t colour;
    uint32_t count;
};

struct Box {
    size_t begin, end; // a run of the counted colours
    int widest;        // channel of the largest spread
    int spread;
};

// The spread starts at -1 so that the first channel is taken even for a single colour, whose
// spread is 0; equal spreads keep the lower channel.
Box measure(const std::vector<Counted>& colours, size_t begin, size_t end) {
    Box box{begin, end, 0, -1};
    for (int c = 0; c < 4; ++c) {
        int low = 255, high = 0;
        for (size_t i = begin; i < end; ++i) {
            low = std::min(low, channel(colours[i].colour, c));
            high = std::max(high, channel(colours[i].colour, c));
        }
        if (high - low > box.spread)
            box = Box{begin, end, c, high - low};
    }
    return box;
}

} // namespace

IndexedImage IndexImage(const PixelImage& image, int maxColours) {
    const size_t pixels = size_t(image.width) * size_t(image.height);
    if (std::optional<IndexedImage> exact = exactPalette(image, pixels, maxColours))
        return *exact;

    std::vector<uint32_t> sorted(pixels);
    for (size_t i = 0; i < pixels; ++i)
        sorted[i] = pixelAt(image, i);
    std::sort(sorted.begin(), sorted.end());
    std::vector<Counted> colours;
    for (uint32_t colour : sorted)
        if (!colours.empty() && colours.back().colour == colour)
            ++colours.back().count;
        else
            colours.push_back({colour, 1});

    // Split the box of the largest spread at the median pixel of its widest channel
    // until there are enough boxes.
    std::vector<Box> boxes{measure(colours, 0, colours.size())};
    while (int(boxes.size()) < maxColours) {
        const auto widest =
            std::max_element(boxes.begin(), boxes.end(),
                             [](const Box& a, const Box& b) { return a.spread < b.spread; });
        // Spread 0 is a box of one colour; splitting it would hand clamp a lower bound above its
        // upper one.
        if (widest->spread <= 0)
            break;
        // A copy, since the box is overwritten with its left half before box.end is used again.
        const Box box = *widest;
        const int c = box.widest;
        std::sort(colours.begin() + ptrdiff_t(box.begin), colours.begin() + ptrdiff_t(box.end),
                  [c](const Counted& a, const Counted& b) {
                      return channel(a.colour, c) < channel(b.colour, c);
                  });
        uint64_t total = 0;
        for (size_t i = box.begin; i < box.end; ++i)
            total += colours[i].count;
        uint64_t seen = 0;
        size_t split = box.begin;
        // Counts 5, 1, 1, 1 stop at once, as 5 * 2 is not below 8, and the first colour goes left
        // alone; 1, 1, 1, 5 run to the last colour, which the clamp keeps for the right half.
        while (split < box.end - 1 && (seen += colours[split].count) * 2 < total)
            ++split;
        split = std::clamp(split + 1, box.begin + 1, box.end - 1);
        *widest = measure(colours, box.begin, split);
        boxes.push_back(measure(colours, split, box.end));
    }

    IndexedImage out;
    for (const Box& box : boxes) {
        std::array<uint64_t, 4> sum{};
        uint64_t count = 0;
        for (size_t i = box.begin; i < box.end; ++i) {
            for (int c = 0; c < 4; ++c)
                sum[size_t(c)] += uint64_t(channel(colours[i].colour, c)) * colours[i].count;
            count += colours[i].count;
        }
        // Adding count / 2 rounds to nearest: three pixels of 10 and one of 13 give (43 + 2) / 4 =
        // 11.
        uint32_t mean = 0;
        for (int c = 0; c < 4; ++c)
            mean |= uint32_t((sum[size_t(c)] + count / 2) / count) << (8 * c);
        out.palette.push_back(mean);
    }

    // Each colour of the picture to its nearest palette entry, looked up by value.
    std::sort(colours.begin(), colours.end(),
              [](const Counted& a, const Counted& b) { return a.colour < b.colour; });
    std::vector<uint8_t> nearest(colours.size());
    for (size_t i = 0; i < colours.size(); ++i) {
        int64_t best = INT64_MAX;
        for (size_t p = 0; p < out.palette.size(); ++p) {
            int64_t distance = 0;
            for (int c = 0; c < 4; ++c) {
                const int d = channel(colours[i].colour, c) - channel(out.palette[p], c);
                distance += d * d;
            }
            if (distance < best) {
                best = distance;
                nearest[i] = uint8_t(p);
            }
        }
    }
    out.indexes.resize(pixels);
    for (size_t i = 0; i < pixels; ++i) {
        const uint32_t colour = pixelAt(image, i);
        // An exact hit, as the colour of each pixel was counted above.
        const auto at =
            std::lower_bound(colours.begin(), colours.end(), colour,
                             [](const Counted& a, uint32_t value) { return a.colour < value; });
        out.indexes[i] = nearest[size_t(at - colours.begin())];
    }
    return out;
}
