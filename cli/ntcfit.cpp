// ntcfit: Steinhart-Hart and Beta fits of a thermistor's datasheet table, and the ADC
// lookup table firmware needs, on the engine behind the toolbox's "NTC Fit" tab.
#include "toolmain.h"

#include "common/base/bytefiles.h"
#include "common/base/numbertext.h"
#include "toolbox/engine/adctable.h"
#include "toolbox/engine/ntcfit.h"
#include "toolbox/engine/ntcpoints.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <getopt.h>
#include <optional>
#include <string_view>

namespace {

// The limits here are plain text, while the code takes them from kMinAdcBits, kMaxAdcBits and
// kLeastTableError. If one of those changes, this text and the --max-error message need the same
// change by hand.
const char kHelp[] = R"(Usage: ntcfit [--model sh|beta|both] [--json] POINTS
  or:  ntcfit --table --pullup OHMS --adc-bits N --from T --to T
              (--step S | --max-error E) [--ntc-high] [--model sh|beta]
              [--name NAME] [--csv] [-o FILE] POINTS
Fits the Steinhart-Hart model 1/T = A + B ln R + C (ln R)^3 and the Beta model
R = R25 exp(B (1/T - 1/298.15)) to a thermistor's datasheet table so that the
temperature errors are least in the least-squares sense, and finds the three points
whose exact three-point constants stay closest to all of them. With --table, writes
the ADC codes of a divider against temperatures as a C header or CSV.

POINTS holds a temperature in degrees Celsius and a resistance in ohms per line (an
LF, CR LF or CR ends it), separated by blanks, tabs, a comma or a semicolon; "#" starts
a comment, a first line that is not two numbers is a header, and a decimal comma is
taken beside a semicolon or blanks. "-" is standard input.

      --model=M      sh, beta or both (default both; sh for --table)
      --json         the fits as one JSON object
      --table        write the ADC lookup table
      --pullup=OHMS  the fixed resistor of the divider
      --adc-bits=N   the ADC's bits, 1 to 16: code = round(2^N R / (R + Rp))
      --ntc-high     the thermistor sits between Vref and the input, the fixed
                     resistor to ground: code = round(2^N Rp / (R + Rp))
      --from=T, --to=T  the temperature range in degrees Celsius
      --step=S       an entry every S degrees
      --max-error=E  the fewest entries for which the header's lookup, which
                     returns tenths of a degree, stays within E degrees (at least
                     0.05) at every code of the range
      --name=NAME    the table's C name (default ntc_table)
      --csv          CSV of code and degrees Celsius instead of a C header
  -o, --output=FILE  write the table to FILE (default and "-": standard output)
  -h, --help         print this help
      --version      print the version

Exit status: 0 success, 1 a data or file error, 2 wrong usage. On a failure no output
is written or changed.
)";

// parseOptions settles this completely before run reads it. The adc member matters for --table
// alone, and parseOptions rejects its options when --table is absent.
struct Options {
    std::filesystem::path input;
    // "-" is the default, so leaving out -o and giving "-o -" follow the same path through run.
    std::filesystem::path output = "-";
    NtcModels models = NtcModels::Both;
    // Both is the default as well as something the user can ask for. --table replaces the default
    // but refuses the explicit request, and this flag tells them apart.
    bool modelGiven = false;
    bool json = false;
    bool table = false;
    bool csv = false;
    AdcTableOptions adc;
};

// std::from_chars ignores the locale and accepts neither leading blanks nor a plus sign, so a
// number reads the same on each system: "4.7e3" is 4700.
double realValue(const char* option, const char* text) {
    double value = 0;
    const std::string_view s = text;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The end test refuses trailing text, so "10k" fails at the 'k' instead of becoming 10. The
    // finite test is needed because from_chars also accepts "inf" and "nan", which would upset the
    // comparisons made later.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(value))
        throw UsageError(std::string(option) + " needs a number, not '" + text + "'");
    return value;
}

