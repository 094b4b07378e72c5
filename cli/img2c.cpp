// img2c: pictures to the pixel formats displays take, as C arrays, LVGL images or raw
// bytes; such bytes read back into a picture; and a test pattern that shows which byte
// and colour order a panel wants. The engine behind the toolbox's "Display Image" tab.
#include "toolmain.h"

#include "common/base/bytefiles.h"
#include "toolbox/engine/arraytext.h"
#include "toolbox/engine/imagefiles.h"
#include "toolbox/engine/imageoutput.h"
#include "toolbox/engine/testpattern.h"

#include <cctype>
#include <getopt.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <optional>
#include <string_view>

namespace {

// CommonOption receives this text when parseOptions meets an option it does not handle itself. The
// limits and defaults quoted here are typed by hand, so a change to a range in parseOptions, such
// as 0 to 255 for the threshold or 1 to 1024 for the stride, has to be repeated here.
const char kHelp[] = R"(Usage: img2c [OPTION]... IMAGE -o OUTPUT
  or:  img2c --decode FORMAT [--size WxH] [OPTION]... INPUT -o OUTPUT.png
  or:  img2c --test-pattern WxH [OPTION]... -o OUTPUT
Writes a PNG, BMP, JPEG, GIF or TGA picture in a display's pixel format: as C source
when OUTPUT ends in .c or .h (or is "-", standard output), as raw bytes when it ends
in .bin. IMAGE "-" is standard input.

  -F, --format=FORMAT   the pixel format (default rgb565):
                        rgb565 rgb565-swap bgr565 bgr565-swap rgb888 bgr888
                        argb8888 xrgb8888 rgb332 gray8 gray4 gray2 gray1
                        alpha8 alpha4 alpha2 alpha1 index1 index2 index4 index8
                        mono mono-pages (see the man page for each layout)
  -o, --output=FILE     where to write (required)
      --threshold=N     mono, mono-pages: a bit is 1 where the luminance is at
                        least N, 0 to 255 (default 128)
      --invert          mono, mono-pages: the exact complement
      --dither=D        none, floyd-steinberg or ordered, for the 1-, 2- and
                        4-bit grey, alpha and mono formats (default none)
      --lsb-first       the first pixel of a byte in its lowest bits
      --background=RRGGBB  laid under transparent pixels in formats without
                        alpha (default 000000)
      --stride-align=N  rows padded to a multiple of N bytes, 1 to 1024
      --tiles=WxH       cut the picture into tiles of WxH, row by row
      --name=NAME       the C name (default: the output's name)
      --lvgl=8|9        an LVGL 8 lv_img_dsc_t or LVGL 9 lv_image_dsc_t
      --decode=FORMAT   read pixel bytes (C source: the first array
                        initializer; other files: raw bytes) and write the
                        picture they hold as PNG
      --size=WxH        the picture's size for --decode (default: the one the
                        C source declares)
      --test-pattern=WxH  colour bars, labels and a grey ramp instead of IMAGE
  -v, --verbose         print a summary
  -h, --help            print this help
      --version         print the version

Exit status: 0 success, 1 a data or file error, 2 wrong usage. On a failure no output
is written or changed.
)";

// How much of a file is read as a picture or as pixel bytes.
constexpr size_t kMaxInputBytes = size_t(1) << 30;

// parseOptions fills this in and checks it as a whole; decode and encode then take it as const.
// The image member describes the pixel layout in both directions, so the same fields tell encode
// how to write bytes and decode how to read them.
struct Options {
    std::filesystem::path input;
    std::filesystem::path output;
    ImageOutputOptions image;
    bool raw = false; // .bin
    bool decode = false;
    // Pattern mode sets this while parsing. In decode mode it may stay empty, and then the size
    // declared by the C source is used.
    std::optional<std::pair<int, int>> size; // --decode --size, or --test-pattern
    bool pattern = false;
    bool verbose = false;
};

// The option name serves the error text alone. An unknown format throws instead of falling back to
// the default, so a misspelt name cannot produce bytes in another layout.
PixelFormat formatValue(const char* option, std::string_view value) {
    if (const std::optional<PixelFormat> format = FindPixelFormat(value))
        return *format;
    throw UsageError(std::string(option) + " needs a pixel format (see --help), not '" +
                     std::string(value) + "'");
}

