/*
 * Gives a program one frame for its command line: the body or parse step runs inside a handler
 * that turns exceptions into a printed message and an exit status. The option and operand helpers
 * signal a wrong command line by throwing UsageError, so they belong inside that frame. They share
 * getopt's globals: the operands are cut out at optind, and complaints are worded from optopt.
 * Toolkit options have to be taken out of argv before getopt_long scans it, or it would reject
 * them as unknown. The last functions derive an output name and judge whether a name suits
 * generated C and VHDL tables.
 */
#include "toolmain.h"

#include "common/base/bytefiles.h"
#include "common/base/cnames.h"
#include "common/base/filenames.h"
#include "common/base/intparse.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Set by guarded() and read by Report() and CommonOption(). It keeps the caller's pointer, so that
// string must outlive later messages.
const char* programName = "";

// A UsageError exits 2 with the hint to --help, any other error 1.
int guarded(const char* program, const std::function<int()>& body) {
    programName = program;
    opterr = 0; // BadOption words the complaint
    try {
        return body();
    } catch (const UsageError& e) {
        // This handler has to come before the general one: UsageError is itself a std::exception,
        // and the other order would end with 1 and no hint.
        Report(e.what());
        std::fprintf(stderr, "Try '%s --help' for more information.\n", program);
        return kUsage;
    } catch (const std::exception& e) {
        Report(e.what());
        return kFailure;
    }
}

} // namespace

void Report(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", programName, text.c_str());
}

int RunTool(const char* program, int argc, char** argv,
            const std::function<int(int argc, char** argv)>& body) {
    StartCommandLineTool();
    argv = CommandLineArguments(argc, argv);
    // The lambda captures by reference, so the body sees the argc and argv that the call above may
    // have changed.
    return guarded(program, [&] { return body(argc, argv); });
}

std::optional<int> ReadCommandLine(const char* program, int argc, char** argv,
                                   const std::function<bool(int argc, char** argv)>& parse) {
    bool goOn = false;
    const int status = guarded(program, [&] {
        goOn = parse(argc, argv);
        return kSuccess;
    });
    // When parse throws, goOn is still false and status is 1 or 2; when it returns false, status
    // is 0. Either way the caller gets a status to exit with.
    return goOn ? std::nullopt : std::optional<int>(status);
}

bool CommonOption(int c, char** argv, const char* help) {
    if (c == 'h') {
        WriteStandardOutput(help);
        return true;
    }
    if (c == kVersionOption) {
        WriteStandardOutput(std::string(programName) + " " TARVIK_VERSION "\n");
        return true;
    }
    BadOption(c, argv);
}

std::span<char*> Operands(int argc, char** argv, int least, int most, const char* what) {
    // Needs getopt_long to have run to its end, when optind is the first operand: argc 5 and
    // optind 3 give argv[3] and argv[4]. The span views argv and copies nothing.
    const int count = argc - optind;
    if (count < least || count > most)
        throw UsageError(std::string("expected ") + what);
    return {argv + optind, size_t(count)};
}

