#pragma once

// A palette for the index formats: the picture's own colours when it has few enough,
// else median cut.

#include "pixelformat.h"

#include <cstdint>
#include <vector>

struct IndexedImage {
    std::vector<uint32_t> palette; // R | G << 8 | B << 16 | A << 24, at most maxColours
    std::vector<uint8_t> indexes;  // one per pixel
};

// Fully transparent pixels count as one colour, transparent black. The exact palette
// lists colours in the order they first appear.
IndexedImage IndexImage(const PixelImage& image, int maxColours);