// Splits at the first 'x': "320x240" gives 320 and 240, while "1x2x3" leaves "2x3" for the second
// side and fails the digit test. The same rules serve --size, --tiles and --test-pattern.
std::pair<int, int> sizeValue(const char* option, std::string_view value) {
    const size_t x = value.find('x');
    // The digit test comes before OptionValue so that signs, blanks and empty sides are reported
    // with the whole WIDTHxHEIGHT value, not as a bad number. OptionValue then gets the limits 1
    // and kMaxImageSide.
    const auto side = [&](std::string_view text) -> int {
        const std::string s(text);
        if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(c); }))
            throw UsageError(std::string(option) + " needs WIDTHxHEIGHT, not '" +
                             std::string(value) + "'");
        return OptionValue(option, s.c_str(), 1, kMaxImageSide);
    };
    // side("") throws, which is the purpose of this call. Without it npos + 1 would wrap to 0,
    // both substr calls would return the whole text, and "320" would be taken as 320x320.
    if (x == std::string_view::npos)
        side("");
    const std::pair<int, int> size(side(value.substr(0, x)), side(value.substr(x + 1)));
    // A limit on each side does not bound the area, so the product is tested too, in 64 bits to
    // keep it from overflowing int. An area equal to the limit passes. The message counts a
    // megapixel as 2^20 pixels.
    if (int64_t(size.first) * size.second > kMaxImagePixels)
        throw UsageError(std::string(option) + " " + std::string(value) + " is more than " +
                         std::to_string(kMaxImagePixels >> 20) + " megapixels");
    return size;
}

// Returns 0xRRGGBB with red in bits 16 to 23 and the top byte zero. Exactly six digits are
// required, so a "#" or "0x" prefix and the three-digit shorthand are refused.
uint32_t colourValue(std::string_view value) {
    uint32_t colour = 0;
    if (value.size() != 6 || !std::all_of(value.begin(), value.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        }))
        throw UsageError("--background needs six hexadecimal digits RRGGBB, not '" +
                         std::string(value) + "'");
    // Each digit moves the earlier ones up by four bits: for "1C", 1 becomes 16, and 'C' adds 'c'
    // - 'a' + 10 = 12, giving 28. The conversion relies on the hexadecimal test above, and the
    // length test keeps the result within 24 bits.
    for (char c : value)
        colour = colour << 4 | uint32_t(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
    return colour;
}

// Compares the last extension, dot included, after lowering its case, so the caller must pass
// lower case: "LOGO.BIN" matches ".bin". A file named just ".bin" has no extension by the rules of
// std::filesystem and does not match.
bool endsWith(const std::filesystem::path& path, std::string_view extension) {
    std::string text = PathText(path.extension());
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text == extension;
}