// Single values are checked in the loop and combinations after it, so the order of options on the
// command line does not matter. An empty result means CommonOption has answered the request; bad
// usage throws UsageError.
std::optional<Options> parseOptions(int argc, char** argv) {
    enum {
        // The order matters: the entries from kPullup to kCsv are the long options that need
        // --table, and the loop tests for them as a range. A new table option belongs inside that
        // range, a general one before it. Starting at 256 keeps the values clear of the short
        // options' characters.
        kModel = 256,
        kJson,
        kTable,
        kPullup,
        kBits,
        kHigh,
        kFrom,
        kTo,
        kStep,
        kMaxError,
        kName,
        kCsv
    };
    static const option longOptions[] = {
        {"model", required_argument, nullptr, kModel},
        {"json", no_argument, nullptr, kJson},
        {"table", no_argument, nullptr, kTable},
        {"pullup", required_argument, nullptr, kPullup},
        {"adc-bits", required_argument, nullptr, kBits},
        {"ntc-high", no_argument, nullptr, kHigh},
        {"from", required_argument, nullptr, kFrom},
        {"to", required_argument, nullptr, kTo},
        {"step", required_argument, nullptr, kStep},
        {"max-error", required_argument, nullptr, kMaxError},
        {"name", required_argument, nullptr, kName},
        {"csv", no_argument, nullptr, kCsv},
        {"output", required_argument, nullptr, 'o'},
        kHelpEntry,
        kVersionEntry,
        kEndEntry,
    };
    Options o;
    // Separate flags are needed because 0 and negative temperatures are valid, so no value of from
    // or to could stand for "not given".
    bool pullup = false, bits = false, from = false, to = false;
    bool tableOption = false;
    for (int c; (c = getopt_long(argc, argv, ":o:h", longOptions, nullptr)) != -1;) {
        const std::string_view value = optarg ? optarg : "";
        // Remembers that a table option was seen, whatever follows it. -o has its own test because
        // its value is a character, far below the range.
        tableOption = tableOption || (c >= kPullup && c <= kCsv) || c == 'o';
        switch (c) {
        case kModel:
            if (value == "sh")
                o.models = NtcModels::SteinhartHart;
            else if (value == "beta")
                o.models = NtcModels::Beta;
            else if (value == "both")
                o.models = NtcModels::Both;
            else
                throw UsageError("--model must be sh, beta or both, not '" + std::string(value) +
                                 "'");
            o.modelGiven = true;
            break;
        case kJson:
            o.json = true;
            break;
        case kTable:
            o.table = true;
            break;
        case kPullup:
            o.adc.pullup = realValue("--pullup", optarg);
            // Zero is refused along with negative values: the divider needs a real fixed resistor,
            // and with 0 ohm the code would not depend on the thermistor.
            if (!(o.adc.pullup > 0))
                throw UsageError("--pullup needs a resistance above 0 ohm");
            pullup = true;
            break;
        case kBits:
            o.adc.bits = OptionValue("--adc-bits", optarg, kMinAdcBits, kMaxAdcBits);
            bits = true;
            break;
        case kHigh:
            o.adc.ntcHigh = true;
            break;
        case kFrom:
            o.adc.from = realValue("--from", optarg);
            from = true;
            break;
        case kTo:
            o.adc.to = realValue("--to", optarg);
            to = true;
            break;
        case kStep:
            o.adc.step = realValue("--step", optarg);
            // The check after the loop reads a step above 0 as "given", so 0 must not get through
            // here.
            if (!(o.adc.step > 0))
                throw UsageError("--step needs a number above 0");
            break;
        case kMaxError:
            o.adc.maxError = realValue("--max-error", optarg);
            if (!(o.adc.maxError >= kLeastTableError))
                throw UsageError("--max-error must be at least 0.05: the table holds tenths "
                                 "of a degree");
            break;
        case kName:
            // The tests go from the name's form to reserved words to clashes with the header's own
            // names, so the message gives the first thing to put right.
            if (!IsTableName(value))
                throw UsageError("--name needs a letter, then letters, digits or single "
                                 "underscores, not '" +
                                 std::string(value) + "'");
            // ReservedIn returns null or the name of a language. The output is C, so a word it
            // reports for some other language is let through.
            if (const char* language = ReservedIn(value);
                language && language == std::string_view("C"))
                throw UsageError("--name '" + std::string(value) + "' is a reserved word in C");
            if (ClashesInHeader(value))
                throw UsageError("--name '" + std::string(value) +
                                 "' is a name the table's header already uses");
            o.adc.name = value;
            break;
        case kCsv:
            o.csv = true;
            break;
        case 'o':
            o.output = PathFromText(optarg);
            break;
        default:
            if (CommonOption(c, argv, kHelp))
                return std::nullopt;
        }
    }
    // Must stay ahead of the next line: with no operand, argv[optind] would be the null pointer
    // that ends argv.
    Operands(argc, argv, 1, 1, "one POINTS file");
    o.input = PathFromText(argv[optind]);
    if (o.table) {
        if (!pullup || !bits || !from || !to)
            throw UsageError("--table needs --pullup, --adc-bits, --from and --to");
        // The comparison is true when both are given or neither is, and both cases are errors.
        // With --step 5 alone it compares true with false and passes.
        if ((o.adc.step > 0) == (o.adc.maxError > 0))
            throw UsageError("--table needs one of --step and --max-error");
        if (!(o.adc.from < o.adc.to))
            throw UsageError("--from must be below --to");
        // A table rests on one model. An explicit "both" is refused, while the untouched default
        // becomes Steinhart-Hart, so Both does not get past this point in table mode.
        if (o.models == NtcModels::Both) {
            if (o.modelGiven)
                throw UsageError("--table takes --model sh or beta");
            o.models = NtcModels::SteinhartHart;
        }
        if (o.json)
            throw UsageError("--json is for the fits, not --table");
    } else if (tableOption) {
        // An option that would have no effect is refused rather than ignored. For instance, -o
        // without --table stops here, since the fits go to standard output.
        throw UsageError("the table's options need --table");
    }
    return o;
}

