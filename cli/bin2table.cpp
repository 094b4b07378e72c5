// bin2table: a file's bytes as a C array or a VHDL ROM constant, the same text the
// toolbox's "Create a BIN File Table" panel writes, for build scripts.
#include "toolmain.h"

#include "common/base/bytefiles.h"
#include "toolbox/engine/tablegenerator.h"

#include <algorithm>
#include <cctype>
#include <getopt.h>
#include <optional>
#include <string_view>

namespace {

const char kHelp[] = R"(Usage: bin2table [OPTION]... INPUT
Writes the bytes of INPUT as a C array or a VHDL ROM constant of 8-, 16- or 32-bit
little-endian elements, 8-bit text with CR LF line ends. INPUT "-" is standard
input. Bytes that do not fill a last element are left out, with a warning.

  -o, --output=FILE  write to FILE ("-": standard output); default INPUT with the
                     extension ".txt"
      --width=N      element size in bytes: 1, 2 or 4 (default 1)
      --format=F     c or vhdl (default c)
      --name=NAME    the array's or constant's name (default data, DATA_ROM in VHDL)
      --stdint       C elements as uint8_t, uint16_t or uint32_t, with the include
      --columns=N    elements per line, 0..255 (default 8; 0 gives 256)
      --tabs=N       tabs before each data line, 0..255 (default 1); the declaration
                     and closing lines get one less
  -v, --verbose      print a summary
  -h, --help         print this help
      --version      print the version

An input without a whole element is an error in C (an array cannot be empty).

Exit status: 0 success, 1 a file error or such an input, 2 wrong usage. On a
failure no output is written or changed.
)";

// The settings of one run. The output is settled only at the end of parsing, when the input's name
// is known.
struct Options {
    std::filesystem::path input;
    std::filesystem::path output;
    TableOptions table;
    bool verbose = false;
};

// Turns the command line into Options, or into nothing when CommonOption has answered the request
// itself. Options are checked in the order getopt_long delivers them and the first bad value
// throws UsageError, before run has touched a file.
std::optional<Options> parseOptions(int argc, char** argv) {
    // Numbering from 256 keeps the long-only options clear of the character codes that getopt_long
    // returns for short ones such as 'o'.
    enum { kWidth = 256, kFormat, kName, kStdint, kColumns, kTabs };
    static const option longOptions[] = {
        {"output", required_argument, nullptr, 'o'},
        {"width", required_argument, nullptr, kWidth},
        {"format", required_argument, nullptr, kFormat},
        {"name", required_argument, nullptr, kName},
        {"stdint", no_argument, nullptr, kStdint},
        {"columns", required_argument, nullptr, kColumns},
        {"tabs", required_argument, nullptr, kTabs},
        {"verbose", no_argument, nullptr, 'v'},
        kHelpEntry,
        kVersionEntry,
        kEndEntry,
    };
    Options options;
    bool outputGiven = false;
    // The leading colon stops getopt_long from printing its own messages and makes it return ':'
    // for a missing argument and '?' for an unknown option. Both end in the default branch, where
    // CommonOption deals with them.
    for (int c; (c = getopt_long(argc, argv, ":o:vh", longOptions, nullptr)) != -1;) {
        // optarg is null for an option without an argument, and a string_view must not be built
        // from a null pointer.
        const std::string_view value = optarg ? optarg : "";
        switch (c) {
        case 'o':
            options.output = PathFromText(optarg);
            outputGiven = true;
            break;
        case kWidth:
            if (value != "1" && value != "2" && value != "4")
                throw UsageError("--width must be 1, 2 or 4, not '" + std::string(value) + "'");
            // The check above leaves a single digit, so subtracting '0' gives the size itself: '4'
            // becomes 4.
            options.table.width = ElementWidth(value[0] - '0');
            break;
        case kFormat: {
            std::string lower(value);
            // Makes "VHDL" and "vhdl" equal. The character goes in as unsigned char because
            // tolower is undefined for negative values, which a plain char may hold.
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char ch) { return char(std::tolower(ch)); });
            if (lower != "c" && lower != "vhdl")
                throw UsageError("--format must be c or vhdl, not '" + std::string(value) + "'");
            options.table.format = lower == "c" ? TableFormat::C : TableFormat::Vhdl;
            break;
        }
        case kName:
            // The form of the name is checked first, then the reserved words. ReservedIn returns
            // the language to name in the message, or null for a free name. It is not given the
            // format, as --format may still follow on the command line.
            if (!IsTableName(value))
                throw UsageError("--name needs a letter, then letters, digits or single "
                                 "underscores, not '" +
                                 std::string(value) + "'");
            if (const char* language = ReservedIn(value))
                throw UsageError("--name '" + std::string(value) + "' is a reserved word in " +
                                 language);
            options.table.name = value;
            break;
        case kStdint:
            options.table.stdint = true;
            break;
        case kColumns:
            // Zero is let through on purpose: it stands for 256 elements per line, as the help
            // says.
            options.table.columns = OptionValue("--columns", optarg, 0, 255);
            break;
        case kTabs:
            options.table.tabs = OptionValue("--tabs", optarg, 0, kMaxTableTabs);
            break;
        case 'v':
            options.verbose = true;
            break;
        default:
            if (CommonOption(c, argv, kHelp))
                return std::nullopt;
        }
    }
    // Must follow the loop, as optind points at the first operand only once all options are
    // consumed. Requiring exactly one operand here also makes the argv[optind] below valid.
    Operands(argc, argv, 1, 1, "one INPUT file");
    options.input = PathFromText(argv[optind]);
    // The default name needs the input, so it is derived here and not while options are read:
    // rom.bin gives rom.txt. The flag, not an empty path, tells whether -o was given.
    options.output = outputGiven ? options.output : DerivedOutput(options.input, ".txt");
    // "x[] = {}" compiles nowhere; the panel still writes it, as documented.
    options.table.refuseEmpty = options.table.format == TableFormat::C;
    return options;
}

// Writes the table first and reports afterwards, because the messages need the counts CreateTable
// returns.
int run(const Options& options) {
    const TableSize size = CreateTable(options.input, options.output, options.table);
    const std::string input = options.input == "-" ? "standard input" : PathText(options.input);
    // With 4-byte elements, an input of 10 bytes gives 2 elements and 2 bytes left over. This is
    // only a warning, and the exit status stays that of success.
    if (size.leftOver != 0)
        Report(input + ": warning: the last " + std::to_string(size.leftOver) +
               (size.leftOver == 1 ? " byte does not fill an element and is"
                                   : " bytes do not fill an element and are") +
               " left out");
    if (options.verbose)
        Report((options.output == "-" ? "standard output" : PathText(options.output)) + ": " +
               std::to_string(size.elements) + " elements of " +
               std::to_string(int(options.table.width)) + " bytes from " + input);
    return kSuccess;
}

} // namespace

// RunTool calls the lambda with the arguments. Empty options mean that help or the version was
// already answered, so the tool ends with success and no table is made.
int main(int argc, char* argv[]) {
    return RunTool("bin2table", argc, argv, [](int argc, char** argv) {
        const std::optional<Options> options = parseOptions(argc, argv);
        return options ? run(*options) : kSuccess;
    });
}
