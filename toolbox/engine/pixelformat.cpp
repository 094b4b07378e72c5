/*
 * Converts RGBA pictures to the bytes of a display format and back, and describes each layout in
 * words. The kFormats table drives it: a format's kind picks the path and its bits give the sizes.
 * Colour formats are written pixel by pixel; the others first become a plane of one small level
 * per pixel (luminance, alpha, palette index or threshold bit), which is then packed into rows or
 * pages. DecodePixels runs the same steps backwards, and both directions take their sizes from
 * RowBytes, PaletteBytes and EncodedBytes, so a layout change must be made in the encoder, the
 * decoder, these sizes and DescribeLayout together.
 */
#include "pixelformat.h"

#include "dither.h"
#include "palette.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>

namespace {

using K = PixelKind;
using F = PixelFormat;

// FormatInfo indexes this table by the enum's value, so the entries must stand in the order of
// PixelFormat, and the array size must grow with them.
constexpr std::array<PixelFormatInfo, 23> kFormats = {{
    {F::Rgb565, "rgb565", 16, K::Colour},
    {F::Rgb565Swap, "rgb565-swap", 16, K::Colour},
    {F::Bgr565, "bgr565", 16, K::Colour},
    {F::Bgr565Swap, "bgr565-swap", 16, K::Colour},
    {F::Rgb888, "rgb888", 24, K::Colour},
    {F::Bgr888, "bgr888", 24, K::Colour},
    {F::Argb8888, "argb8888", 32, K::Colour},
    {F::Xrgb8888, "xrgb8888", 32, K::Colour},
    {F::Rgb332, "rgb332", 8, K::Colour},
    {F::Gray8, "gray8", 8, K::Grey},
    {F::Gray4, "gray4", 4, K::Grey},
    {F::Gray2, "gray2", 2, K::Grey},
    {F::Gray1, "gray1", 1, K::Grey},
    {F::Alpha8, "alpha8", 8, K::Alpha},
    {F::Alpha4, "alpha4", 4, K::Alpha},
    {F::Alpha2, "alpha2", 2, K::Alpha},
    {F::Alpha1, "alpha1", 1, K::Alpha},
    {F::Index1, "index1", 1, K::Index},
    {F::Index2, "index2", 2, K::Index},
    {F::Index4, "index4", 4, K::Index},
    {F::Index8, "index8", 8, K::Index},
    {F::Mono, "mono", 1, K::Mono},
    {F::MonoPages, "mono-pages", 1, K::MonoPages},
}};

// A channel of `bits` widened to 8 by repeating its bits: 5-bit 31 is 255, 16 is 132.
uint8_t widen(unsigned value, int bits) {
    // The last copy may hang over the low end and is shifted right: 3-bit 5 gives 160 | 20 | 2 =
    // 182. With 8 bits the loop runs once and the value is unchanged.
    unsigned out = 0;
    for (int shift = 8 - bits; shift > -bits; shift -= bits)
        out |= shift >= 0 ? value << shift : value >> -shift;
    return uint8_t(out);
}

// A pixel laid over the background colour.
std::array<uint8_t, 3> overBackground(const uint8_t* p, uint32_t background) {
    // The background is 0xRRGGBB, red in the high byte, unlike the palette's colours with red in
    // the low one. An opaque pixel skips the mixing.
    if (p[3] == 255)
        return {p[0], p[1], p[2]};
    const unsigned a = p[3];
    const auto mix = [a](unsigned c, unsigned under) {
        // Adding 127 rounds to the nearest: 200 at alpha 128 over 100 is (25600 + 12700 + 127) /
        // 255 = 150. Alpha 0 gives exactly the background.
        return uint8_t((c * a + under * (255 - a) + 127) / 255);
    };
    return {mix(p[0], background >> 16 & 0xFF), mix(p[1], background >> 8 & 0xFF),
            mix(p[2], background & 0xFF)};
}

// Takes 8-bit channels and drops their low bits; the caller decides whether red or blue is high.
// 255, 128, 0 gives 31 << 11 | 32 << 5 = 0xFC00.
uint16_t pack565(unsigned high, unsigned g, unsigned low) {
    return uint16_t((high >> 3) << 11 | (g >> 2) << 5 | low >> 3);
}

// Levels of `bits` each into rows of `stride` bytes from `out`.
void packRows(const std::vector<uint8_t>& levels, int width, int height, int bits, bool lsbFirst,
              size_t stride, uint8_t* out) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = &levels[size_t(y) * size_t(width)];
        uint8_t* line = out + size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            const int bit = x * bits;
            // With 2 bits, pixel 1 starts at bit 2: shift 4 puts it in bits 5-4 when the leftmost
            // pixel is highest, shift 2 in bits 3-2 when it is lowest. No level crosses a byte as
            // long as bits divides 8.
            const int shift = lsbFirst ? bit % 8 : 8 - bits - bit % 8;
            // OR needs a zeroed buffer, and a level of 1 << bits or more would spill into its
            // neighbour's bits.
            line[bit / 8] |= uint8_t(row[x] << shift);
        }
    }
}

