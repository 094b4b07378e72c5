// hex2bin: converts an Intel HEX file into a flat binary image for build scripts.
// Unlike the window, every record goes to its own address.
#include "toolmain.h"

#include "common/base/bytefiles.h"
#include "flashimage/engine/crc.h"
#include "flashimage/engine/hexplacement.h"
#include "flashimage/formats/hexstream.h"
#include "flashimage/formats/imagesteps.h"
#include "flashimage/formats/imagewriters.h"
#include "flashimage/formats/placement.h"
#include "flashimage/formats/regions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <getopt.h>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr uint64_t kMiB = uint64_t(1) << 20;

const char kHelp[] = R"(Usage: hex2bin [OPTION]... INPUT... [-o OUTPUT]
Converts firmware images: Intel HEX, S-record, TI-TXT and ELF files (each known
by its content) and raw binaries are merged into one image, written as a flat
binary (the default), Intel HEX, S-record or UF2. Every byte goes to its own
address; gaps in a binary are filled. INPUT "-" is standard input.

  -o, --output=FILE    write the image to FILE ("-": standard output); default
                       INPUT with the extension of the format (".bin" for a
                       binary); needed with several inputs
  -O, --output-format=FORMAT
                       binary, ihex, srec or uf2; without it an output ending in
                       .hex or .ihex is Intel HEX, .srec, .s19, .s28, .s37 or .mot
                       S-record, .uf2 UF2, anything else a binary
      --binary-at ADDR FILE
                       read FILE as raw bytes placed from ADDR on (one input)
      --overlap=RULE   where two inputs give the same address: identical (fine
                       where the bytes are equal) or last (the later input wins,
                       with a warning); else an error naming both files
      --from-lowest    begin a binary at the lowest data address instead of 0
      --fill=BYTE      fill gaps with BYTE (0..255, 0xFF); default 0
      --max-size=SIZE  refuse a binary larger than SIZE bytes (K, M, G: KiB, MiB,
                       GiB); default 1G
      --range=START:END
                       keep the bytes from START up to but not including END; a
                       binary begins at START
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
      --regions=FILE   the memory regions of a linker script's MEMORY block or of
                       "NAME ORIGIN LENGTH" lines: each region holding data goes to
                       its own file, -o naming it with %s for the region's name; a
                       byte outside every region is an error
      --pad-regions    fill each region's file up to the region's end
      --record-size=N  data bytes in each Intel HEX or S-record record (1..255);
                       default 16
      --srec-type=1|2|3
                       S1, S2 or S3 records; default the smallest that holds the
                       highest address and the entry
      --uf2-family=NAME|ID
                       the board family of UF2 output (needed): rp2040,
                       rp2350-arm-s, rp2350-riscv, rp2350-arm-ns, samd21, samd51,
                       nrf52840, stm32f1, stm32f4, esp32s2, esp32s3, esp32c3, or
                       a number
      --dfu-suffix=VID:PID[:BCD]
                       end a binary with the 16-byte DFU suffix (IDs in hex; the
                       device's release BCD defaults to ffff)
      --info           print the image's ranges of data (with several inputs, the
                       inputs that gave each; with --regions, its region and how
                       full each region is) and its start address instead of
                       writing it
      --strict         treat overlapping bytes inside a file, bytes outside
                       --range and a missing end record as errors
      --debug          print a line for every record
  -v, --verbose        print a summary of the records and the image
  -q, --quiet          print no summary (the default)
  -h, --help           print this help
      --version        print the version

Addresses and values are decimal or hexadecimal with "0x". Bytes that no record
gives are the fill, also under a CRC. An ELF file gives the bytes of its
loadable segments at their load (physical) addresses and its entry address.

Examples: a bootloader and an application in one HEX file; an ELF file split by
its linker script's MEMORY block; a UF2 file for an RP2040's USB drive:
  hex2bin boot.hex app.hex -o release.hex
  hex2bin --regions app.ld app.elf -o out/app-%s.bin
  hex2bin --uf2-family rp2040 blink.elf -o blink.uf2

Exit status: 0 success, 1 bad data or a file error, 2 wrong usage. On a failure
no output is written or changed.
)";

constexpr uint64_t k4GiB = uint64_t(1) << 32;

enum class OutputFormat { Binary, IntelHex, SRecord, Uf2 };

struct Input {
    std::filesystem::path path;
    std::optional<uint64_t> binaryAt; // a raw binary placed there
};

