#pragma once

// What img2c and the "Display Image" tab write: a picture's pixel bytes, as they are
// or as C source (a plain array, or an LVGL 8 or 9 image descriptor around it).

#include "pixelformat.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Takes generated text a part at a time.
using TextSink = std::function<void(std::string_view)>;

struct ImageOutputOptions {
    PixelFormat format = PixelFormat::Rgb565;
    PixelOptions pixels;
    // Cut the picture into tiles of this size, row by row; 0: the whole picture.
    int tileWidth = 0;
    int tileHeight = 0;
    int lvgl = 0;        // 8 or 9: an LVGL image descriptor
    bool header = false; // a header file: the arrays are static
    std::string name = "image";
};

// Why these options make no output (a format LVGL does not hold that way, --lsb-first
// in a format whose pixels fill bytes, ...), or empty when they make one.
std::string OptionsProblem(const ImageOutputOptions& options);
// Why a picture of this size cannot be written with the options, or empty.
std::string SizeProblem(int width, int height, const ImageOutputOptions& options);
// Why `name` cannot name the output's declarations, or empty.
std::string NameProblem(const std::string& name);
// A file's stem made a C name: other characters than letters and digits become '_'.
std::string CNameFrom(std::string stem);

// The pixel bytes, tile after tile. The options and size must be free of problems.
std::vector<uint8_t> EncodeImage(const PixelImage& image, const ImageOutputOptions& options);
// The picture `bytes` hold, tiles put back in their places.
PixelImage DecodeImageBytes(std::span<const uint8_t> bytes, int width, int height,
                            const ImageOutputOptions& options);
// Bytes a picture of this size takes.
size_t ImageBytes(int width, int height, const ImageOutputOptions& options);

// The C source of the picture, 8-bit text with CR LF line ends.
std::string ImageSourceText(const PixelImage& image, const ImageOutputOptions& options);
// The C source of pixel bytes already encoded from a width x height picture, handed to
// the sink in parts.
void WritePixelSource(std::span<const uint8_t> bytes, int width, int height,
                      const ImageOutputOptions& options, const TextSink& sink);
// The same as one text.
std::string PixelSourceText(std::span<const uint8_t> bytes, int width, int height,
                            const ImageOutputOptions& options);