// The inverse of packRows: the shift must be computed the same way in both. Padding at the end of
// a row is skipped because each row starts at its own multiple of stride.
std::vector<uint8_t> unpackRows(std::span<const uint8_t> bytes, int width, int height, int bits,
                                bool lsbFirst, size_t stride) {
    std::vector<uint8_t> levels(size_t(width) * size_t(height));
    const unsigned mask = (1u << bits) - 1;
    for (int y = 0; y < height; ++y) {
        const uint8_t* line = bytes.data() + size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            const int bit = x * bits;
            const int shift = lsbFirst ? bit % 8 : 8 - bits - bit % 8;
            levels[size_t(y) * size_t(width) + size_t(x)] = uint8_t(line[bit / 8] >> shift & mask);
        }
    }
    return levels;
}

// Alpha is resolved here, before the luminance is taken, so the grey and mono paths after it deal
// with a single opaque value per pixel.
std::vector<uint8_t> luminancePlane(const PixelImage& image, uint32_t background) {
    std::vector<uint8_t> plane(size_t(image.width) * size_t(image.height));
    for (size_t i = 0; i < plane.size(); ++i) {
        const auto [r, g, b] = overBackground(&image.rgba[i * 4], background);
        plane[i] = Luminance(r, g, b);
    }
    return plane;
}

void encodeColour(const PixelImage& image, PixelFormat format, const PixelOptions& options,
                  size_t stride, uint8_t* out) {
    const int bytes = FormatInfo(format).bits / 8;
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* in = &image.rgba[size_t(y) * size_t(image.width) * 4];
        // Each row starts from the stride, not from where the last one ended, so padding bytes are
        // left as the caller set them.
        uint8_t* o = out + size_t(y) * stride;
        for (int x = 0; x < image.width; ++x, in += 4, o += bytes) {
            const auto [r, g, b] = overBackground(in, options.background);
            switch (format) {
            case F::Rgb565:
            case F::Rgb565Swap:
            case F::Bgr565:
            case F::Bgr565Swap: {
                const bool bgr = format == F::Bgr565 || format == F::Bgr565Swap;
                const uint16_t v = bgr ? pack565(b, g, r) : pack565(r, g, b);
                const bool swap = format == F::Rgb565Swap || format == F::Bgr565Swap;
                // Without swap the low byte comes first: 0xFC00 is stored as 00 FC, with swap as
                // FC 00.
                o[swap ? 1 : 0] = uint8_t(v);
                o[swap ? 0 : 1] = uint8_t(v >> 8);
                break;
            }
            case F::Rgb888:
                o[0] = r, o[1] = g, o[2] = b;
                break;
            case F::Bgr888:
                o[0] = b, o[1] = g, o[2] = r;
                break;
            case F::Argb8888: // its own alpha, nothing laid under it
                o[0] = in[2], o[1] = in[1], o[2] = in[0], o[3] = in[3];
                break;
            case F::Xrgb8888:
                o[0] = b, o[1] = g, o[2] = r, o[3] = 0xFF;
                break;
            case F::Rgb332:
                // 255, 128, 64 gives 7 << 5 | 4 << 2 | 1 = 241.
                o[0] = uint8_t((r >> 5) << 5 | (g >> 5) << 2 | b >> 6);
                break;
            default:
                throw std::logic_error("not a colour format");
            }
        }
    }
}