struct DfuIds {
    uint16_t vendor;
    uint16_t product;
    uint16_t device;
};

struct Options {
    std::filesystem::path input; // the first of the inputs
    std::vector<Input> inputs;
    std::filesystem::path output;
    bool fromLowest = false;
    uint8_t fill = 0;
    uint64_t maxSize = 1024 * kMiB;
    bool strict = false;
    bool debug = false;
    bool verbose = false;
    std::optional<AddressRange> range;
    std::optional<uint64_t> padTo;
    const CrcPreset* crc = nullptr;
    uint64_t crcAddress = 0;
    std::optional<AddressRange> crcRange;
    bool crcBigEndian = false;
    bool crcReplace = false;
    std::optional<uint32_t> crcFind;
    bool info = false;
    OutputFormat format = OutputFormat::Binary;
    int recordSize = 16;
    int srecType = 0; // the smallest that holds the image
    std::optional<uint32_t> uf2Family;
    std::optional<DfuIds> dfu;
    OverlapRule overlap = OverlapRule::Refuse;
    std::optional<std::filesystem::path> regions;
    bool padRegions = false;
};

// Decimal, or hexadecimal after "0x", up to `max`.
uint64_t numberOption(const char* option, std::string_view text, uint64_t max) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] | 0x20) == 'x';
    const std::string_view digits = hex ? text.substr(2) : text;
    uint64_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        value > max)
        throw UsageError(std::string(option) + " needs a number from 0 to " + HexAddress(max) +
                         ", not '" + std::string(text) + "'");
    return value;
}

AddressRange rangeOption(const char* option, std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        throw UsageError(std::string(option) + " needs START:END, not '" + std::string(text) + "'");
    const AddressRange range{numberOption(option, text.substr(0, colon), k4GiB - 1),
                             numberOption(option, text.substr(colon + 1), k4GiB)};
    if (range.begin >= range.end)
        throw UsageError(std::string(option) + " needs START below END, not '" + std::string(text) +
                         "'");
    return range;
}

const CrcPreset& crcPreset(std::string_view name) {
    const CrcPreset* preset = FindCrcPreset(name);
    if (!preset)
        throw UsageError("unknown CRC '" + std::string(name) + "' (--crc-list shows them)");
    return *preset;
}

