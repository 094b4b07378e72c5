// hex2bin: converts an Intel HEX file into a flat binary image for build scripts.
// Unlike the window, every record goes to its own address.
#include "toolmain.h"

#include "common/base/bytefiles.h"
#include "flashimage/engine/addressimage.h"
#include "flashimage/engine/crc.h"
#include "flashimage/engine/filltally.h"
#include "flashimage/engine/hexlinereader.h"
#include "flashimage/engine/hexplacement.h"

#include <charconv>
#include <cstdio>
#include <getopt.h>
#include <optional>
#include <vector>

namespace {

constexpr uint64_t kMiB = uint64_t(1) << 20;

// The defaults named here are set elsewhere: fill 0 and the 1G limit in Options, the ".bin" name
// in parseOptions. A change to one needs a change to the other.
const char kHelp[] = R"(Usage: hex2bin [OPTION]... INPUT
Converts an Intel HEX file into a flat binary image. Every byte goes to its own
address; gaps are filled. INPUT "-" is standard input.

  -o, --output=FILE    write the image to FILE ("-": standard output); default
                       INPUT with the extension ".bin"
      --from-lowest    begin the image at the lowest data address instead of 0
      --fill=BYTE      fill gaps with BYTE (0..255, 0xFF); default 0
      --max-size=SIZE  refuse an image larger than SIZE bytes (K, M, G: KiB, MiB,
                       GiB); default 1G
      --range=START:END
                       keep the bytes from START up to but not including END; the
                       image begins at START
      --pad-to=END     fill the image up to END, so it always has a slot's size
      --crc=NAME@ADDR  write the CRC NAME of the image up to ADDR at ADDR
      --crc-range=START:END
                       the CRC covers START up to but not including END instead
      --crc-big-endian write the CRC with its highest byte first
      --crc-replace    let the CRC replace bytes that a record gives (a placeholder
                       the firmware reserves for it), with a warning; else an error
      --crc-list       print the CRCs --crc knows, with their parameters
      --crc-find=VALUE print each CRC whose value over the image (or --crc-range)
                       is VALUE in either byte order; none is exit 1
      --info           print the image's ranges of data and its start address
                       instead of writing it
      --strict         treat overlapping bytes, bytes outside --range and a missing
                       end-of-file record as errors
      --debug          print a line for every record
  -v, --verbose        print a summary of the records and the image
  -q, --quiet          print no summary (the default)
  -h, --help           print this help
      --version        print the version

Addresses and values are decimal or hexadecimal with "0x". Bytes that no record
gives are the fill, also under a CRC.

Exit status: 0 success, 1 bad data or a file error, 2 wrong usage. On a failure
no output is written or changed.
)";

// One past the highest 32-bit address. Exclusive ends may equal it, so that byte 0xFFFFFFFF can be
// in a range; begins stop at k4GiB - 1. It does not fit 32 bits, hence uint64_t.
constexpr uint64_t k4GiB = uint64_t(1) << 32;

// Filled by parseOptions, which also refuses combinations that do not go together; run and its
// helpers only read it and rely on those checks.
struct Options {
    std::filesystem::path input;
    std::filesystem::path output;
    bool fromLowest = false;
    uint8_t fill = 0;
    uint64_t maxSize = 1024 * kMiB;
    bool strict = false;
    bool debug = false;
    bool verbose = false;
    // Half open and not empty, as rangeOption ensures. Its begin is also the origin of the image,
    // which is why it excludes fromLowest.
    std::optional<AddressRange> range;
    std::optional<uint64_t> padTo;
    // Null means that no CRC is written, and then crcAddress has no meaning. The preset is
    // borrowed, not owned.
    const CrcPreset* crc = nullptr;
    uint64_t crcAddress = 0;
    // When unset, stampCrc covers the image from its begin up to crcAddress, and findCrc covers
    // the whole image.
    std::optional<AddressRange> crcRange;
    bool crcBigEndian = false;
    bool crcReplace = false;
    // Optional because 0 is a value one can look for: presence, not the number, selects the
    // search.
    std::optional<uint32_t> crcFind;
    bool info = false;
};