// Works in two passes: the loop stores and checks single values, then the code below it checks
// combinations, which is why --threshold may come before the -F it depends on. An empty result
// means CommonOption has dealt with the request and there is nothing left to do; bad usage throws
// UsageError.
std::optional<Options> parseOptions(int argc, char** argv) {
    enum {
        // Numbering starts above the range of a char, so options without a short form cannot
        // collide with 'F', 'o', 'v' or 'h', nor with the ':' and '?' that getopt_long returns for
        // errors.
        kThreshold = 256,
        kInvert,
        kDither,
        kLsbFirst,
        kBackground,
        kStrideAlign,
        kTiles,
        kName,
        kLvgl,
        kDecode,
        kSize,
        kPattern
    };
    static const option longOptions[] = {
        {"format", required_argument, nullptr, 'F'},
        {"output", required_argument, nullptr, 'o'},
        {"threshold", required_argument, nullptr, kThreshold},
        {"invert", no_argument, nullptr, kInvert},
        {"dither", required_argument, nullptr, kDither},
        {"lsb-first", no_argument, nullptr, kLsbFirst},
        {"background", required_argument, nullptr, kBackground},
        {"stride-align", required_argument, nullptr, kStrideAlign},
        {"tiles", required_argument, nullptr, kTiles},
        {"name", required_argument, nullptr, kName},
        {"lvgl", required_argument, nullptr, kLvgl},
        {"decode", required_argument, nullptr, kDecode},
        {"size", required_argument, nullptr, kSize},
        {"test-pattern", required_argument, nullptr, kPattern},
        {"verbose", no_argument, nullptr, 'v'},
        kHelpEntry,
        kVersionEntry,
        kEndEntry,
    };
    Options o;
    bool formatGiven = false, thresholdGiven = false, outputGiven = false, nameGiven = false;
    // The leading ':' makes getopt_long return ':' for a missing argument and print no message of
    // its own. That and '?' for an unknown option reach the default case.
    for (int c; (c = getopt_long(argc, argv, ":F:o:vh", longOptions, nullptr)) != -1;) {
        // optarg is null for options without an argument, and a string_view must not be built from
        // null. The cases that use optarg directly belong to options declared with
        // required_argument.
        const std::string_view value = optarg ? optarg : "";
        switch (c) {
        case 'F':
        case kDecode:
            // -F and --decode write the same field, so one flag covers both. It also refuses a
            // repeated -F, and it means the assignment to o.decode below runs at most once and
            // cannot undo an earlier one.
            if (formatGiven)
                throw UsageError("give the pixel format once, with -F or --decode");
            o.image.format = formatValue(c == 'F' ? "-F" : "--decode", value);
            o.decode = c == kDecode;
            formatGiven = true;
            break;
        case 'o':
            o.output = PathFromText(optarg);
            outputGiven = true;
            break;
        case kThreshold:
            o.image.pixels.threshold = OptionValue("--threshold", optarg, 0, 255);
            // The stored number cannot tell an explicit --threshold=128 from the default, so the
            // check after the loop needs this flag.
            thresholdGiven = true;
            break;
        case kInvert:
            o.image.pixels.invert = true;
            break;
        case kDither:
            if (value == "none")
                o.image.pixels.dither = Dither::None;
            else if (value == "floyd-steinberg")
                o.image.pixels.dither = Dither::FloydSteinberg;
            else if (value == "ordered")
                o.image.pixels.dither = Dither::Ordered;
            else
                throw UsageError("--dither must be none, floyd-steinberg or ordered, not '" +
                                 std::string(value) + "'");
            break;
        case kLsbFirst:
            o.image.pixels.lsbFirst = true;
            break;
        case kBackground:
            o.image.pixels.background = colourValue(value);
            break;
        case kStrideAlign:
            o.image.pixels.strideAlign = OptionValue("--stride-align", optarg, 1, 1024);
            break;
        case kTiles:
            std::tie(o.image.tileWidth, o.image.tileHeight) = sizeValue("--tiles", value);
            break;
        case kName:
            // A name the user gave is refused when unsuitable, whereas one derived from the
            // output's name is converted by CNameFrom further down.
            if (const std::string problem = NameProblem(optarg); !problem.empty())
                throw UsageError("--name: " + problem);
            o.image.name = optarg;
            nameGiven = true;
            break;
        case kLvgl:
            if (value != "8" && value != "9")
                throw UsageError("--lvgl must be 8 or 9, not '" + std::string(value) + "'");
            // The test above leaves a single '8' or '9', so this stores the number 8 or 9. The
            // checks below read zero as "no LVGL output".
            o.image.lvgl = value[0] - '0';
            break;
        case kSize:
            o.size = sizeValue("--size", value);
            break;
        case kPattern:
            o.size = sizeValue("--test-pattern", value);
            o.pattern = true;
            break;
        case 'v':
            o.verbose = true;
            break;
        default:
            // Returning here skips the checks below, so --help works without an input or -o.
            if (CommonOption(c, argv, kHelp))
                return std::nullopt;
        }
    }
    if (o.decode && o.pattern)
        throw UsageError("--decode and --test-pattern cannot go together");
    // --test-pattern fills o.size as well, so both modes have to be ruled out before a size can be
    // called stray.
    if (o.size && !o.decode && !o.pattern)
        throw UsageError("--size goes with --decode");
    // After the loop optind is the index of the first operand. This count must be checked before
    // argv[optind] is read below, and pattern mode leaves o.input empty.
    if (argc - optind != (o.pattern ? 0 : 1))
        throw UsageError(o.pattern ? "--test-pattern takes no input file"
                                   : "expected one input file");
    if (!outputGiven)
        throw UsageError("give the output with -o");
    if (!o.pattern)
        o.input = PathFromText(argv[optind]);
    if (thresholdGiven && !IsMono(o.image.format))
        throw UsageError("--threshold sets the bits of mono and mono-pages, not of " +
                         std::string(FormatInfo(o.image.format).name));
    if (o.decode) {
        if (o.image.lvgl)
            throw UsageError("--decode reads the pixel bytes of an LVGL image without --lvgl");
        if (o.image.pixels.dither != Dither::None)
            throw UsageError("--dither goes with encoding, not with --decode");
    } else {
        // When encoding, the output's extension alone picks the form: "logo.bin" gives raw bytes,
        // "logo.h" C source with the header flag, and "-" C source without it. Decoding skips this
        // block, so its output may have any extension.
        o.raw = endsWith(o.output, ".bin");
        if (!o.raw && o.output != "-" && !endsWith(o.output, ".c") && !endsWith(o.output, ".h"))
            throw UsageError("the output must end in .c or .h (C source) or .bin (raw bytes), "
                             "or be '-' (C source on standard output)");
        if (o.raw && o.image.lvgl)
            throw UsageError("--lvgl writes C source: name the output .c or .h");
        o.image.header = endsWith(o.output, ".h");
        // This waits until the loop has ended because -o may follow other options. "-" would give
        // no usable identifier, hence the fixed name.
        if (!nameGiven)
            o.image.name = CNameFrom(o.output == "-" ? "image" : PathText(o.output.stem()));
    }
    // Runs for both directions, and after the block above because the name and header flag are
    // complete only then.
    if (const std::string problem = OptionsProblem(o.image); !problem.empty())
        throw UsageError(problem);
    // A size known from the command line is tested before any file is opened, and a bad one counts
    // as wrong usage. A size that comes from a picture or from C source is tested later, in encode
    // or decode.
    if (o.size)
        if (const std::string problem = SizeProblem(o.size->first, o.size->second, o.image);
            !problem.empty())
            throw UsageError(problem);
    return o;
}