void listCrcs() {
    std::string text;
    for (const CrcPreset& p : CrcPresets()) {
        char line[256];
        std::snprintf(line, sizeof line,
                      "%-18s width=%d poly=%s init=%s refin=%s refout=%s xorout=%s check=%s",
                      p.name, p.width, CrcValueText(p.poly, p.width).c_str(),
                      CrcValueText(p.init, p.width).c_str(), p.refin ? "true" : "false",
                      p.refout ? "true" : "false", CrcValueText(p.xorout, p.width).c_str(),
                      CrcValueText(p.check, p.width).c_str());
        text += line;
        text += " name=\"" + std::string(p.catalogue) + "\"";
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

// The extension each output format's default name gets, in OutputFormat's order.
const char* const kExtensions[] = {".bin", ".hex", ".srec", ".uf2"};

OutputFormat formatOption(std::string_view text) {
    static const std::pair<const char*, OutputFormat> names[] = {{"binary", OutputFormat::Binary},
                                                                 {"ihex", OutputFormat::IntelHex},
                                                                 {"srec", OutputFormat::SRecord},
                                                                 {"uf2", OutputFormat::Uf2}};
    for (const auto& [name, format] : names)
        if (text == name)
            return format;
    throw UsageError("-O needs binary, ihex, srec or uf2, not '" + std::string(text) + "'");
}

// Without -O, the output's extension names the format.
OutputFormat formatOfName(const std::filesystem::path& output) {
    std::string extension = output.extension().string();
    for (char& c : extension)
        c = char(std::tolower(uint8_t(c)));
    if (extension == ".hex" || extension == ".ihex")
        return OutputFormat::IntelHex;
    for (const char* name : {".srec", ".s19", ".s28", ".s37", ".mot"})
        if (extension == name)
            return OutputFormat::SRecord;
    if (extension == ".uf2")
        return OutputFormat::Uf2;
    return OutputFormat::Binary;
}

uint32_t uf2FamilyOption(std::string_view text) {
    for (const Uf2Family& family : Uf2Families())
        if (text == family.name)
            return family.id;
    if (text.substr(0, 2) == "0x" || (!text.empty() && std::isdigit(uint8_t(text[0]))))
        return uint32_t(numberOption("--uf2-family", text, UINT32_MAX));
    std::string names;
    for (const Uf2Family& family : Uf2Families())
        names += std::string(names.empty() ? "" : ", ") + family.name;
    throw UsageError("--uf2-family needs one of " + names + " or a number, not '" +
                     std::string(text) + "'");
}

DfuIds dfuOption(std::string_view text) {
    const std::string usage =
        "--dfu-suffix needs VID:PID[:BCD] in hex, not '" + std::string(text) + "'";
    std::vector<uint16_t> parts;
    for (size_t at = 0;;) {
        const size_t colon = std::min(text.find(':', at), text.size());
        std::string_view part = text.substr(at, colon - at);
        if (part.substr(0, 2) == "0x") // USB IDs are hex, with or without 0x
            part.remove_prefix(2);
        uint16_t value = 0;
        const auto [end, error] =
            std::from_chars(part.data(), part.data() + part.size(), value, 16);
        if (part.empty() || error != std::errc() || end != part.data() + part.size())
            throw UsageError(usage);
        parts.push_back(value);
        if (colon == text.size())
            break;
        at = colon + 1;
    }
    if (parts.size() < 2 || parts.size() > 3)
        throw UsageError(usage);
    return {parts[0], parts[1], parts.size() == 3 ? parts[2] : uint16_t(0xFFFF)};
}

OverlapRule overlapOption(std::string_view text) {
    if (text == "identical")
        return OverlapRule::Identical;
    if (text == "last")
        return OverlapRule::Last;
    throw UsageError("--overlap needs identical or last, not '" + std::string(text) + "'");
}

// Options that only one output format takes.
void checkFormatOptions(const Options& options, bool recordSizeGiven) {
    const OutputFormat f = options.format;
    if (f == OutputFormat::Uf2 && !options.uf2Family && !options.info && !options.crcFind)
        throw UsageError("UF2 output needs --uf2-family NAME|ID");
    if (options.uf2Family && f != OutputFormat::Uf2)
        throw UsageError("--uf2-family goes with UF2 output");
    if (options.dfu && f != OutputFormat::Binary)
        throw UsageError("--dfu-suffix goes with binary output");
    if (recordSizeGiven && f != OutputFormat::IntelHex && f != OutputFormat::SRecord)
        throw UsageError("--record-size goes with Intel HEX or S-record output");
    if (options.srecType && f != OutputFormat::SRecord)
        throw UsageError("--srec-type goes with S-record output");
    if (options.padRegions && !options.regions)
        throw UsageError("--pad-regions goes with --regions");
    if (options.regions && (options.crc || options.padTo || options.dfu || options.crcFind))
        throw UsageError("--regions writes a file for each region: --crc, --crc-find, --pad-to "
                         "and --dfu-suffix do not go with it");
}

// Returns nothing when --help or --version was answered.
std::optional<Options> parseOptions(int argc, char** argv) {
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
        kInfo,
        kBinaryAt,
        kRecordSize,
        kSrecType,
        kUf2Family,
        kDfuSuffix,
        kOverlap,
        kRegions,
        kPadRegions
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
        {"binary-at", required_argument, nullptr, kBinaryAt},
        {"output-format", required_argument, nullptr, 'O'},
        {"record-size", required_argument, nullptr, kRecordSize},
        {"srec-type", required_argument, nullptr, kSrecType},
        {"uf2-family", required_argument, nullptr, kUf2Family},
        {"dfu-suffix", required_argument, nullptr, kDfuSuffix},
        {"overlap", required_argument, nullptr, kOverlap},
        {"regions", required_argument, nullptr, kRegions},
        {"pad-regions", no_argument, nullptr, kPadRegions},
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
    bool outputGiven = false;
    bool formatGiven = false;
    bool recordSizeGiven = false;
    // "-": inputs come in their order among the options, as the overlap rules need.
    for (int c; (c = getopt_long(argc, argv, "-:o:O:vqh", longOptions, nullptr)) != -1;) {
        switch (c) {
        case 1:
            options.inputs.push_back({PathFromText(optarg), std::nullopt});
            break;
        case kBinaryAt:
            if (optind >= argc)
                throw UsageError("--binary-at needs ADDR FILE");
            options.inputs.push_back(
                {PathFromText(argv[optind]), numberOption("--binary-at", optarg, UINT64_MAX)});
            ++optind;
            break;
        case 'O':
            options.format = formatOption(optarg);
            formatGiven = true;
            break;
        case kRecordSize:
            options.recordSize = OptionValue("--record-size", optarg, 1, 255);
            recordSizeGiven = true;
            break;
        case kSrecType:
            options.srecType = OptionValue("--srec-type", optarg, 1, 3);
            break;
        case kUf2Family:
            options.uf2Family = uf2FamilyOption(optarg);
            break;
        case kDfuSuffix:
            options.dfu = dfuOption(optarg);
            break;
        case kOverlap:
            options.overlap = overlapOption(optarg);
            break;
        case kRegions:
            options.regions = PathFromText(optarg);
            break;
        case kPadRegions:
            options.padRegions = true;
            break;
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
        case kCrcList:
            listCrcs();
            return std::nullopt;
        case kCrcFind:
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
        default:
            if (CommonOption(c, argv, kHelp))
                return std::nullopt;
        }
    }
    for (; optind < argc; ++optind) // after "--"
        options.inputs.push_back({PathFromText(argv[optind]), std::nullopt});
    if (options.inputs.empty())
        throw UsageError("expected one INPUT file");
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
    if (options.crc && options.crcRange &&
        options.crcRange->begin < options.crcAddress + options.crc->width / 8 &&
        options.crcAddress < options.crcRange->end)
        throw UsageError("--crc-range " + HexAddress(options.crcRange->begin) + ":" +
                         HexAddress(options.crcRange->end) + " holds the CRC's own bytes at " +
                         HexAddress(options.crcAddress));
    options.input = options.inputs.front().path;
    if (!formatGiven && outputGiven)
        options.format = formatOfName(options.output);
    checkFormatOptions(options, recordSizeGiven);
    if (options.regions && !reports && options.output.string().find("%s") == std::string::npos)
        throw UsageError("--regions writes a file for each region: -o needs %s for its name");
    if (!outputGiven && !reports && options.inputs.size() > 1)
        throw UsageError("several inputs need -o OUTPUT");
    if (!outputGiven && !reports)
        options.output = DerivedOutput(options.input, kExtensions[int(options.format)]);
    return options;
}

PlacementRules placementRules(const Options& options) {
    PlacementRules rules;
    rules.range = options.range;
    rules.fromLowest = options.fromLowest;
    rules.padTo = options.padTo;
    rules.crc = options.crc;
    rules.crcAddress = options.crcAddress;
    rules.crcRange = options.crcRange;
    rules.crcBigEndian = options.crcBigEndian;
    rules.crcReplace = options.crcReplace;
    rules.strict = options.strict;
    rules.fill = options.fill;
    // Only a binary holds the gaps.
    if (options.format == OutputFormat::Binary)
        rules.maxSize = options.maxSize;
    return rules;
}

// An Intel HEX file to a binary, as it streams in.
int run(const Options& options, InputFile& input) {
    HexStreamJob job;
    job.rules = placementRules(options);
    job.input = options.input;
    job.output = options.output;
    job.info = options.info;
    job.crcFind = options.crcFind;
    job.verbose = options.verbose;
    job.debug = options.debug;
    return ConvertHexStream(input, job, Report) ? kSuccess : kFailure;
}

// The whole of an input, for the readers that take a file at once: one read into a block
// of its size (not zeroed first), grown only for a pipe.
struct WholeFile {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    std::string_view view() const { return {bytes.get(), size}; }
};

WholeFile readWhole(InputFile& input) {
    size_t capacity = size_t(input.size().value_or(0)) + 1;
    WholeFile file{std::make_unique_for_overwrite<char[]>(capacity), 0};
    for (;;) {
        if (file.size == capacity) {
            auto grown = std::make_unique_for_overwrite<char[]>(capacity * 2);
            std::memcpy(grown.get(), file.bytes.get(), file.size);
            file.bytes = std::move(grown);
            capacity *= 2;
        }
        const size_t n = input.read(file.bytes.get() + file.size, capacity - file.size);
        if (n == 0)
            return file;
        file.size += n;
    }
}

// An ELF file's segments are read where they go.
class FileAccess : public RandomAccess {
public:
    FileAccess(InputFile& file, uint64_t size) : file_(file), size_(size) {}
    uint64_t size() const override { return size_; }
    void readAt(uint64_t offset, size_t size, uint8_t* into) override {
        file_.readAt(offset, reinterpret_cast<char*>(into), size);
    }

private:
    InputFile& file_;
    uint64_t size_;
};

// `opened`: the input, already looked at. Text formats stream through in blocks; an
// ELF file's segments and a raw binary are read where they go.
NamedImage loadInput(const Options& options, const Input& given, InputFile* opened) {
    std::optional<InputFile> own;
    InputFile& input = opened ? *opened : own.emplace(given.path);
    const std::optional<uint64_t> size = input.size();
    ReadContext context{input.name(), options.strict, Report, nullptr, size.value_or(0)};
    if (options.debug)
        context.debug = Report;
    NamedImage named{input.name(), {}};
    if (given.binaryAt) {
        const WholeFile whole = readWhole(input);
        if (whole.size == 0)
            Fail(input.name() + ": the binary is empty");
        named.loaded.image.place(*given.binaryAt,
                                 reinterpret_cast<const uint8_t*>(whole.bytes.get()), whole.size);
        return named;
    }
    const InputFormat format = RecogniseFormat(input.peek(64));
    if (format == InputFormat::Elf && size > 0u) {
        FileAccess access(input, *size);
        named.loaded = ReadElf(access, context);
    } else if (format == InputFormat::Elf) {
        named.loaded = ReadElf(readWhole(input).view(), context);
    } else {
        named.loaded = ReadImage(format, input, context);
    }
    return named;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

void printImageInfo(const MergedImage& merged, const std::vector<Region>& regions) {
    std::string text;
    char line[96];
    for (const MemoryImage::Range& range : merged.image.ranges()) {
        std::snprintf(line, sizeof line, "0x%08llX-0x%08llX %llu",
                      static_cast<unsigned long long>(range.begin),
                      static_cast<unsigned long long>(range.end - 1),
                      static_cast<unsigned long long>(range.end - range.begin));
        text += line;
        // A range across regions that touch names each of them.
        std::vector<std::string> in;
        for (const Region& region : regions)
            if (region.origin < range.end && range.begin < region.end())
                in.push_back(region.name);
        if (!in.empty())
            text += " in " + joined(in);
        if (merged.sources.size() > 1)
            text += " from " + joined(merged.sourcesOf(range.begin, range.end));
        text += '\n';
    }
    if (merged.entry) {
        std::snprintf(line, sizeof line, "entry 0x%08llX\n",
                      static_cast<unsigned long long>(*merged.entry));
        text += line;
    }
    for (const Region& region : regions) {
        const uint64_t used = merged.image.slice(region.origin, region.end()).byteCount();
        std::snprintf(line, sizeof line, "0x%08llX-0x%08llX: %llu of %llu bytes (%.1f%%)\n",
                      static_cast<unsigned long long>(region.origin),
                      static_cast<unsigned long long>(region.end() - 1),
                      static_cast<unsigned long long>(used),
                      static_cast<unsigned long long>(region.length),
                      region.length ? 100.0 * double(used) / double(region.length) : 0.0);
        text += "region " + region.name + " " + line;
    }
    WriteStandardOutput(text);
}

// Formatting records is most of a large write: the cores share it, a few, for the disk's sake.
int writerThreads() {
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

// One output file of the image from `begin` up to `end`, committed by the caller: a binary
// begins at `begin`; the record formats keep the addresses.
std::unique_ptr<OutputFile> writeImage(const Options& options, const MemoryImage& image,
                                       std::optional<uint64_t> entry,
                                       const std::filesystem::path& path, uint64_t begin,
                                       uint64_t end) {
    for (const Input& input : options.inputs)
        EnsureNotOwnInput(input.path, path);
    auto file = std::make_unique<OutputFile>(path);
    OutputFile& output = *file;
    const std::string header = path.filename().string();
    switch (options.format) {
    case OutputFormat::Binary:
        if (options.dfu) {
            const std::vector<uint8_t> bytes = image.flat(begin, end, options.fill);
            const std::string_view firmware(reinterpret_cast<const char*>(bytes.data()),
                                            bytes.size());
            output.write(firmware.data(), firmware.size());
            const std::string suffix =
                DfuSuffix(firmware, options.dfu->vendor, options.dfu->product, options.dfu->device);
            output.write(suffix.data(), suffix.size());
        } else {
            WriteBinary(image, begin, end, options.fill, output);
        }
        break;
    case OutputFormat::IntelHex:
        WriteIntelHex(image, entry, options.recordSize, output, writerThreads());
        break;
    case OutputFormat::SRecord:
        WriteSRecord(image, entry,
                     options.srecType ? options.srecType : SRecordTypeFor(image, entry), header,
                     options.recordSize, output, writerThreads());
        break;
    case OutputFormat::Uf2:
        WriteUf2(image, *options.uf2Family, options.fill, output);
        break;
    }
    if (options.verbose)
        Report(output.name() + ": " + std::to_string(image.byteCount()) + " bytes of data from " +
               HexAddress(begin) + " to " + HexAddress(end - 1));
    return file;
}

// Every input format and output format through the image in memory; `first` is the
// first input when it was opened already.
int runImages(const Options& options, InputFile* first) {
    std::vector<NamedImage> inputs;
    for (const Input& input : options.inputs)
        inputs.push_back(loadInput(options, input, inputs.empty() ? first : nullptr));
    MergedImage merged = MergeImages(std::move(inputs), options.overlap, Report);
    const std::string& name = merged.sources.front().name;
    const PlacementRules rules = placementRules(options);
    KeepRange(merged.image, rules, name, Report);
    std::vector<Region> regions;
    if (options.regions) {
        const std::string regionsName = options.regions->string();
        regions = ParseRegions(ReadRegularFile(*options.regions), regionsName);
        CheckInsideRegions(merged, regions);
    }
    if (options.info) {
        for (const Input& input : options.inputs)
            EnsureNotOwnInput(input.path, "-"); // --info prints to standard output
        printImageInfo(merged, regions);
        return kSuccess;
    }
    if (options.regions) {
        // Every region's file is complete before any of them appears.
        std::vector<std::unique_ptr<OutputFile>> outputs;
        for (const Region& region : regions) {
            MemoryImage part = merged.image.slice(region.origin, region.end());
            if (part.empty())
                continue;
            const uint64_t end = options.padRegions ? region.end() : part.end();
            if (options.padRegions && options.format != OutputFormat::Binary)
                part = Flattened(part, region.origin, end, options.fill);
            std::string path = options.output.string();
            path.replace(path.find("%s"), 2, region.name);
            const std::optional<uint64_t> entry =
                merged.entry && region.origin <= *merged.entry && *merged.entry < region.end()
                    ? merged.entry
                    : std::nullopt;
            outputs.push_back(writeImage(options, part, entry, path, region.origin, end));
        }
        for (const std::unique_ptr<OutputFile>& output : outputs)
            output->commit();
        return kSuccess;
    }

    MemoryImage& image = merged.image;
    const AddressRange span = OutputSpan(image, rules, name);
    if (options.crcFind) {
        const AddressRange range = options.crcRange.value_or(span);
        EnsureCrcInImage(range, span.begin, name);
        return ReportFoundCrcs(FindCrcs(image, *options.crcFind, range, options.fill),
                               *options.crcFind, range, name, Report)
                   ? kSuccess
                   : kFailure;
    }
    if (options.crc)
        StampRuleCrc(image, rules, span, name, Report);
    if (options.format == OutputFormat::Binary && !options.range)
        WarnWideFill(image.ranges(), span.begin, name, Report);
    const uint64_t begin = span.begin;
    const uint64_t end = span.end;
    // A padded or stamped image is whole in every format.
    if ((options.padTo || options.crc) && options.format != OutputFormat::Binary)
        image = Flattened(image, begin, end, options.fill);
    writeImage(options, image, merged.entry, options.output, begin, end)->commit();
    return kSuccess;
}

// An Intel HEX file to a binary takes the streaming way; everything else the image's.
int runTool(const Options& options) {
    if (options.inputs.size() == 1 && !options.inputs[0].binaryAt &&
        options.format == OutputFormat::Binary && !options.regions && !options.dfu) {
        InputFile input(options.input);
        // --from-lowest may read it again.
        if (options.fromLowest)
            input.spool();
        if (RecogniseFormat(input.peek(64)) == InputFormat::IntelHex)
            return run(options, input);
        return runImages(options, &input);
    }
    return runImages(options, nullptr);
}

} // namespace

int main(int argc, char* argv[]) {
    return RunTool("hex2bin", argc, argv, [](int argc, char** argv) {
        const std::optional<Options> options = parseOptions(argc, argv);
        return options ? runTool(*options) : kSuccess;
    });
}