// Decimal, or hexadecimal after "0x", up to `max`.
uint64_t numberOption(const char* option, std::string_view text, uint64_t max) {
    // The size test keeps a bare "0x" decimal: parsing then stops at the "x" and the text is
    // refused. Setting bit 0x20 makes "X" equal "x".
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] | 0x20) == 'x';
    const std::string_view digits = hex ? text.substr(2) : text;
    uint64_t value = 0;
    // from_chars skips no spaces and takes no sign for an unsigned type, so " 5", "+5" and "-5"
    // fail.
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
    // Comparing `end` refuses trailing text such as "12z", of which from_chars would accept the
    // "12". A number too large for 64 bits arrives as an error code, a smaller one above the
    // option's own limit is caught by `max`.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        value > max)
        throw UsageError(std::string(option) + " needs a number from 0 to " + HexAddress(max) +
                         ", not '" + std::string(text) + "'");
    return value;
}

// Parses a half-open range: "0x100:0x200" is the 256 bytes 0x100 to 0x1FF. A second colon stays in
// the END part, where numberOption refuses it.
AddressRange rangeOption(const char* option, std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        throw UsageError(std::string(option) + " needs START:END, not '" + std::string(text) + "'");
    const AddressRange range{numberOption(option, text.substr(0, colon), k4GiB - 1),
                             numberOption(option, text.substr(colon + 1), k4GiB)};
    // An empty range is refused too, so users of the result can rely on at least one byte and on
    // END - START not wrapping.
    if (range.begin >= range.end)
        throw UsageError(std::string(option) + " needs START below END, not '" + std::string(text) +
                         "'");
    return range;
}

// Turns an unknown name into a usage error. The reference is to the preset that FindCrcPreset
// found, not to a copy, so parseOptions may keep its address.
const CrcPreset& crcPreset(std::string_view name) {
    const CrcPreset* preset = FindCrcPreset(name);
    if (!preset)
        throw UsageError("unknown CRC '" + std::string(name) + "' (--crc-list shows them)");
    return *preset;
}

// `width` is in bits and gives the number of digits: 0x1F at width 16 becomes "0x001F". Eight
// digits, the prefix and the terminator take 11 of the 16 bytes.
std::string hexValue(uint32_t value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", width / 4, value);
    return text;
}

void listCrcs() {
    std::string text;
    for (const CrcPreset& p : CrcPresets()) {
        char line[256];
        // The strings made by hexValue live until the end of this whole statement, so their
        // c_str() pointers stay valid during the call. Moving them into pointer variables
        // beforehand would leave those dangling.
        std::snprintf(line, sizeof line,
                      "%-18s width=%d poly=%s init=%s refin=%s refout=%s xorout=%s check=%s",
                      p.name, p.width, hexValue(p.poly, p.width).c_str(),
                      hexValue(p.init, p.width).c_str(), p.refin ? "true" : "false",
                      p.refout ? "true" : "false", hexValue(p.xorout, p.width).c_str(),
                      hexValue(p.check, p.width).c_str());
        text += line;
        text += " name=\"" + std::string(p.catalogue) + "\"";
        // These presets consume words instead of single bytes, so the check value above holds only
        // for the text that is added here.
        if (p.wordSize == 4)
            text += " fed 32-bit words read little-endian; check of \"" +
                    std::string(CrcCheckText(p)) + "\"";
        text += '\n';
    }
    WriteStandardOutput(text);
}

// Bytes, or KiB, MiB or GiB with a suffix; above 4 GiB no image can reach the limit.
uint64_t sizeOption(const std::string& text) {
    std::string_view digits = text;
    uint64_t unit = 1;
    // Clearing bit 0x20 makes "k" equal "K". It also changes digits, "1" (0x31) to 0x11 for
    // example, but never into one of the three letters, and `digits` keeps the original text.
    const char suffix = text.empty() ? '\0' : char(text.back() & ~0x20);
    if (suffix == 'K' || suffix == 'M' || suffix == 'G') {
        // "4M" gives the unit 1 << 20 and the result 4 * 1048576 = 4194304. A lone "M" leaves no
        // digits and is refused below.
        unit = uint64_t(1) << (suffix == 'K' ? 10 : suffix == 'M' ? 20 : 30);
        digits.remove_suffix(1);
    }
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Dividing the limit by the unit tests for overflow before the multiplication, which would
    // wrap silently: with G the largest accepted number is 17179869183. Zero is refused as no
    // usable limit.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        value == 0 || value > UINT64_MAX / unit)
        throw UsageError("--max-size needs a whole number of bytes from 1, or of K, M or G, not '" +
                         text + "'");
    return value * unit;
}

