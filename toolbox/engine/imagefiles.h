#pragma once

// Pictures in and out of files: PNG, BMP, JPEG, GIF and TGA read, PNG written.

#include "pixelformat.h"

#include <span>
#include <string>

// The picture in `bytes` (a GIF's first frame). Its size is checked against
// kMaxImageSide and kMaxImagePixels before any pixel is decoded. Throws "NAME: reason".
PixelImage DecodeImage(std::span<const uint8_t> bytes, const std::string& name);

// The picture as a PNG file's bytes, with an alpha channel only when a pixel needs it.
std::string EncodePng(const PixelImage& image);
