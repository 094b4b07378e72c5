#pragma once

// Glyph pixels as LVGL and Adafruit GFX store them: packed, `bpp` bits a pixel, the
// leftmost pixel in the highest bits, rows following each other without padding; or
// LVGL's run-length compression of the same values.

#include <cstdint>
#include <span>
#include <vector>

// The values (each below 2^bpp) packed into whole bytes.
std::vector<uint8_t> PackPixels(std::span<const uint8_t> values, int bpp);
// `count` values back from packed bytes.
std::vector<uint8_t> UnpackPixels(std::span<const uint8_t> bytes, int bpp, size_t count);

// LVGL's compressed form (bitmap_format 1): every row but the first XORed with the
// row above, then run-length coded: a value repeated once is followed by one bit per
// further repetition (1 more, 0 then a new value), and after ten of them a 6-bit count.
std::vector<uint8_t> CompressPixels(std::span<const uint8_t> values, int width, int bpp);
// The values back from the compressed form; throws when the bytes run out.
std::vector<uint8_t> DecompressPixels(std::span<const uint8_t> bytes, int width, int height,
                                      int bpp);