// Gives back what the format kept, not the source: a red of 128 stored in 5 bits is 16 and returns
// as 132.
PixelImage decodeColour(std::span<const uint8_t> bytes, PixelFormat format, int width, int height,
                        size_t stride) {
    PixelImage image{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
    const int size = FormatInfo(format).bits / 8;
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = bytes.data() + size_t(y) * stride;
        uint8_t* p = &image.rgba[size_t(y) * size_t(width) * 4];
        for (int x = 0; x < width; ++x, in += size, p += 4) {
            // Opaque unless the format stores alpha; only Argb8888 overwrites this below.
            p[3] = 255;
            switch (format) {
            case F::Rgb565:
            case F::Rgb565Swap:
            case F::Bgr565:
            case F::Bgr565Swap: {
                const bool swap = format == F::Rgb565Swap || format == F::Bgr565Swap;
                const unsigned v =
                    swap ? unsigned(in[0]) << 8 | in[1] : unsigned(in[1]) << 8 | in[0];
                // The 5-bit fields are named by position, as which one is red depends on the
                // format.
                const uint8_t high = widen(v >> 11, 5), low = widen(v & 31, 5);
                const bool bgr = format == F::Bgr565 || format == F::Bgr565Swap;
                p[0] = bgr ? low : high;
                p[1] = widen(v >> 5 & 63, 6);
                p[2] = bgr ? high : low;
                break;
            }
            case F::Rgb888:
                p[0] = in[0], p[1] = in[1], p[2] = in[2];
                break;
            case F::Bgr888:
            // Both store blue, green, red; the fourth byte of Xrgb8888 is passed over by the step
            // of size.
            case F::Xrgb8888:
                p[0] = in[2], p[1] = in[1], p[2] = in[0];
                break;
            case F::Argb8888:
                p[0] = in[2], p[1] = in[1], p[2] = in[0], p[3] = in[3];
                break;
            case F::Rgb332:
                p[0] = widen(in[0] >> 5, 3), p[1] = widen(in[0] >> 2 & 7, 3);
                p[2] = widen(in[0] & 3, 2);
                break;
            default:
                throw std::logic_error("not a colour format");
            }
        }
    }
    return image;
}

} // namespace

std::span<const PixelFormatInfo> PixelFormats() {
    return kFormats;
}

const PixelFormatInfo& FormatInfo(PixelFormat format) {
    return kFormats[size_t(format)];
}

// The match is exact, case included; an unknown name gives none.
std::optional<PixelFormat> FindPixelFormat(std::string_view name) {
    for (const PixelFormatInfo& info : kFormats)
        if (name == info.name)
            return info.format;
    return std::nullopt;
}

// MonoPages has 1 bit a pixel too, but its pixels run down a column, so neither lsbFirst nor row
// padding applies to it.
bool IsPacked(PixelFormat format) {
    return FormatInfo(format).bits < 8 && format != F::MonoPages;
}

// These are the formats for which EncodePixels hands options.dither on; 8-bit planes are copied as
// they are, and indexes are colour numbers, not brightness.
bool TakesDither(PixelFormat format) {
    const PixelFormatInfo& info = FormatInfo(format);
    return info.bits < 8 && info.kind != K::Index;
}

bool IsMono(PixelFormat format) {
    return format == F::Mono || format == F::MonoPages;
}

