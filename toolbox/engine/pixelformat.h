#pragma once

// The pixel formats displays take, how each lays its pixels out in bytes, and the
// encoding of a picture into them and back.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// 8-bit R, G, B, A per pixel, rows top to bottom.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// In the order the tool and the tab list them.
enum class PixelFormat {
    Rgb565,
    Rgb565Swap,
    Bgr565,
    Bgr565Swap,
    Rgb888,
    Bgr888,
    Argb8888,
    Xrgb8888,
    Rgb332,
    Gray8,
    Gray4,
    Gray2,
    Gray1,
    Alpha8,
    Alpha4,
    Alpha2,
    Alpha1,
    Index1,
    Index2,
    Index4,
    Index8,
    Mono,
    MonoPages,
};

enum class PixelKind { Colour, Grey, Alpha, Index, Mono, MonoPages };

struct PixelFormatInfo {
    PixelFormat format;
    const char* name;
    int bits; // per pixel (an index's, in the index formats)
    PixelKind kind;
};

std::span<const PixelFormatInfo> PixelFormats();
const PixelFormatInfo& FormatInfo(PixelFormat format);
std::optional<PixelFormat> FindPixelFormat(std::string_view name);

// The formats of fewer than 8 bits a pixel whose pixels share bytes: --lsb-first orders them.
bool IsPacked(PixelFormat format);
// The 1-, 2- and 4-bit grey, alpha and mono formats, which --dither spreads.
bool TakesDither(PixelFormat format);
// Those whose bit is set by --threshold and complemented by --invert.
bool IsMono(PixelFormat format);

enum class Dither { None, FloydSteinberg, Ordered };

struct PixelOptions {
    int threshold = 128; // a mono pixel is 1 where the luminance is at least this
    Dither dither = Dither::None;
    bool lsbFirst = false;
    bool invert = false;
    uint32_t background = 0x000000; // RRGGBB under transparent pixels
    int strideAlign = 1;            // bytes a row is rounded up to
};

constexpr int kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = 64 << 20;

// Y = (19595 R + 38470 G + 7471 B + 32768) >> 16
inline uint8_t Luminance(uint8_t r, uint8_t g, uint8_t b) {
    return uint8_t((19595 * r + 38470 * g + 7471 * b + 32768) >> 16);
}

// How the bytes hold the pixels, in sentences, for a generated file's comment.
std::string DescribeLayout(PixelFormat format, const PixelOptions& options);

// Bytes of one row of pixels (of one 8-row page in mono-pages), padding included.
size_t RowBytes(PixelFormat format, int width, int strideAlign);
// Bytes of the palette in front of the index rows.
size_t PaletteBytes(PixelFormat format);
// Bytes of a whole picture.
size_t EncodedBytes(PixelFormat format, int width, int height, int strideAlign);

// The picture's pixels in the format's layout. Channels keep their top bits; a pixel
// with alpha, in a format without alpha, is laid over the background.
std::vector<uint8_t> EncodePixels(const PixelImage& image, PixelFormat format,
                                  const PixelOptions& options);
// The picture the bytes hold, channels widened by repeating their bits (5-bit 31 reads
// 255). `bytes` must be EncodedBytes() long.
PixelImage DecodePixels(std::span<const uint8_t> bytes, PixelFormat format, int width, int height,
                        const PixelOptions& options);
