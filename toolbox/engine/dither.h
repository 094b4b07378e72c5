#pragma once

// An 8-bit plane (luminance or alpha) brought down to a few levels, the error spread
// over neighbouring pixels when asked, so that areas keep their mean brightness.

#include "pixelformat.h"

#include <cstdint>
#include <span>
#include <vector>

// Levels 0 .. 2^bits - 1 per pixel. Without dither each value keeps its top bits;
// dithered, each pixel takes the level nearest to its value plus the spread error.
std::vector<uint8_t> QuantisePlane(std::span<const uint8_t> plane, int width, int height, int bits,
                                   Dither dither);
// 1 where a value is at or above the threshold, 0 elsewhere; dithered, the value plus
// the spread error is compared.
std::vector<uint8_t> ThresholdPlane(std::span<const uint8_t> plane, int width, int height,
                                    int threshold, Dither dither);
