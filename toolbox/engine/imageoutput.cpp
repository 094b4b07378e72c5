/*
 * Turns pictures into pixel bytes and those bytes into C source, either a plain array or an LVGL 8
 * or 9 image, and turns the bytes back into a picture. OptionsProblem and SizeProblem come first:
 * the encoding and text functions rely on their checks and do not repeat them. EncodeImage makes
 * the bytes, tile by tile when tiles are asked for, and WritePixelSource puts them between a head
 * and a tail. The text goes to a sink in pieces, and all sizes come from the same tileGrid, so
 * encoder, decoder and macros agree.
 */
#include "imageoutput.h"

#include "common/base/cnames.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

using F = PixelFormat;

// How LVGL 8 holds a format: its colour format and, for LV_IMG_CF_TRUE_COLOR*, the
// LV_COLOR_DEPTH and LV_COLOR_16_SWAP it must be built with (depth 0: any).
struct Lvgl8Form {
    // Not owned: it points to a literal or to the static names in lvgl8Form, so a copy of the form
    // stays valid.
    const char* cf;
    int depth;
    int swap;
};

// Empty for formats LVGL 8 cannot hold. OptionsProblem refuses those, and lvglSource dereferences
// the result without a test.
std::optional<Lvgl8Form> lvgl8Form(PixelFormat format) {
    switch (format) {
    case F::Rgb565:
        return Lvgl8Form{"LV_IMG_CF_TRUE_COLOR", 16, 0};
    case F::Rgb565Swap:
        // The same colour format as Rgb565; the byte order shows only in the swap setting the
        // source is checked against.
        return Lvgl8Form{"LV_IMG_CF_TRUE_COLOR", 16, 1};
    case F::Argb8888:
        return Lvgl8Form{"LV_IMG_CF_TRUE_COLOR_ALPHA", 32, 0};
    case F::Xrgb8888:
        return Lvgl8Form{"LV_IMG_CF_TRUE_COLOR", 32, 0};
    case F::Rgb332:
        return Lvgl8Form{"LV_IMG_CF_TRUE_COLOR", 8, 0};
    case F::Alpha1:
    case F::Alpha2:
    case F::Alpha4:
    case F::Alpha8:
    case F::Index1:
    case F::Index2:
    case F::Index4:
    case F::Index8: {
        const PixelFormatInfo& info = FormatInfo(format);
        // Static because the returned form points into these strings.
        static const std::string names[2][4] = {{"LV_IMG_CF_ALPHA_1BIT", "LV_IMG_CF_ALPHA_2BIT",
                                                 "LV_IMG_CF_ALPHA_4BIT", "LV_IMG_CF_ALPHA_8BIT"},
                                                {"LV_IMG_CF_INDEXED_1BIT", "LV_IMG_CF_INDEXED_2BIT",
                                                 "LV_IMG_CF_INDEXED_4BIT",
                                                 "LV_IMG_CF_INDEXED_8BIT"}};
        // Maps 1, 2, 4 and 8 bits to 0, 1, 2 and 3. Halving works for the first three, but 8 would
        // give 4, past the end of the row.
        const int bitsIndex = info.bits == 8 ? 3 : info.bits / 2;
        // The comparison picks the row: false for alpha, true for indexed. Depth 0 means these
        // formats need no check of LVGL's colour depth.
        return Lvgl8Form{names[info.kind == PixelKind::Index][bitsIndex].c_str(), 0, 0};
    }
    default:
        return std::nullopt;
    }
}

// LVGL 9's colour format for the bytes, or null. Its RGB888 is blue, green, red in
// memory: our bgr888.
const char* lvgl9Form(PixelFormat format) {
    switch (format) {
    case F::Rgb565:
        return "LV_COLOR_FORMAT_RGB565";
    case F::Rgb565Swap:
        return "LV_COLOR_FORMAT_RGB565_SWAPPED";
    case F::Bgr888:
        return "LV_COLOR_FORMAT_RGB888";
    case F::Argb8888:
        return "LV_COLOR_FORMAT_ARGB8888";
    case F::Xrgb8888:
        return "LV_COLOR_FORMAT_XRGB8888";
    case F::Gray8:
        return "LV_COLOR_FORMAT_L8";
    case F::Alpha1:
        return "LV_COLOR_FORMAT_A1";
    case F::Alpha2:
        return "LV_COLOR_FORMAT_A2";
    case F::Alpha4:
        return "LV_COLOR_FORMAT_A4";
    case F::Alpha8:
        return "LV_COLOR_FORMAT_A8";
    case F::Index1:
        return "LV_COLOR_FORMAT_I1";
    case F::Index2:
        return "LV_COLOR_FORMAT_I2";
    case F::Index4:
        return "LV_COLOR_FORMAT_I4";
    case F::Index8:
        return "LV_COLOR_FORMAT_I8";
    default:
        return nullptr;
    }
}

