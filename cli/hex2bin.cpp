// hex2bin: converts an Intel HEX file into a flat binary image for build scripts.
// Unlike the window, every record goes to its own address.
#include "toolmain.h"

#include "common/bytefiles.h"
#include "flashimage/core/addressimage.h"
#include "flashimage/core/hexlinereader.h"
#include "flashimage/core/hexplacement.h"

#include <charconv>
#include <getopt.h>
#include <optional>

namespace {

constexpr uint64_t kMiB = uint64_t(1) << 20;
// More fill than this below the data is worth a word: the image was likely meant to
// begin at the data.
constexpr uint64_t kFillWarning = 16 * kMiB;

const char kHelp[] = R"(Usage: hex2bin [OPTION]... INPUT
Converts an Intel HEX file into a flat binary image. Every byte goes to its own
address; gaps are filled. INPUT "-" is standard input.

  -o, --output=FILE    write the image to FILE ("-": standard output); default
                       INPUT with the extension ".bin"
      --from-lowest    begin the image at the lowest data address instead of 0
      --fill=BYTE      fill gaps with BYTE (0..255, 0xFF); default 0
      --max-size=SIZE  refuse an image larger than SIZE bytes (K, M, G: KiB, MiB,
                       GiB); default 1G
      --strict         treat overlapping bytes as an error
      --debug          print a line for every record
  -v, --verbose        print a summary of the records and the image
  -q, --quiet          print no summary (the default)
  -h, --help           print this help
      --version        print the version

Exit status: 0 success, 1 bad data or a file error, 2 wrong usage. On a failure
no output is written or changed.
)";

struct Options {
    std::filesystem::path input;
    std::filesystem::path output;
    bool fromLowest = false;
    uint8_t fill = 0;
    uint64_t maxSize = 1024 * kMiB;
    bool strict = false;
    bool debug = false;
    bool verbose = false;
};

// Bytes, or KiB, MiB or GiB with a suffix; above 4 GiB no image can reach the limit.
uint64_t sizeOption(const std::string& text) {
    std::string_view digits = text;
    uint64_t unit = 1;
    const char suffix = text.empty() ? '\0' : char(text.back() & ~0x20);
    if (suffix == 'K' || suffix == 'M' || suffix == 'G') {
        unit = uint64_t(1) << (suffix == 'K' ? 10 : suffix == 'M' ? 20 : 30);
        digits.remove_suffix(1);
    }
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        value == 0 || value > UINT64_MAX / unit)
        throw UsageError("--max-size needs a whole number of bytes from 1, or of K, M or G, not '" +
                         text + "'");
    return value * unit;
}

// Returns nothing when --help or --version was answered.
std::optional<Options> parseOptions(int argc, char** argv) {
    enum { kFromLowest = 256, kFill, kMaxSize, kStrict, kDebug, kVersion };
    static const option longOptions[] = {
        {"output", required_argument, nullptr, 'o'},
        {"from-lowest", no_argument, nullptr, kFromLowest},
        {"fill", required_argument, nullptr, kFill},
        {"max-size", required_argument, nullptr, kMaxSize},
        {"strict", no_argument, nullptr, kStrict},
        {"debug", no_argument, nullptr, kDebug},
        {"verbose", no_argument, nullptr, 'v'},
        {"quiet", no_argument, nullptr, 'q'},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, kVersion},
        {nullptr, 0, nullptr, 0},
    };
    Options options;
    bool outputGiven = false;
    for (int c; (c = getopt_long(argc, argv, ":o:vqh", longOptions, nullptr)) != -1;) {
        switch (c) {
        case 'o':
            options.output = optarg;
            outputGiven = true;
            break;
        case kFromLowest:
            options.fromLowest = true;
            break;
        case kFill:
            options.fill = uint8_t(OptionValue("--fill", optarg, 0, 255));
            break;
        case kMaxSize:
            options.maxSize = sizeOption(optarg);
            break;
        case kStrict:
            options.strict = true;
            break;
        case kDebug:
            options.debug = true;
            break;
        case 'v':
            options.verbose = true;
            break;
        case 'q':
            options.verbose = false;
            break;
        case 'h':
            WriteStandardOutput(kHelp);
            return std::nullopt;
        case kVersion:
            WriteStandardOutput("hex2bin " TARVIK_VERSION "\n");
            return std::nullopt;
        default:
            BadOption(c, argv);
        }
    }
    if (argc - optind != 1)
        throw UsageError("expected one INPUT file");
    options.input = argv[optind];
    if (!outputGiven)
        options.output = DerivedOutput(options.input, ".bin");
    return options;
}

void summary(const std::string& input, const std::string& output, const Placement& placed,
             uint64_t origin) {
    const RecordCounts& c = placed.counts;
    Report(input + ": " + std::to_string(c.interpreted()) + " records: " + std::to_string(c.type0) +
           " data, " + std::to_string(c.type1) + " end of file, " + std::to_string(c.type2) +
           " segment base, " + std::to_string(c.type3) + " start segment address, " +
           std::to_string(c.type4) + " linear base, " + std::to_string(c.type5) +
           " start address; the address went back " + std::to_string(c.wentBack) + " times");
    const uint64_t size = placed.end > origin ? placed.end - origin : 0;
    Report(output + ": " + std::to_string(size) + " bytes" +
           (size ? " from " + HexAddress(origin) + " to " + HexAddress(placed.end - 1) : ""));
}

int run(const Options& options) {
    InputFile input(options.input);
    // A lower record makes --from-lowest read the input again.
    if (options.fromLowest)
        input.spool();
    std::optional<HexLineReader> lines(input);
    lines->readFirstBlock(); // a file that cannot be read leaves no image
    EnsureNotOwnInput(options.input, options.output);
    OutputFile output(options.output);

    PlacementOptions placement;
    if (options.debug)
        placement.debug = Report;
    placement.strict = options.strict;
    placement.maxSize = options.maxSize;
    placement.warn = Report;
    placement.prediction = Prediction::Best;

    // From the lowest address: in most files that is the first record's, so the image
    // begins there at once. A record that lies lower is rare: then the lowest is looked
    // up and the image built again, quiet for the lines already reported.
    std::optional<uint64_t> origin;
    if (!options.fromLowest)
        origin = 0;
    for (;;) {
        AddressImage image(output, origin, options.fill);
        const Placement placed = PlaceHexRecords(*lines, input.name(), image, placement);
        if (placed.belowOrigin != 0) {
            placement.reportedThrough = placed.belowOrigin;
            input.rewind();
            origin = LowestDataAddress(lines.emplace(input), Prediction::Best);
            input.rewind();
            lines.emplace(input);
            output.resize(0);
            continue;
        }
        // Like the peers: a file of records without a single data byte is no image.
        if (placed.counts.type0 == 0)
            throw HexLineError(input.name() + ": no data records");
        image.finish();
        const uint64_t begin = options.fromLowest ? placed.lowest : 0;
        if (!options.fromLowest && placed.lowest > kFillWarning)
            Report(input.name() + ": warning: the image begins with " +
                   std::to_string(placed.lowest / kMiB) + " MiB of fill below the lowest address " +
                   HexAddress(placed.lowest) + " (--from-lowest leaves it out)");
        output.commit();
        if (options.verbose)
            summary(input.name(), output.name(), placed, begin);
        return kSuccess;
    }
}

} // namespace

int main(int argc, char* argv[]) {
    return RunTool("hex2bin", argc, argv, [](int argc, char** argv) {
        const std::optional<Options> options = parseOptions(argc, argv);
        return options ? run(*options) : kSuccess;
    });
}