// Returns nothing when --help or --version was answered.
std::optional<Options> parseOptions(int argc, char** argv) {
    // Values from 256 up cannot collide with the characters that getopt_long returns for short
    // options, nor with its ":" and "?" for errors.
    enum {
        kFromLowest = 256,
        kFill,
        kMaxSize,
        kStrict,
        kDebug,
        kRange,
        kPadTo,
        kCrc,
        kCrcRange,
        kCrcBigEndian,
        kCrcReplace,
        kCrcList,
        kCrcFind,
        kInfo
    };
    static const option longOptions[] = {
        {"output", required_argument, nullptr, 'o'},
        {"from-lowest", no_argument, nullptr, kFromLowest},
        {"range", required_argument, nullptr, kRange},
        {"pad-to", required_argument, nullptr, kPadTo},
        {"crc", required_argument, nullptr, kCrc},
        {"crc-range", required_argument, nullptr, kCrcRange},
        {"crc-big-endian", no_argument, nullptr, kCrcBigEndian},
        {"crc-replace", no_argument, nullptr, kCrcReplace},
        {"crc-list", no_argument, nullptr, kCrcList},
        {"crc-find", required_argument, nullptr, kCrcFind},
        {"info", no_argument, nullptr, kInfo},
        {"fill", required_argument, nullptr, kFill},
        {"max-size", required_argument, nullptr, kMaxSize},
        {"strict", no_argument, nullptr, kStrict},
        {"debug", no_argument, nullptr, kDebug},
        {"verbose", no_argument, nullptr, 'v'},
        {"quiet", no_argument, nullptr, 'q'},
        kHelpEntry,
        kVersionEntry,
        kEndEntry,
    };
    Options options;
    // Remembers that -o was present, so that a name is derived only without it and the reporting
    // options can refuse it.
    bool outputGiven = false;
    // The leading ":" makes getopt_long print no message of its own and return ":" for a missing
    // argument. Options come in any order and the last of a repeated one wins, so checks between
    // options wait until after the loop.
    for (int c; (c = getopt_long(argc, argv, ":o:vqh", longOptions, nullptr)) != -1;) {
        switch (c) {
        case 'o':
            options.output = PathFromText(optarg);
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
        case kRange:
            options.range = rangeOption("--range", optarg);
            break;
        case kPadTo:
            options.padTo = numberOption("--pad-to", optarg, k4GiB);
            break;
        case kCrc: {
            const std::string_view value = optarg;
            const size_t at = value.find('@');
            if (at == std::string_view::npos)
                throw UsageError("--crc needs NAME@ADDR, not '" + std::string(value) + "'");
            // The preset comes first because its width limits the address: a 32-bit CRC may lie at
            // 0xFFFFFFFC at the highest, so that its end is still within 4 GiB and adding the
            // width never overflows.
            options.crc = &crcPreset(value.substr(0, at));
            options.crcAddress = numberOption("--crc", value.substr(at + 1),
                                              k4GiB - uint64_t(options.crc->width / 8));
            break;
        }
        case kCrcRange:
            options.crcRange = rangeOption("--crc-range", optarg);
            break;
        case kCrcBigEndian:
            options.crcBigEndian = true;
            break;
        case kCrcReplace:
            options.crcReplace = true;
            break;
        // Answered at once: no INPUT is needed, and options that follow are not looked at.
        case kCrcList:
            listCrcs();
            return std::nullopt;
        case kCrcFind:
            // The limit is 0xFFFFFFFF, so the cast loses nothing.
            options.crcFind = uint32_t(numberOption("--crc-find", optarg, k4GiB - 1));
            break;
        case kInfo:
            options.info = true;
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
        // Receives -h, --version and the ":" and "?" of getopt_long. A true result means that the
        // option was answered, and the tool then ends with success.
        default:
            if (CommonOption(c, argv, kHelp))
                return std::nullopt;
        }
    }
    // Has to come before argv[optind] is read below, which relies on there being exactly one
    // operand.
    Operands(argc, argv, 1, 1, "one INPUT file");
    // Tests whether crcFind is set, not its value, so --crc-find=0 counts as a report.
    const bool reports = options.info || options.crcFind;
    if (options.info && options.crcFind)
        throw UsageError("--info and --crc-find do not go together");
    if (reports && (outputGiven || options.padTo || options.crc))
        throw UsageError(std::string(options.info ? "--info" : "--crc-find") +
                         " writes no image: -o, --pad-to and --crc do not go with it");
    if (options.range && options.fromLowest)
        throw UsageError("--range and --from-lowest do not go together: the image begins at "
                         "START");
    if (options.crcRange && !options.crc && !options.crcFind)
        throw UsageError("--crc-range goes with --crc or --crc-find");
    if (options.crcBigEndian && !options.crc)
        throw UsageError("--crc-big-endian goes with --crc");
    if (options.crcReplace && !options.crc)
        throw UsageError("--crc-replace goes with --crc");
    // The usual overlap test for half-open ranges, since stamping would change bytes the CRC had
    // covered. With a 32-bit CRC at 0x100, the range 0:0x100 passes and 0:0x102 is refused. The
    // default range needs no test: it ends at the CRC.
    if (options.crc && options.crcRange &&
        options.crcRange->begin < options.crcAddress + options.crc->width / 8 &&
        options.crcAddress < options.crcRange->end)
        throw UsageError("--crc-range " + HexAddress(options.crcRange->begin) + ":" +
                         HexAddress(options.crcRange->end) + " holds the CRC's own bytes at " +
                         HexAddress(options.crcAddress));
    options.input = PathFromText(argv[optind]);
    // A report leaves the output path empty; run uses "-" in its place.
    if (!outputGiven && !reports)
        options.output = DerivedOutput(options.input, ".bin");
    return options;
}