// A tile width of 0 means the picture is kept whole; tileHeight is not looked at then.
bool tiled(const ImageOutputOptions& options) {
    return options.tileWidth > 0;
}

// Where the tiles' pixels come from: the whole picture, or tile after tile of it.
struct TileGrid {
    // width and height are those of one tile, columns is the tiles in a row of the sheet, and
    // count is all of them.
    int width, height, columns, count;
};

TileGrid tileGrid(int width, int height, const ImageOutputOptions& options) {
    // An untiled picture is a grid of one tile in its own size, so callers can compute sizes
    // without a special case.
    if (!tiled(options))
        return {width, height, 1, 1};
    // The divisions drop remainders, so SizeProblem must have found the sides to be whole
    // multiples. A 128x64 sheet of 16x16 tiles has 8 columns and 32 tiles.
    const int columns = width / options.tileWidth;
    return {options.tileWidth, options.tileHeight, columns,
            columns * (height / options.tileHeight)};
}

PixelImage cutTile(const PixelImage& image, const TileGrid& grid, int tile) {
    PixelImage out{grid.width, grid.height, {}};
    out.rgba.resize(size_t(grid.width) * size_t(grid.height) * 4);
    // Tiles count from left to right, then down: with 8 columns of 16x16 tiles, tile 10 starts at
    // x 32, y 16.
    const int left = tile % grid.columns * grid.width, top = tile / grid.columns * grid.height;
    const size_t rowBytes = size_t(grid.width) * 4;
    for (int y = 0; y < grid.height; ++y)
        std::copy_n(&image.rgba[(size_t(top + y) * size_t(image.width) + size_t(left)) * 4],
                    rowBytes, &out.rgba[size_t(y) * rowBytes]);
    return out;
}

// "0x00, " for each byte value.
struct HexTable {
    // Four characters without a terminating zero, so they have to be copied by length.
    char text[256][4];
    HexTable() {
        static const char digits[] = "0123456789ABCDEF";
        for (int i = 0; i < 256; ++i)
            text[i][0] = '0', text[i][1] = 'x', text[i][2] = digits[i >> 4],
            text[i][3] = digits[i & 15];
    }
};

// The bytes as the lines of an initializer, 16 a line, each followed by a comma, handed
// to the sink a block at a time: a whole picture's text is never held at once.
void writeInitializer(std::span<const uint8_t> bytes, const TextSink& sink) {
    // Built on the first call and kept for later ones.
    static const HexTable hex;
    // A full line is 4 spaces, 16 times 6 characters and one more: the line's last space gives way
    // to the carriage return, and only the newline adds to the length. That makes 101 characters,
    // and the block holds 1024 such lines on the stack.
    constexpr size_t perLine = 16, lineChars = 4 + perLine * 6 + 1, linesABlock = 1024;
    char block[lineChars * linesABlock];
    // `at` advances in the innermost loop; with no bytes at all the sink is not called.
    for (size_t at = 0; at < bytes.size();) {
        char* p = block;
        for (size_t line = 0; line < linesABlock && at < bytes.size(); ++line) {
            const size_t n = std::min(perLine, bytes.size() - at);
            p = std::copy_n("    ", 4, p);
            for (size_t i = 0; i < n; ++i, ++at) {
                p = std::copy_n(hex.text[bytes[at]], 4, p);
                *p++ = ',';
                *p++ = ' ';
            }
            // Overwrites the space after the line's last comma. There is one, since n is at least
            // 1 here.
            p[-1] = '\r';
            *p++ = '\n';
        }
        // The view points into `block`, which the next round overwrites, so a sink has to use or
        // copy the text before it returns.
        sink({block, size_t(p - block)});
    }
}

// A comment of a title line and the layout's sentences wrapped below it.
std::string comment(const std::string& title, const std::string& text) {
    std::string out = "/* " + title + "\r\n";
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(at, end - at);
        // The 90 characters do not count the " * " in front. A longer word is not broken but gets
        // a line to itself.
        if (!line.empty() && line.size() + 1 + word.size() > 90) {
            out += " * " + line + "\r\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        // Steps over the space; after the last word this lands past the end of the text and ends
        // the loop.
        at = end + 1;
    }
    if (!line.empty())
        out += " * " + line + "\r\n";
    return out + " */\r\n";
}