std::string displayName(const std::filesystem::path& path, const char* stream) {
    return path == "-" ? stream : PathText(path);
}

// Both routes apply kMaxInputBytes: ReadRegularFile is given the limit, while standard input has
// no length to ask for in advance and is counted as it arrives.
std::string readInput(const std::filesystem::path& path) {
    if (path != "-")
        return ReadRegularFile(path, kMaxInputBytes);
    InputFile in(path);
    std::string bytes;
    char buffer[65536];
    while (const size_t n = in.read(buffer, sizeof buffer)) {
        bytes.append(buffer, n);
        // The test follows the append, so memory exceeds the limit by at most one 64 KiB buffer
        // before the read is given up. Input of exactly the limit is accepted.
        if (bytes.size() > kMaxInputBytes)
            Fail("standard input: more than " + std::to_string(kMaxInputBytes >> 20) + " MiB");
    }
    return bytes;
}

// commit comes last, so an exception while writing leaves the function before the output is put in
// place.
void writeOutput(const std::filesystem::path& path, const std::string& bytes) {
    OutputFile out(path);
    out.write(bytes.data(), bytes.size());
    out.commit();
}

// The span borrows the string's storage, so the string must outlive it. In encode it views a
// temporary, which lasts until DecodeImage has returned.
std::span<const uint8_t> asBytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Settles whether the input is C source or raw bytes, then the picture's size, then demands an
// exact byte count before decoding. Trouble with the size is raised as UsageError, trouble with
// the data through Fail.
int decode(const Options& o) {
    const std::string input = displayName(o.input, "standard input");
    const std::string data = readInput(o.input);
    // Standard input has no extension, so its content is examined instead. For a named file the
    // extension decides alone: C source in a .txt file is taken as raw bytes.
    const bool source =
        o.input == "-" ? LooksLikeSource(data) : endsWith(o.input, ".c") || endsWith(o.input, ".h");
    std::vector<uint8_t> bytes;
    std::optional<std::pair<int, int>> size = o.size;
    if (source) {
        try {
            ArrayText text = ReadArrayText(data);
            bytes = std::move(text.bytes);
            // A --size on the command line wins over the one declared in the source. ReadArrayText
            // may find none, which leaves size empty for the check below.
            if (!size)
                size = text.size;
        } catch (const ArrayTextError& e) {
            Fail(input + ":" + std::to_string(e.line()) + ": " + e.what());
        }
    } else {
        bytes.assign(data.begin(), data.end());
    }
    if (!size)
        throw UsageError(input + ": give the picture's size with --size WxH");
    const auto [width, height] = *size;
    // A size declared by the source has not been checked yet; parseOptions saw just the one from
    // --size. It must pass before ImageBytes computes with it.
    if (const std::string problem = SizeProblem(width, height, o.image); !problem.empty())
        throw UsageError(problem);
    const size_t wanted = ImageBytes(width, height, o.image);
    // Too many bytes are refused as well as too few, because a surplus also shows that the size,
    // format, stride or tiling does not match the data.
    if (bytes.size() != wanted)
        Fail(input + ": holds " + std::to_string(bytes.size()) + " bytes; a " +
             std::to_string(width) + "x" + std::to_string(height) + " " +
             FormatInfo(o.image.format).name + " picture takes " + std::to_string(wanted));
    // The arguments are evaluated first, so the PNG is complete in memory before writeOutput opens
    // the file.
    writeOutput(o.output, EncodePng(DecodeImageBytes(bytes, width, height, o.image)));
    if (o.verbose)
        Report(displayName(o.output, "standard output") + ": " + std::to_string(width) + "x" +
               std::to_string(height) + " pixels from " + std::to_string(bytes.size()) +
               " bytes of " + input);
    return kSuccess;
}

