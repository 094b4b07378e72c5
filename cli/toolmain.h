#pragma once

// What hex2bin and bin2table share as Unix tools: exit codes, message shapes, option
// values and output names.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

enum ExitCode { kSuccess = 0, kFailure = 1, kUsage = 2 };

// A wrong command line: exit 2 with a pointer to --help.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs the tool's body: a UsageError exits 2, any other error 1, each printed as
// "PROGRAM: text" on standard error.
int RunTool(const char* program, int argc, char** argv,
            const std::function<int(int argc, char** argv)>& body);

// "PROGRAM: text" on standard error.
void Report(const std::string& text);

// getopt_long's answer for an unknown option (c == '?') or one without its value
// (c == ':'), given ":" first in its short options, as a UsageError.
[[noreturn]] void BadOption(int c, char** argv);

// An option's whole-number value in [min, max], or a UsageError naming the option.
int32_t OptionValue(const char* option, const char* text, int32_t min, int32_t max);

// The input's name with `extension` in place of its own (".hidden" has none, as on
// Unix). None can be made for standard input or a device: a UsageError asks for -o.
std::filesystem::path DerivedOutput(const std::filesystem::path& input, const char* extension);

// A name C and VHDL both take: a letter, then letters, digits and single underscores
// not at the end (VHDL's rule, which C's includes).
bool IsTableName(std::string_view name);
// The language whose reserved word `name` is (C's as written, VHDL's in any case), or
// null: such a name makes a table neither compiler takes.
const char* ReservedIn(std::string_view name);