std::string size(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

std::string layoutText(const ImageOutputOptions& options) {
    std::string text = DescribeLayout(options.format, options.pixels);
    // The dither setting is named only where the format takes it, so the comment does not describe
    // something that did not happen.
    if (TakesDither(options.format) && options.pixels.dither != Dither::None)
        text += options.pixels.dither == Dither::Ordered ? " Dithered with an 8x8 Bayer matrix."
                                                         : " Dithered by Floyd-Steinberg.";
    return text;
}

// The text before and after the initializer.
struct Frame {
    // head ends with the opening brace of the array and tail begins with its closing brace, so the
    // initializer lines must go exactly between them.
    std::string head, tail;
};

// Describes the array as plain C: a comment, macros for the sizes and the array's opening line.
// `bytes` is used for its length only; writeInitializer puts out the values.
Frame plainSource(std::span<const uint8_t> bytes, int width, int height,
                  const ImageOutputOptions& options) {
    const PixelFormatInfo& info = FormatInfo(options.format);
    const TileGrid grid = tileGrid(width, height, options);
    const std::string& name = options.name;
    const std::string count = std::to_string(bytes.size());
    std::string title =
        name + ": " + size(width, height) + " pixels as " + info.name + ", " + count + " bytes";
    // The total is divided by the number of tiles, which comes out even because the tiles are
    // encoded separately and have equal size.
    if (tiled(options))
        title = name + ": " + std::to_string(grid.count) + " tiles of " +
                size(grid.width, grid.height) + " pixels, row by row from a " +
                size(width, height) + " sheet, as " + info.name + ", " +
                std::to_string(bytes.size() / size_t(grid.count)) + " bytes each";
    std::string out = comment(title, layoutText(options));
    out += "#include <stdint.h>\r\n\r\n";
    // For tiles these macros give the size of one tile, not of the sheet, and _count says how many
    // follow each other in the array.
    out += "#define " + name + "_width " + std::to_string(grid.width) + "\r\n";
    out += "#define " + name + "_height " + std::to_string(grid.height) + "\r\n";
    if (tiled(options))
        out += "#define " + name + "_count " + std::to_string(grid.count) + "\r\n";
    // In a header the array is static, so that several C files can include it without defining the
    // same symbol twice.
    out += "\r\n" + std::string(options.header ? "static " : "") + "const uint8_t " + name + "[" +
           count + "] = {\r\n";
    return {out, "};\r\n"};
}

Frame lvglSource(std::span<const uint8_t> bytes, int width, int height,
                 const ImageOutputOptions& options) {
    const PixelFormatInfo& info = FormatInfo(options.format);
    const std::string& name = options.name;
    const std::string count = std::to_string(bytes.size());
    std::string cf;
    std::string check;
    if (options.lvgl == 8) {
        // Dereferenced untested: options that OptionsProblem refuses must not reach this point.
        const Lvgl8Form form = *lvgl8Form(options.format);
        cf = form.cf;
        // LVGL 8's true colour formats take their pixel layout from the build settings, so the
        // source stops the compiler when these differ. For Rgb565Swap the condition reads
        // "LV_COLOR_DEPTH != 16 || LV_COLOR_16_SWAP != 1".
        if (form.depth != 0) {
            std::string condition = "LV_COLOR_DEPTH != " + std::to_string(form.depth);
            std::string wanted = "LV_COLOR_DEPTH " + std::to_string(form.depth);
            // The swap setting matters at 16 bits only, so the other depths leave it out of the
            // condition.
            if (form.depth == 16) {
                condition += " || LV_COLOR_16_SWAP != " + std::to_string(form.swap);
                wanted += " and LV_COLOR_16_SWAP " + std::to_string(form.swap);
            }
            check = "#if " + condition + "\r\n#error \"" + name + " holds " + info.name +
                    " pixels: LVGL must be built with " + wanted + "\"\r\n#endif\r\n\r\n";
        }
    } else {
        cf = lvgl9Form(options.format);
    }
    std::string out =
        comment(name + ": " + size(width, height) + " pixels as " + info.name + ", " + count +
                    " bytes, an LVGL " + std::to_string(options.lvgl) + " image (" + cf + ")",
                layoutText(options));
    out += "#include \"lvgl.h\"\r\n\r\n" + check;
    // The pixel array stays private to the source file; other code reaches it through the
    // descriptor, which is not static.
    out += "static const LV_ATTRIBUTE_MEM_ALIGN uint8_t " + name + "_map[" + count + "] = {\r\n";
    std::string tail = "};\r\n\r\n";
    // Adds one designated initializer to the tail, so the calls below appear in the output in the
    // order they are made.
    const auto field = [&tail](const std::string& key, const std::string& value) {
        tail += "    ." + key + " = " + value + ",\r\n";
    };
    // The two versions differ in the descriptor's type and header fields; data_size and data below
    // are common to both.
    if (options.lvgl == 8) {
        tail += "const lv_img_dsc_t " + name + " = {\r\n";
        field("header.cf", cf);
        field("header.always_zero", "0");
        field("header.reserved", "0");
        field("header.w", std::to_string(width));
        field("header.h", std::to_string(height));
    } else {
        tail += "const lv_image_dsc_t " + name + " = {\r\n";
        field("header.magic", "LV_IMAGE_HEADER_MAGIC");
        field("header.cf", cf);
        field("header.flags", "0");
        field("header.w", std::to_string(width));
        field("header.h", std::to_string(height));
        // Must use the same alignment as the encoder, or LVGL would step through the rows at the
        // wrong distance.
        field("header.stride",
              std::to_string(RowBytes(options.format, width, options.pixels.strideAlign)));
    }
    field("data_size", count);
    field("data", name + "_map");
    return {out, tail + "};\r\n"};
}

} // namespace