void summary(const std::string& input, const std::string& output, const Placement& placed,
             uint64_t origin, uint64_t end) {
    const RecordCounts& c = placed.counts;
    Report(input + ": " + std::to_string(c.interpreted()) + " records: " + std::to_string(c.type0) +
           " data, " + std::to_string(c.type1) + " end of file, " + std::to_string(c.type2) +
           " segment base, " + std::to_string(c.type3) + " start segment address, " +
           std::to_string(c.type4) + " linear base, " + std::to_string(c.type5) +
           " start address; the address went back " + std::to_string(c.wentBack) +
           (c.wentBack == 1 ? " time" : " times"));
    const uint64_t size = end - origin;
    // An empty image has no last address: end - 1 would name a byte before its begin, or wrap when
    // both are 0.
    Report(output + ": " + std::to_string(size) + " bytes" +
           (size ? " from " + HexAddress(origin) + " to " + HexAddress(end - 1) : ""));
}

// --info only looks at where the bytes go.
class NoImage : public ByteTarget {
public:
    // The bytes are dropped, but the AddressImage in front still keeps its ranges, and those are
    // what printInfo prints.
    void writeAt(uint64_t, const char*, size_t) override {}
    void resize(uint64_t) override {}
};

std::string rangeText(const AddressRange& range) {
    return HexAddress(range.begin) + ":" + HexAddress(range.end);
}