std::vector<char*> TakeToolkitOptions(int& argc, char** argv) {
    // Qt's documented options; each may also be written with two dashes.
    static constexpr std::string_view withValue[] = {
        "platform",        "platformpluginpath", "platformtheme", "plugin",
        "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
        "display",         "geometry",           "style",         "stylesheet"};
    static constexpr std::string_view flags[] = {"reverse", "widgetcount", "nograb", "dograb"};
    const auto listed = [](auto& names, std::string_view name) {
        return std::find(std::begin(names), std::end(names), name) != std::end(names);
    };
    std::vector<char*> toolkit{argv[0]};
    int kept = 1;
    // Kept arguments are moved down in place; kept never passes i, so no unread argument is
    // overwritten.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // From "--" on everything stays, itself included, so an operand named "-style" is not
        // mistaken for an option.
        if (argument == "--") {
            while (i < argc)
                argv[kept++] = argv[i++];
            break;
        }
        std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
        // A lone "-" leaves an empty name and stays, as it is an operand.
        if (!argument.starts_with('-') || name.empty()) {
            argv[kept++] = argv[i];
            continue;
        }
        const size_t equals = name.find('=');
        const bool valueAttached = equals != std::string_view::npos;
        name = name.substr(0, equals);
        // "-style=fusion" is taken as one element here, "-style fusion" as two below. A last
        // "-style" with no value stays in argv for getopt_long to refuse.
        if (listed(flags, name) || name == "qmljsdebugger" ||
            (valueAttached && listed(withValue, name))) {
            toolkit.push_back(argv[i]);
        } else if (listed(withValue, name) && i + 1 < argc) {
            toolkit.push_back(argv[i]);
            toolkit.push_back(argv[++i]);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argv[kept] = nullptr;
    argc = kept;
    toolkit.push_back(nullptr);
    return toolkit;
}

void BadOption(int c, char** argv) {
    const std::string shortName = {'-', char(optopt)};
    // For an unknown long option optopt is 0, and for a long one lacking its value it is the
    // table's value, possibly beyond any character. Then the word just scanned, argv[optind - 1],
    // is quoted instead.
    const std::string name = optopt > ' ' && optopt < 127 ? shortName : argv[optind - 1];
    throw UsageError(c == ':' ? "option '" + name + "' needs a value"
                              : "unknown option '" + name + "'");
}

int32_t OptionValue(const char* option, const char* text, int32_t min, int32_t max) {
    const std::optional<int32_t> value = ParseInt32(text);
    if (!value || *value < min || *value > max)
        throw UsageError(std::string(option) + " needs a whole number from " + std::to_string(min) +
                         " to " + std::to_string(max) + ", not '" + text + "'");
    return *value;
}

std::filesystem::path DerivedOutput(const std::filesystem::path& input, const char* extension) {
    std::error_code ec;
    const std::string text = PathText(input);
    // With ec a missing input does not throw; it counts as not existing, and a name is still made
    // for it.
    const auto status = std::filesystem::status(input, ec);
    if (input == "-" || text.starts_with("/dev/") || text.starts_with("/proc/") ||
        (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)))
        throw UsageError("no output name can be made from '" + text + "': give one with -o");
    return PathFromText(ChangeFileExt(text, extension, LeadingDot::PartOfName));
}

// A name both languages take: a letter, then letters, digits and single underscores
// not at the end (VHDL's rule, which C's includes).
bool IsTableName(std::string_view name) {
    // The empty test comes first because name[0] and back() need a character. "a_1" passes; "1a",
    // "a_" and "a__b" fail.
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0])) || name.back() == '_' ||
        name.find("__") != std::string_view::npos)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// The language whose reserved word `name` is (C's as written, VHDL's in any case), or
// null: such a name makes a table neither compiler takes.
const char* ReservedIn(std::string_view name) {
    // Blank-separated, with a blank at both ends, so " word " finds a whole word.
    static constexpr std::string_view vhdl =
        " abs access after alias all and architecture array assert assume assume_guarantee"
        " attribute begin block body buffer bus case component configuration constant context"
        " cover default disconnect downto else elsif end entity exit fairness file for force"
        " function generate generic group guarded if impure in inertial inout is label library"
        " linkage literal loop map mod nand new next nor not null of on open or others out"
        " package parameter port postponed procedure process property protected pure range"
        " record register reject release rem report restrict restrict_guarantee return rol ror"
        " select sequence severity shared signal sla sll sra srl strong subtype then to"
        " transport type unaffected units until use variable vmode vprop vunit wait when while"
        " with xnor xor ";
    // C is asked first, so a word reserved in both, such as "register", gives "C".
    if (IsCKeyword(name))
        return "C";
    // "Signal" becomes " signal " and is found, while "sign" is not. A name holding a blank could
    // match across two words, so check it with IsTableName first.
    std::string word = ' ' + std::string(name) + ' ';
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char ch) { return char(std::tolower(ch)); });
    return vhdl.find(word) != std::string_view::npos ? "VHDL" : nullptr;
}