// The first reason why the options cannot go together, or an empty string. The checks on the pixel
// format hold for any output; those after the test of `lvgl` concern LVGL alone.
std::string OptionsProblem(const ImageOutputOptions& options) {
    const F format = options.format;
    const std::string name = FormatInfo(format).name;
    const PixelOptions& p = options.pixels;
    if (p.lsbFirst && !IsPacked(format))
        return "--lsb-first orders pixels that share a byte; " + name + " has none";
    if (p.dither != Dither::None && !TakesDither(format))
        return "--dither spreads the 1-, 2- and 4-bit grey, alpha and mono formats, not " + name;
    if (p.invert && !IsMono(format))
        return "--invert complements the bits of mono and mono-pages, not " + name;
    // An alignment of 1 means rows are not padded further, so it goes with any format.
    if (p.strideAlign != 1 && format == F::MonoPages)
        return "mono-pages has no rows to align";
    if (options.lvgl == 0)
        return {};
    if (tiled(options))
        return "an LVGL image is one picture: --tiles cannot go with --lvgl";
    if (p.lsbFirst)
        return "LVGL packs the first pixel in the highest bits: --lsb-first cannot go with --lvgl";
    // This test is what allows lvglSource to dereference the form.
    if (options.lvgl == 8 && !lvgl8Form(format))
        return "LVGL 8 holds no " + name +
               " pixels (it takes rgb565, rgb565-swap, argb8888, xrgb8888, rgb332, alpha1..8 "
               "and index1..8)";
    // The LVGL 8 descriptor written above has no field that could tell of padded rows.
    if (options.lvgl == 8 && p.strideAlign != 1)
        return "LVGL 8 images have no stride: --stride-align cannot go with --lvgl 8";
    // A null name must be caught here, since lvglSource makes a string of it.
    if (options.lvgl == 9 && !lvgl9Form(format))
        return "LVGL 9 holds no " + name +
               " pixels (it takes rgb565, rgb565-swap, bgr888 as its RGB888, argb8888, "
               "xrgb8888, gray8, alpha1..8 and index1..8)";
    return {};
}

// The limits that depend on the picture, again as a reason or an empty string; the options should
// have passed OptionsProblem before.
std::string SizeProblem(int width, int height, const ImageOutputOptions& options) {
    // Keeps tileGrid exact: 100 pixels in tiles of 16 would leave 4 columns of pixels that belong
    // to no tile.
    if (tiled(options) && (width % options.tileWidth != 0 || height % options.tileHeight != 0))
        return "a " + size(width, height) + " picture is not a whole number of " +
               size(options.tileWidth, options.tileHeight) + " tiles";
    // LVGL 8 stores width and height in 11 bits each, and 2047 is the most they hold.
    if (options.lvgl == 8 && (width > 2047 || height > 2047))
        return "LVGL 8 images have at most 2047 pixels a side, not " + size(width, height);
    // The stride field in LVGL 9's header has 16 bits, and the limit is on bytes after alignment,
    // not on pixels.
    if (options.lvgl == 9 && RowBytes(options.format, width, options.pixels.strideAlign) > 65535)
        return "LVGL 9 rows have at most 65535 bytes";
    return {};
}