// One line for what --range left out; an error under --strict.
void reportLeftOut(const Options& options, const std::string& name, const Placement& placed) {
    // The two sides are counted apart because they are reported apart; a side without bytes has no
    // lowest and highest address to show and is skipped below.
    const uint64_t count = placed.below.count + placed.above.count;
    if (count == 0)
        return;
    std::string text = std::to_string(count) + " bytes outside --range " +
                       rangeText(*options.range) + " left out:";
    const char* separator = " ";
    for (const auto& [side, left] : {std::pair{"below", placed.below}, {"above", placed.above}}) {
        if (left.count == 0)
            continue;
        text += separator + std::to_string(left.count) + " " + side + " (" +
                HexAddress(left.lowest) + "-" + HexAddress(left.highest) + ")";
        separator = ", ";
    }
    // Thrown before the output is committed. Without --strict the same text is only a warning and
    // the run goes on.
    if (options.strict)
        throw HexLineError(name + ": " + text);
    Report(name + ": warning: " + text);
}

// A file cut short at a line end still parses: only the missing end record shows it.
void reportNoEnd(const Options& options, const std::string& name, uint32_t lastLine) {
    const std::string text = name + ":" + std::to_string(lastLine) + ": ";
    const char* what = "the file ends without an end-of-file record; it may be cut short";
    if (options.strict)
        throw HexLineError(text + what);
    Report(text + "warning: " + what);
}

std::string mibText(uint64_t bytes) {
    return std::to_string(MiBRoundedUp(bytes)) + " MiB";
}

// Both addresses belong to the gap, unlike the END of an AddressRange.
std::string gapText(const FillGap& gap) {
    return "from " + HexAddress(gap.first) + " to " + HexAddress(gap.last);
}

// The fill between the data, once it adds up to more than kWideFill: its widest gaps
// by name, the rest counted.
std::string betweenText(const FillTally& between) {
    const std::vector<FillGap>& named = between.named();
    const uint64_t unnamed = between.unnamed();
    const char* gaps = unnamed == 1 ? " gap" : " gaps";
    // A single gap is the whole total, so it gets a sentence of its own without a list.
    if (named.size() == 1 && unnamed == 0)
        return "the image holds " + mibText(named[0].size()) + " of fill " + gapText(named[0]) +
               " between its data";
    std::string text = "the image holds " + mibText(between.total()) + " of fill ";
    if (named.empty())
        return text + "in " + std::to_string(unnamed) + gaps + " between its data";
    text += "between its data:";
    // The unnamed gaps count as one more part, which decides where " and " goes. Two named gaps
    // and three others give "A, B and 3 more gaps"; two named gaps alone give "A and B".
    const size_t parts = named.size() + (unnamed != 0);
    for (size_t i = 0; i < named.size(); ++i)
        text += (i == 0          ? " "
                 : i + 1 < parts ? ", "
                                 : " and ") +
                mibText(named[i].size()) + " " + gapText(named[i]);
    if (unnamed != 0)
        text += " and " + std::to_string(unnamed) + " more" + gaps;
    return text;
}

// A word on wide fill below the data, and on fill between its ranges that adds up
// to much; an image whose --range was chosen holds what it was asked to.
void reportWideFill(const std::string& name, const AddressImage& image, uint64_t origin) {
    // Walks the ranges, which must be in ascending order, and looks at the hole before each. With
    // origin 0 and data at 0x100-0x1FF and 0x400-0x4FF, 0-0xFF is fill below the data and
    // 0x200-0x3FF adds 512 bytes to `between`. Fill after the last range is not looked at.
    FillTally between;
    uint64_t gapBegin = origin;
    for (const AddressImage::Range& range : image.ranges()) {
        if (range.first > gapBegin) {
            const FillGap gap{gapBegin, range.first - 1};
            // gapBegin leaves the origin once a range is passed, so equality marks the hole below
            // all data. That one is judged alone, because a different option removes it.
            if (gapBegin != origin)
                between.add(gap);
            else if (gap.size() > kWideFill)
                Report(name + ": warning: the image begins with " + mibText(gap.size()) +
                       " of fill below the lowest address " + HexAddress(range.first) +
                       " (--from-lowest leaves it out)");
        }
        gapBegin = range.last + 1;
    }
    if (between.total() > kWideFill)
        Report(name + ": warning: " + betweenText(between) + " (--range keeps one part)");
}