// The separator goes before each element but the first, so an empty list gives "[]" with no stray
// comma.
std::string jsonList(const std::vector<double>& values) {
    std::string s = "[";
    for (size_t i = 0; i < values.size(); ++i)
        s += (i ? ", " : "") + ShortestText(values[i]);
    return s + "]";
}

// Writes just the models that were fitted. The comma variable stays empty until an object has been
// written, so a Beta fit on its own starts without one. The errors arrays follow the order of the
// input points, the same order plainText relies on.
std::string jsonText(const NtcFits& f) {
    std::string s = "{";
    const char* comma = "";
    if (f.sh) {
        const SteinhartHartConstants& c = f.sh->constants;
        s += "\n  \"steinhart_hart\": {\"a\": " + ShortestText(c.A) +
             ", \"b\": " + ShortestText(c.B) + ", \"c\": " + ShortestText(c.C) +
             ", \"max_error\": " + ShortestText(f.sh->fit.maxError) +
             ", \"rms_error\": " + ShortestText(f.sh->fit.rmsError) +
             ", \"errors\": " + jsonList(f.sh->fit.errors) +
             ", \"monotonic\": " + (f.sh->falling ? "true" : "false") + "}";
        comma = ",";
    }
    if (f.beta) {
        s += std::string(comma) + "\n  \"beta\": {\"beta\": " + ShortestText(f.beta->beta) +
             ", \"r25\": " + ShortestText(f.beta->r25) +
             ", \"max_error\": " + ShortestText(f.beta->fit.maxError) +
             ", \"rms_error\": " + ShortestText(f.beta->fit.rmsError) +
             ", \"errors\": " + jsonList(f.beta->fit.errors) + "}";
        comma = ",";
    }
    if (f.sh) {
        s += std::string(comma) + "\n  \"best3\": ";
        // The key is written whenever there is a Steinhart-Hart fit, with null when no three
        // points were found, so a reader can tell that case from a run with Beta alone. The points
        // are indices from 0 into the list of input points.
        if (f.best) {
            const auto& p = f.best->points;
            s += "{\"points\": [" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " +
                 std::to_string(p[2]) + "], \"max_error\": " + ShortestText(f.best->maxError) + "}";
        } else {
            s += "null";
        }
    }
    return s + "\n}\n";
}

std::string errorsText(const FitErrors& e) {
    return "  largest error " + FixedText(e.maxError, 3) + " °C, RMS " + FixedText(e.rmsError, 3) +
           " °C\n";
}

