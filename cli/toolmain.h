#pragma once

// The one command-line frame of every program, the windows included: exit codes,
// message shapes, --help and --version, option values and output names.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <getopt.h>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

// What every program's getopt_long table ends with: --help (as -h), --version, the end.
constexpr int kVersionOption = 0x10000; // beyond every character and every tool's own
constexpr option kHelpEntry = {"help", no_argument, nullptr, 'h'};
constexpr option kVersionEntry = {"version", no_argument, nullptr, kVersionOption};
constexpr option kEndEntry = {nullptr, 0, nullptr, 0};

// The cases every program's getopt_long switch ends with: -h prints `help` and
// kVersionOption "PROGRAM VERSION", each returning true (the program then stops with
// success); anything else is an unknown option or one without its value (BadOption).
bool CommonOption(int c, char** argv, const char* help);

// The operands after the options, at least `least` and at most `most` of them, else a
// UsageError "expected WHAT".
std::span<char*> Operands(int argc, char** argv, int least, int most, const char* what);

// For the programs that then start Qt: reads the command line through `parse` with the
// same manners as RunTool, before any window system or platform plugin is touched.
// `parse` returns false when it answered --help or --version. Gives the exit status
// when the program ends here, none when it goes on.
std::optional<int> ReadCommandLine(const char* program, int argc, char** argv,
                                   const std::function<bool(int argc, char** argv)>& parse);

// Takes Qt's own options (-platform NAME, -style NAME, -reverse, ...) out of argv, in
// their order and after argv[0], for the application object; the rest stay in argv
// for getopt_long. Its last element is a null pointer, as argv's is: its count is size() - 1.
std::vector<char*> TakeToolkitOptions(int& argc, char** argv);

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