void printInfo(const AddressImage& image, const Placement& placed) {
    std::string text;
    char line[64];
    for (const AddressImage::Range& range : image.ranges()) {
        // The end is inclusive, hence the + 1 in the size. Even full 64-bit values need at most 60
        // of the 64 bytes in `line`.
        std::snprintf(line, sizeof line, "0x%08llX-0x%08llX %llu\n",
                      static_cast<unsigned long long>(range.first),
                      static_cast<unsigned long long>(range.last),
                      static_cast<unsigned long long>(range.last - range.first + 1));
        text += line;
    }
    if (placed.linearStart) {
        std::snprintf(line, sizeof line, "entry 0x%08X\n", *placed.linearStart);
        text += line;
    }
    if (placed.segmentStart) {
        // The high half is the segment and the low half the offset: 0x12340010 prints as "entry
        // 1234:0010". A file that gives both kinds of start address gets both lines.
        std::snprintf(line, sizeof line, "entry %04X:%04X\n", *placed.segmentStart >> 16,
                      *placed.segmentStart & 0xFFFF);
        text += line;
    }
    WriteStandardOutput(text);
}

// Reverses only the bytes the CRC has: 0x1234 at width 16 gives 0x3412, not 0x34120000. At width 8
// the value stays as it is.
uint32_t byteSwapped(uint32_t value, int width) {
    uint32_t swapped = 0;
    for (int i = 0; i < width / 8; ++i, value >>= 8)
        swapped = swapped << 8 | (value & 0xFF);
    return swapped;
}

// A CRC covers no bytes below the image: no record gave them, and none is the fill.
void ensureInImage(const std::string& name, const AddressRange& range, uint64_t origin) {
    if (range.begin < origin)
        Fail(name + ": the CRC range " + rangeText(range) + " begins below the image at " +
             HexAddress(origin));
}

// Computes every preset over the same range and collects the matches, so that standard output gets
// all of them in one write or, without a match, nothing.
int findCrc(const Options& options, const std::string& name, const MemoryTarget& image,
            uint64_t origin, const AddressRange& range) {
    ensureInImage(name, range, origin);
    std::string text;
    for (const CrcPreset& preset : CrcPresets()) {
        const std::optional<uint32_t> value =
            ImageCrc(preset, image.bytes, origin, range.begin, range.end, options.fill);
        // No value means that this preset cannot cover the range, such as one that takes whole
        // words over an odd length. The others can still match, so it is skipped here, while
        // stampCrc fails.
        if (!value)
            continue;
        // The plain order is tested first, so a value that reads the same both ways is listed
        // once. A reversed match still prints the CRC's own value: looking for 0x3412 can print
        // "0x1234 reversed".
        if (*value == *options.crcFind)
            text += std::string(preset.name) + " " + hexValue(*value, preset.width) + "\n";
        else if (byteSwapped(*value, preset.width) == *options.crcFind)
            text += std::string(preset.name) + " " + hexValue(*value, preset.width) + " reversed\n";
    }
    if (text.empty()) {
        Report(name + ": no CRC gives " + HexAddress(*options.crcFind) + " over " +
               rangeText(range) + " in either byte order");
        return kFailure;
    }
    WriteStandardOutput(text);
    return kSuccess;
}

// A CRC stamped over data would hide a typo in its address (it lands on a vector, say),
// so only a placeholder the user names as such is replaced.
void checkCrcPlace(const Options& options, const std::string& name,
                   const std::optional<RecordBytes>& data) {
    // Empty when no record gave a byte where the CRC goes; the CRC then only covers fill.
    if (!data)
        return;
    const std::string text = name + ":" + std::to_string(data->lineNumber) + ": ";
    const std::string what = "the CRC at " + HexAddress(options.crcAddress) +
                             (options.crcReplace ? " replaces" : " would replace") +
                             " data bytes " + HexAddress(data->first) + "-" +
                             HexAddress(data->last) + " of this record";
    if (!options.crcReplace)
        Fail(text + what + " (--crc-replace allows it)");
    Report(text + "warning: " + what);
}