std::string NameProblem(const std::string& name) {
    if (!IsCIdentifier(name))
        return "'" + name + "' is not a C name (a letter or '_', then letters, digits or '_')";
    // Keywords have the form of an identifier, so the first test lets them through.
    if (IsCKeyword(name))
        return "'" + name + "' is a C keyword";
    return {};
}

// Makes a usable C name from any text: "my-logo 2" becomes "my_logo_2", "3d" becomes "image_3d",
// and "int" becomes "int_image".
std::string CNameFrom(std::string stem) {
    // The cast matters because isalnum is undefined for negative values, which bytes above 127 can
    // be where char is signed.
    for (char& c : stem)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    // Tested after the replacement; an empty stem ends up as "image_".
    if (stem.empty() || std::isdigit(static_cast<unsigned char>(stem[0])))
        stem = "image_" + stem;
    return NameProblem(stem).empty() ? stem : stem + "_image";
}

// The length EncodeImage will produce, known without encoding. Row padding counts per tile, so a
// tiled sheet can need more bytes than the same picture whole.
size_t ImageBytes(int width, int height, const ImageOutputOptions& options) {
    const TileGrid grid = tileGrid(width, height, options);
    return EncodedBytes(options.format, grid.width, grid.height, options.pixels.strideAlign) *
           size_t(grid.count);
}

std::vector<uint8_t> EncodeImage(const PixelImage& image, const ImageOutputOptions& options) {
    if (!tiled(options))
        return EncodePixels(image, options.format, options.pixels);
    const TileGrid grid = tileGrid(image.width, image.height, options);
    std::vector<uint8_t> out;
    out.reserve(ImageBytes(image.width, image.height, options));
    // Tiles are encoded one at a time and see nothing of their neighbours, so dithering starts
    // afresh in each.
    for (int tile = 0; tile < grid.count; ++tile) {
        const std::vector<uint8_t> bytes =
            EncodePixels(cutTile(image, grid, tile), options.format, options.pixels);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// The reverse of EncodeImage, with the same options and the size of the whole picture.
PixelImage DecodeImageBytes(std::span<const uint8_t> bytes, int width, int height,
                            const ImageOutputOptions& options) {
    if (!tiled(options))
        return DecodePixels(bytes, options.format, width, height, options.pixels);
    const TileGrid grid = tileGrid(width, height, options);
    const size_t tileBytes =
        EncodedBytes(options.format, grid.width, grid.height, options.pixels.strideAlign);
    // Allocated at full size first, because a tile's rows land in places that are not next to each
    // other.
    PixelImage image{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
    const size_t rowBytes = size_t(grid.width) * 4;
    for (int tile = 0; tile < grid.count; ++tile) {
        // The bytes must hold all the tiles: subspan does not check its range.
        const PixelImage part =
            DecodePixels(bytes.subspan(size_t(tile) * tileBytes, tileBytes), options.format,
                         grid.width, grid.height, options.pixels);
        // The same arithmetic as in cutTile; the two have to change together.
        const int left = tile % grid.columns * grid.width, top = tile / grid.columns * grid.height;
        for (int y = 0; y < grid.height; ++y)
            std::copy_n(&part.rgba[size_t(y) * rowBytes], rowBytes,
                        &image.rgba[(size_t(top + y) * size_t(width) + size_t(left)) * 4]);
    }
    return image;
}

// The bytes must be those encoded for this size and these options: the array length comes from the
// bytes, the dimensions from the arguments.
void WritePixelSource(std::span<const uint8_t> bytes, int width, int height,
                      const ImageOutputOptions& options, const TextSink& sink) {
    const Frame frame = options.lvgl ? lvglSource(bytes, width, height, options)
                                     : plainSource(bytes, width, height, options);
    // The order of these three calls is the order of the source text.
    sink(frame.head);
    writeInitializer(bytes, sink);
    sink(frame.tail);
}

std::string PixelSourceText(std::span<const uint8_t> bytes, int width, int height,
                            const ImageOutputOptions& options) {
    std::string text;
    text.reserve(bytes.size() * 6 + bytes.size() / 16 * 2 + 1024);
    // Appending copies each part at once, before writeInitializer reuses its block.
    WritePixelSource(bytes, width, height, options,
                     [&text](std::string_view part) { text += part; });
    return text;
}

std::string ImageSourceText(const PixelImage& image, const ImageOutputOptions& options) {
    // The encoded bytes are a temporary that lives until the whole call has returned, so the span
    // onto them stays valid.
    return PixelSourceText(EncodeImage(image, options), image.width, image.height, options);
}