// The text is built in stages: the switch words the formats of 8 bits and more, the chain after it
// the smaller ones by kind, and then sentences on packing, rows, threshold and background are
// appended. An option that changes the bytes in EncodePixels has to change the words here.
std::string DescribeLayout(PixelFormat format, const PixelOptions& options) {
    const PixelFormatInfo& info = FormatInfo(format);
    const std::string bits = std::to_string(info.bits);
    // The weights add up to 65536, so white stays 255; the formula is only quoted here, while the
    // pixels go through Luminance.
    const std::string luminance = "the luminance Y = (19595 R + 38470 G + 7471 B + 32768) >> 16";
    std::string text;
    switch (format) {
    case F::Rgb565:
    case F::Rgb565Swap:
    case F::Bgr565:
    case F::Bgr565Swap: {
        const bool bgr = format == F::Bgr565 || format == F::Bgr565Swap;
        const bool swap = format == F::Rgb565Swap || format == F::Bgr565Swap;
        text = std::string("16 bits a pixel, ") + (bgr ? "blue" : "red") +
               " in bits 15-11, green in 10-5, " + (bgr ? "red" : "blue") + " in 4-0, " +
               (swap ? "high byte first (as an SPI panel receives it)." : "low byte first.");
        break;
    }
    case F::Rgb888:
        text = "3 bytes a pixel: red, green, blue.";
        break;
    case F::Bgr888:
        text = "3 bytes a pixel: blue, green, red.";
        break;
    case F::Argb8888:
    case F::Xrgb8888: {
        const bool alpha = format == F::Argb8888;
        text = std::string("32 bits a pixel, ") + (alpha ? "alpha" : "0xFF") +
               " in bits 31-24, red in 23-16, green in 15-8, blue in 7-0, low byte first "
               "(bytes blue, green, red, " +
               (alpha ? "alpha)." : "0xFF).");
        break;
    }
    case F::Rgb332:
        text = "8 bits a pixel: red in bits 7-5, green in 4-2, blue in 1-0.";
        break;
    case F::Gray8:
        text = "8 bits a pixel: " + luminance + ".";
        break;
    case F::Alpha8:
        text = "8 bits a pixel: the alpha channel.";
        break;
    case F::Index8:
        text = "A palette of 256 entries of 4 bytes (blue, green, red, alpha), then an 8-bit "
               "index a pixel.";
        break;
    default:
        break;
    }
    if (info.kind == K::Index && info.bits < 8)
        text = "A palette of " + std::to_string(1 << info.bits) +
               " entries of 4 bytes (blue, green, red, alpha), then " + bits +
               "-bit indexes into it.";
    else if (info.kind == K::Grey && info.bits < 8)
        text = "The top " + bits + " bits of " + luminance + ".";
    else if (info.kind == K::Alpha && info.bits < 8)
        text = "The top " + bits + " bits of the alpha channel.";
    else if (info.kind == K::Mono)
        text = "1 bit a pixel.";
    if (IsPacked(format))
        text += " " + std::to_string(8 / info.bits) + " pixels a byte, the leftmost in the " +
                (options.lsbFirst ? "lowest" : "highest") + " bits.";
    // Replaces the text set for the kind, as a page layout has no rows to describe; strideAlign is
    // left out because RowBytes ignores it for this format.
    if (format == F::MonoPages)
        text = "Each byte is 8 pixels of one column, the top pixel in bit 0; columns left to "
               "right, then the next page of 8 rows.";
    else
        text += options.strideAlign > 1 ? " Rows top to bottom, each padded to a multiple of " +
                                              std::to_string(options.strideAlign) + " bytes."
                : IsPacked(format) ? " Rows top to bottom, each from a new byte."
                                   : " Rows top to bottom.";
    if (IsMono(format))
        text += std::string(" A bit is ") + (options.invert ? "0" : "1") + " where " + luminance +
                " is at or above " + std::to_string(options.threshold) + ".";
    // Formats that keep alpha, in the pixel or in the palette entry, never use the background.
    const bool hasAlpha = format == F::Argb8888 || info.kind == K::Alpha || info.kind == K::Index;
    if (!hasAlpha) {
        // Six hex digits and the terminator fit, as the mask leaves 24 bits.
        char colour[8];
        std::snprintf(colour, sizeof colour, "%06X", unsigned(options.background & 0xFFFFFF));
        text += std::string(" Transparent pixels are laid over ") + colour + ".";
    }
    return text;
}

// For MonoPages a row is a page of 8 pixel rows, one byte a column. Otherwise the bits are rounded
// up to bytes and then to the alignment: 10 pixels of 1 bit take 2 bytes, or 4 with strideAlign 4.
size_t RowBytes(PixelFormat format, int width, int strideAlign) {
    if (format == F::MonoPages)
        return size_t(width);
    const size_t bytes = (size_t(width) * size_t(FormatInfo(format).bits) + 7) / 8;
    // An alignment of 0 or less counts as 1, which also keeps the division below from dividing by
    // zero.
    const size_t align = size_t(std::max(strideAlign, 1));
    return (bytes + align - 1) / align * align;
}

// The palette has its full size even when the picture uses fewer colours: 4 bits make 16 entries,
// 64 bytes. The indexes begin right after it, so this is also their offset.
size_t PaletteBytes(PixelFormat format) {
    const PixelFormatInfo& info = FormatInfo(format);
    return info.kind == K::Index ? size_t(4) << info.bits : 0;
}

size_t EncodedBytes(PixelFormat format, int width, int height, int strideAlign) {
    // A last page that is not full still takes whole bytes: 20 rows need 3 pages.
    const size_t rows = format == F::MonoPages ? (size_t(height) + 7) / 8 : size_t(height);
    return PaletteBytes(format) + RowBytes(format, width, strideAlign) * rows;
}