// Writes the CRC into the image at its address. The image is read back from the output,
// where it lies whole, in the page cache: no second copy of it is held.
void stampCrc(const Options& options, const std::string& name, OutputFile& image, uint64_t origin,
              const std::optional<RecordBytes>& replaced) {
    const CrcPreset& preset = *options.crc;
    // Without --crc-range the CRC covers everything in front of it, from the first byte of the
    // image.
    const AddressRange range = options.crcRange.value_or(AddressRange{origin, options.crcAddress});
    ensureInImage(name, range, origin);
    // Happens when the CRC sits at the very begin of the image and no range was given.
    if (range.begin >= range.end)
        Fail(name + ": no bytes before the CRC at " + HexAddress(options.crcAddress) +
             " to check; give --crc-range");
    // Reads into the caller's buffer and returns a view of it, cut to the number of bytes that
    // readAt delivered. The view is valid only as long as that buffer.
    const ImageReader reader = [&image](uint64_t offset, size_t size, uint8_t* buffer) {
        return std::span<const uint8_t>(
            buffer, image.readAt(offset, reinterpret_cast<char*>(buffer), size));
    };
    const std::optional<uint32_t> value =
        ImageCrc(preset, reader, origin, range.begin, range.end, options.fill);
    if (!value)
        Fail(name + ": " + preset.name + " takes whole 32-bit words, and " + rangeText(range) +
             " holds " + std::to_string(range.end - range.begin) + " bytes");
    // Comes after the value is known, so the warning about replaced bytes appears only for a CRC
    // that can be computed.
    checkCrcPlace(options, name, replaced);
    const int size = preset.width / 8;
    char stamp[4];
    for (int i = 0; i < size; ++i) {
        // The lowest byte goes first unless --crc-big-endian turns the order: 0x1234 is stored as
        // 34 12, or as 12 34 with it.
        const int shift = 8 * (options.crcBigEndian ? size - 1 - i : i);
        stamp[i] = char(*value >> shift);
    }
    // Goes straight to the output, past the AddressImage, so the image must already be finished.
    // run has extended it over these bytes, and offsets count from the origin.
    image.writeAt(options.crcAddress - origin, stamp, size_t(size));
}