// points must be the very list the fits were made from: the error vectors are read with the same
// index, and best->points holds indices into it.
std::string plainText(const NtcFits& f, const std::vector<CalibrationPoint>& points) {
    std::string s;
    if (f.sh) {
        const SteinhartHartConstants& c = f.sh->constants;
        s += "Steinhart-Hart: 1/T = A + B ln R + C (ln R)^3, T in kelvin\n";
        s += "  A = " + ShortestText(c.A) + "\n  B = " + ShortestText(c.B) +
             "\n  C = " + ShortestText(c.C) + "\n";
        s += errorsText(f.sh->fit);
    }
    if (f.beta) {
        s += "Beta: R = R25 exp(B (1/T - 1/298.15)), T in kelvin\n";
        s += "  B = " + ShortestText(f.beta->beta) + " K\n  R25 = " + ShortestText(f.beta->r25) +
             " ohm\n";
        s += errorsText(f.beta->fit);
    }
    // The result is optional, and the line is left out when the points yield no such Beta.
    if (const std::optional<double> beta = BetaOfSpan(points))
        s += "Beta between the coldest and the hottest point: " + FixedText(*beta, 1) + " K\n";
    if (f.best) {
        s += "Best three points for the three-point calculator:";
        for (size_t p : f.best->points) {
            s += ' ';
            s += ShortestText(points[p].celsius) + " °C " + ShortestText(points[p].ohms) + " ohm;";
        }
        s += " largest error " + FixedText(f.best->maxError, 3) + " °C\n";
    }
    // These headings are spaced to match the row formats below: 8 columns for the temperature, 2 +
    // 12 for the resistance, 2 + 12 and 2 + 13 for the errors. The degree sign is two bytes in
    // UTF-8 but one column on screen, so count characters, not bytes, when changing them.
    s += "\n    T °C         R ohm";
    s += f.sh ? "   SH error °C" : "";
    s += f.beta ? "  Beta error °C" : "";
    s += "\n";
    for (size_t i = 0; i < points.size(); ++i) {
        // One buffer serves each piece of the row in turn and is appended before being reused.
        // snprintf stops at its size, so an extremely long number is cut rather than written past
        // the end.
        char row[64];
        std::snprintf(row, sizeof row, "%8.2f  %12.6g", points[i].celsius, points[i].ohms);
        s += row;
        if (f.sh) {
            // The plus flag prints a sign on positive errors too, which shows at a glance where
            // the curve runs above or below the table.
            std::snprintf(row, sizeof row, "  %+12.4f", f.sh->fit.errors[i]);
            s += row;
        }
        if (f.beta) {
            std::snprintf(row, sizeof row, "  %+13.4f", f.beta->fit.errors[i]);
            s += row;
        }
        s += "\n";
    }
    return s;
}

std::string readAll(InputFile& in) {
    std::string text;
    char block[65536];
    for (size_t n; (n = in.read(block, sizeof block)) > 0;)
        text.append(block, n);
    return text;
}

// Reads and parses the points, fits them, then prints the fits or goes on to build the table.
// Output is the last step on both paths, so an error before it leaves an existing file unchanged.
int run(const Options& o) {
    InputFile in(o.input);
    // A reference into the InputFile, which therefore has to live as long as the messages below
    // use it.
    const std::string& name = in.name();
    // The fit's report goes to standard output.
    EnsureNotOwnInput(o.input, o.table ? o.output : "-");
    std::vector<CalibrationPoint> points;
    try {
        points = ParsePoints(readAll(in));
    } catch (const PointsError& e) {
        // Puts the file name and line number in front of the parser's message. The later stages
        // work on all points together, so their errors carry the name without a line.
        throw std::runtime_error(name + ":" + std::to_string(e.line()) + ": " + e.what());
    }
    NtcFits f;
    try {
        // The last argument is false for a table, which uses a single fitted model and prints none
        // of the comparison.
        f = FitNtcModels(points, o.models, !o.table);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(name + ": " + e.what());
    }
    // Warnings do not stop the run. They go through Report and are kept out of the JSON, the plain
    // text and the table.
    for (const std::string& warning : f.warnings())
        Report(name + ": warning: " + warning);
    if (!o.table) {
        WriteStandardOutput(o.json ? jsonText(f) : plainText(f, points));
        return kSuccess;
    }
    // parseOptions has already narrowed the choice to one model for --table, so there is a single
    // candidate here.
    const ThermistorModel model = f.tableModel();
    AdcTable table;
    try {
        // A fit that succeeded can still fail here, because this is the first step to combine it
        // with the divider, the ADC's bits and the temperature range.
        table = BuildAdcTable(model, o.adc);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(name + ": " + e.what());
    }
    // The complete text exists before WriteTextFile is called. The CSV needs the table alone,
    // while the header also takes the model and the options.
    WriteTextFile(o.output, o.csv ? AdcTableCsv(table) : AdcTableHeader(table, model, o.adc));
    return kSuccess;
}

} // namespace

// Options are parsed and checked in full before run opens the points file, so wrong usage is
// reported without reading any data. An empty result from parseOptions counts as success.
int main(int argc, char* argv[]) {
    return RunTool("ntcfit", argc, argv, [](int argc, char** argv) {
        const std::optional<Options> options = parseOptions(argc, argv);
        return options ? run(*options) : kSuccess;
    });
}
