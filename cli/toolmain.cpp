#include "toolmain.h"

#include "common/bytefiles.h"
#include "common/filenames.h"
#include "common/intparse.h"

#include <cstdio>
#include <getopt.h>

namespace {
const char* programName = "";
} // namespace

void Report(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", programName, text.c_str());
}

int RunTool(const char* program, int argc, char** argv,
            const std::function<int(int argc, char** argv)>& body) {
    programName = program;
    opterr = 0; // BadOption words the complaint
    GuardStandardStreams();
    RemoveTemporaryOnSignals();
    try {
        return body(argc, argv);
    } catch (const UsageError& e) {
        Report(e.what());
        std::fprintf(stderr, "Try '%s --help' for more information.\n", program);
        return kUsage;
    } catch (const std::exception& e) {
        Report(e.what());
        return kFailure;
    }
}

void BadOption(int c, char** argv) {
    const std::string shortName = {'-', char(optopt)};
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
    const std::string& text = input.native();
    const auto status = std::filesystem::status(input, ec);
    if (input == "-" || text.starts_with("/dev/") || text.starts_with("/proc/") ||
        (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)))
        throw UsageError("no output name can be made from '" + text + "': give one with -o");
    return ChangeFileExt(text, extension, LeadingDot::PartOfName);
}