std::vector<uint8_t> EncodePixels(const PixelImage& image, PixelFormat format,
                                  const PixelOptions& options) {
    const PixelFormatInfo& info = FormatInfo(format);
    const int w = image.width, h = image.height;
    const size_t stride = RowBytes(format, w, options.strideAlign);
    // The zeroes matter: packRows and the page loop only OR bits in, and padding and unused
    // palette entries are never written.
    std::vector<uint8_t> out(EncodedBytes(format, w, h, options.strideAlign));
    switch (info.kind) {
    case K::Colour:
        encodeColour(image, format, options, stride, out.data());
        break;
    case K::Grey:
    case K::Alpha: {
        std::vector<uint8_t> plane;
        if (info.kind == K::Grey) {
            plane = luminancePlane(image, options.background);
        } else {
            plane.resize(size_t(w) * size_t(h));
            for (size_t i = 0; i < plane.size(); ++i)
                plane[i] = image.rgba[i * 4 + 3];
        }
        // 8-bit levels are the plane itself; fewer bits lose detail, so QuantisePlane picks the
        // levels and may dither.
        const std::vector<uint8_t> levels =
            info.bits == 8 ? plane : QuantisePlane(plane, w, h, info.bits, options.dither);
        packRows(levels, w, h, info.bits, options.lsbFirst, stride, out.data());
        break;
    }
    case K::Index: {
        // At most 256 colours are asked for, so an index fits its byte and its bit field.
        const IndexedImage indexed = IndexImage(image, 1 << info.bits);
        for (size_t i = 0; i < indexed.palette.size(); ++i) {
            const uint32_t c = indexed.palette[i]; // kept as B, G, R, A bytes
            out[i * 4] = uint8_t(c >> 16), out[i * 4 + 1] = uint8_t(c >> 8);
            out[i * 4 + 2] = uint8_t(c), out[i * 4 + 3] = uint8_t(c >> 24);
        }
        packRows(indexed.indexes, w, h, info.bits, options.lsbFirst, stride,
                 out.data() + PaletteBytes(format));
        break;
    }
    case K::Mono:
    case K::MonoPages: {
        std::vector<uint8_t> bits = ThresholdPlane(luminancePlane(image, options.background), w, h,
                                                   options.threshold, options.dither);
        // Flipped before packing, so only real pixels change and padding bits stay 0. The flip
        // counts on levels of 0 and 1.
        if (options.invert)
            for (uint8_t& bit : bits)
                bit ^= 1;
        if (info.kind == K::Mono) {
            packRows(bits, w, h, 1, options.lsbFirst, stride, out.data());
            break;
        }
        // Row 10 goes to page 10 / 8 = 1, bit 10 % 8 = 2. In a last page that is not full the bits
        // below the picture stay 0.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out[size_t(y / 8) * stride + size_t(x)] |=
                    uint8_t(bits[size_t(y) * size_t(w) + size_t(x)] << (y % 8));
        break;
    }
    }
    return out;
}

// The options must be those the bytes were encoded with: strideAlign, lsbFirst and invert all
// change how they are read. The background and dithering cannot be undone, so the result shows the
// picture as the format holds it.
PixelImage DecodePixels(std::span<const uint8_t> bytes, PixelFormat format, int width, int height,
                        const PixelOptions& options) {
    const PixelFormatInfo& info = FormatInfo(format);
    const size_t stride = RowBytes(format, width, options.strideAlign);
    // The loops below index the bytes without further checks and rely on this exact size.
    if (bytes.size() != EncodedBytes(format, width, height, options.strideAlign))
        throw std::logic_error("pixel bytes of the wrong size");
    if (info.kind == K::Colour)
        return decodeColour(bytes, format, width, height, stride);

    std::vector<uint8_t> levels;
    if (info.kind == K::MonoPages) {
        levels.resize(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                levels[size_t(y) * size_t(width) + size_t(x)] =
                    bytes[size_t(y / 8) * stride + size_t(x)] >> (y % 8) & 1;
    } else {
        // PaletteBytes is 0 for formats without a palette, so the same call serves grey, alpha and
        // mono rows.
        levels = unpackRows(bytes.subspan(PaletteBytes(format)), width, height, info.bits,
                            options.lsbFirst, stride);
    }
    PixelImage image{width, height, std::vector<uint8_t>(levels.size() * 4)};
    for (size_t i = 0; i < levels.size(); ++i) {
        uint8_t* p = &image.rgba[i * 4];
        const unsigned level = levels[i];
        switch (info.kind) {
        case K::Grey:
            // Repeating the bits spreads the levels over the full range: 4-bit 9 becomes 153 and
            // 15 becomes 255.
            p[0] = p[1] = p[2] = widen(level, info.bits), p[3] = 255;
            break;
        case K::Alpha:
            // An alpha format holds no colour, so the picture is black with the stored alpha.
            p[0] = p[1] = p[2] = 0, p[3] = widen(level, info.bits);
            break;
        case K::Index: {
            // The mask in unpackRows keeps the level below 1 << bits, so the entry lies within the
            // palette at the start of the bytes.
            const uint8_t* entry = &bytes[level * 4];
            p[0] = entry[2], p[1] = entry[1], p[2] = entry[0], p[3] = entry[3];
            break;
        }
        default: // mono
            // The XOR takes back the encoder's inversion, so a pixel at or above the threshold
            // comes out white either way.
            p[0] = p[1] = p[2] = (level ^ (options.invert ? 1 : 0)) ? 255 : 0, p[3] = 255;
            break;
        }
    }
    return image;
}