// Places the records, settles where the image ends, fills it up to there, and then reports on it
// or stamps and commits it. Each check that can fail stands before the commit.
int run(const Options& options) {
    InputFile input(options.input);
    // A lower record makes --from-lowest read the input again.
    if (options.fromLowest)
        input.spool();
    // Optional so that a second pass can put a new reader in its place, one that starts again at
    // the first line.
    std::optional<HexLineReader> lines(input);
    lines->readFirstBlock(); // a file that cannot be read leaves no image
    // --info and --crc-find print to standard output.
    const bool writesImage = !options.info && !options.crcFind;
    // Checked before the output is opened below, so that an input named as its own output is still
    // untouched.
    EnsureNotOwnInput(options.input, writesImage ? options.output : "-");
    std::optional<OutputFile> output;
    if (writesImage)
        output.emplace(options.output);
    NoImage noImage;
    MemoryTarget memory;
    ByteTarget* target = &memory;
    if (options.info)
        target = &noImage;
    else if (!options.crcFind)
        target = &*output;

    PlacementOptions placement;
    if (options.debug)
        placement.debug = Report;
    placement.strict = options.strict;
    // --info stores no bytes, so a size limit would only keep it from listing distant ranges.
    placement.maxSize = options.info ? UINT64_MAX : options.maxSize;
    placement.warn = Report;
    placement.prediction = Prediction::Best;
    placement.keep = options.range;
    // Makes the placement tell which record bytes fall where the CRC goes; they come back in
    // reservedData and reach checkCrcPlace through stampCrc.
    if (options.crc)
        placement.reserved =
            AddressRange{options.crcAddress, options.crcAddress + uint64_t(options.crc->width / 8)};

    // From the lowest address: in most files that is the first record's, so the image
    // begins there at once. A record that lies lower is rare: then the lowest is looked
    // up and the image built again, quiet for the lines already reported.
    std::optional<uint64_t> origin;
    if (!options.fromLowest)
        origin = options.range ? options.range->begin : 0;
    const std::string& name = input.name();
    // Goes round again only after a record below a provisional origin; the next pass starts from
    // the lowest address of the whole file.
    for (;;) {
        // --info lists every range, however many.
        AddressImage image(*target, origin, options.fill,
                           options.info ? SIZE_MAX : AddressImage::kMaxRanges);
        const Placement placed = PlaceHexRecords(*lines, name, image, placement);
        if (placed.belowOrigin != 0) {
            placement.reportedThrough = placed.belowOrigin;
            // The input is read twice more, once to find the lowest address and once to place the
            // records, so each read needs a rewind and a new reader.
            input.rewind();
            origin = LowestDataAddress(lines.emplace(input), Prediction::Best);
            input.rewind();
            lines.emplace(input);
            // The first pass stored bytes at offsets that are now wrong. If it began at 0x8000 and
            // the lowest is 0x4000, what lay at offset 0 belongs at 0x4000; without this the old
            // bytes could remain in gaps.
            target->resize(0);
            continue;
        }
        // Like the peers: a file of records without a single data byte is no image.
        if (placed.counts.type0 == 0)
            throw HexLineError(name + ": no data records");
        if (placed.counts.type1 == 0)
            reportNoEnd(options, name, lines->lineNumber());
        if (options.range) {
            reportLeftOut(options, name, placed);
            // The end is exclusive, so it is above 0 as soon as one byte was kept.
            if (placed.end == 0)
                throw HexLineError(name + ": no data inside --range " + rangeText(*options.range));
        }
        if (options.info) {
            printInfo(image, placed);
            return kSuccess;
        }

        const uint64_t begin = origin.value_or(placed.lowest);
        // The end is never below the begin, so that end - begin cannot wrap when records hold no
        // bytes.
        uint64_t end = std::max(placed.end, begin);
        if (options.crc) {
            if (options.crcAddress < begin)
                Fail(name + ": the CRC at " + HexAddress(options.crcAddress) +
                     " lies below the image, which begins at " + HexAddress(begin));
            // Done before --pad-to is checked, so that the CRC has to fit as well: a 32-bit CRC at
            // 0x1FFE ends at 0x2002 and fails with --pad-to=0x2000.
            end = std::max(end, options.crcAddress + uint64_t(options.crc->width / 8));
        }
        if (options.padTo) {
            if (end > *options.padTo)
                Fail(name + ": the image already reaches up to " + HexAddress(end) +
                     ", past --pad-to " + HexAddress(*options.padTo));
            end = *options.padTo;
        }
        // The placement has had this limit for the records alone; a distant CRC address or
        // --pad-to can still push the image past it, and this stops that before any fill is
        // written.
        if (end - begin > options.maxSize)
            Fail(name + ": the image from " + HexAddress(begin) + " to " + HexAddress(end - 1) +
                 " would be " + std::to_string(end - begin) + " bytes, above the limit of " +
                 std::to_string(options.maxSize) + " (--max-size)");
        // Extended and finished before findCrc or stampCrc reads the image, so both see it at full
        // length with its fill.
        image.extendTo(end);
        image.finish();
        if (options.crcFind)
            return findCrc(options, name, memory, begin,
                           options.crcRange.value_or(AddressRange{begin, end}));
        if (options.crc)
            stampCrc(options, name, *output, begin, placed.reservedData);
        if (!options.range)
            reportWideFill(name, image, begin);
        // Last of the steps that matter: an error thrown earlier leaves the output uncommitted.
        // The summary follows, so it speaks only of an image that was written.
        output->commit();
        if (options.verbose)
            summary(name, output->name(), placed, begin, end);
        return kSuccess;
    }
}

} // namespace

// Errors thrown while parsing or running are left to RunTool. Empty options mean that a request
// such as --help was answered, which is a success.
int main(int argc, char* argv[]) {
    return RunTool("hex2bin", argc, argv, [](int argc, char** argv) {
        const std::optional<Options> options = parseOptions(argc, argv);
        return options ? run(*options) : kSuccess;
    });
}