// Gets a picture from the generator or the input file, turns it into display bytes and writes them
// raw or as C source. The size is tested again here because a decoded picture's dimensions were
// unknown to parseOptions.
int encode(const Options& o) {
    const std::string input =
        o.pattern ? "the test pattern" : displayName(o.input, "standard input");
    PixelImage image;
    // parseOptions sets pattern and size together, so the optional holds a value here.
    if (o.pattern)
        image = TestPattern(o.size->first, o.size->second);
    else
        image = DecodeImage(asBytes(readInput(o.input)), input);
    if (const std::string problem = SizeProblem(image.width, image.height, o.image);
        !problem.empty())
        Fail(input + ": " + problem);
    // Encoding finishes before OutputFile is created, so a failure in it cannot touch the output.
    const std::vector<uint8_t> bytes = EncodeImage(image, o.image);
    OutputFile out(o.output);
    // Raw bytes go out in one call. C source is passed on through the callback piece by piece,
    // which avoids holding the whole text, several characters for each byte, in memory.
    if (o.raw)
        out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    else
        WritePixelSource(bytes, image.width, image.height, o.image,
                         [&out](std::string_view text) { out.write(text.data(), text.size()); });
    // Both forms share this commit, and the summary follows it so that it reports an output
    // already in place.
    out.commit();
    if (o.verbose)
        Report(displayName(o.output, "standard output") + ": " + std::to_string(image.width) + "x" +
               std::to_string(image.height) + " pixels as " + FormatInfo(o.image.format).name +
               ", " + std::to_string(bytes.size()) + " bytes, from " + input);
    return kSuccess;
}

} // namespace

// Parsing finishes first, then the input and output paths are compared, then decode or encode does
// the work and its return value becomes the tool's status. Errors leave the lambda as exceptions
// for RunTool.
int main(int argc, char* argv[]) {
#ifdef __GLIBC__
    // The picture's buffers come from the heap and are used again once freed: fresh
    // pages from the system cost more than decoding into them.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
    return RunTool("img2c", argc, argv, [](int argc, char** argv) -> int {
        const std::optional<Options> options = parseOptions(argc, argv);
        if (!options)
            return kSuccess;
        // A test pattern has no input path to compare. For the other modes this must come before
        // the output is opened, since writing over the input would destroy it.
        if (!options->pattern)
            EnsureNotOwnInput(options->input, options->output);
        return options->decode ? decode(*options) : encode(*options);
    });
}
