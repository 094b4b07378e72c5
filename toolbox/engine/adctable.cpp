#include "adctable.h"

#include "common/base/bytefiles.h"
#include "common/base/numbertext.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <regex>

namespace {

// Comparisons of computed temperatures allow for the last bits of the arithmetic.
constexpr double kSlack = 1e-9;
// Grids finer than this are surely a mistake, and would only be merged away.
constexpr double kMaxGridPoints = 1e6;

int16_t tenthsOf(double celsius) {
    const long tenths = std::lround(celsius * 10);
    if (tenths < INT16_MIN || tenths > INT16_MAX)
        Fail(FixedText(celsius, 1) + " °C does not fit the table's int16_t tenths of a degree");
    return int16_t(tenths);
}

void check(const AdcTableOptions& o) {
    if (o.bits < kMinAdcBits || o.bits > kMaxAdcBits)
        Fail("the ADC needs " + std::to_string(kMinAdcBits) + " to " + std::to_string(kMaxAdcBits) +
             " bits, not " + std::to_string(o.bits));
    if (!(o.pullup > 0) || !std::isfinite(o.pullup))
        Fail("the fixed resistor must be above 0 ohm");
    if (!(o.from > -273.15) || !std::isfinite(o.to))
        Fail("the range must lie above absolute zero (-273.15 °C)");
    if (!(o.from < o.to))
        Fail("the range must start below its end");
    if ((o.step > 0) == (o.maxError > 0))
        Fail("give either a temperature step or a largest error");
    if (o.step > 0 && (o.to - o.from) / o.step > kMaxGridPoints)
        Fail("the step " + ShortestText(o.step) + " °C gives more than a million temperatures");
    if (o.maxError > 0 && o.maxError < kLeastTableError)
        Fail("the largest error must be at least 0.05 °C: the table holds tenths of a degree");
}

// What the header's lookup returns between entries a and b, in its own integer
// arithmetic: the rise rounded half away from zero.
int lookupTenths(const AdcEntry& a, const AdcEntry& b, int code) {
    const int64_t span = b.code - a.code;
    int64_t rise = int64_t(b.tenths - a.tenths) * (code - a.code);
    rise = rise >= 0 ? (rise + span / 2) / span : -((-rise + span / 2) / span);
    return a.tenths + int(rise);
}

// The largest error of the lookup over every code of the table, against t[code - first].
double largestError(const std::vector<AdcEntry>& entries, const std::vector<double>& t, int first) {
    double worst =
        std::fabs(entries.front().tenths / 10.0 - t[size_t(entries.front().code - first)]);
    for (size_t e = 1; e < entries.size(); ++e) {
        for (int code = entries[e - 1].code; code <= entries[e].code; ++code)
            worst =
                std::max(worst, std::fabs(lookupTenths(entries[e - 1], entries[e], code) / 10.0 -
                                          t[size_t(code - first)]));
    }
    return worst;
}

// Entries at the grid's temperatures; of those that share a code, the one nearest the
// code's own temperature stays.
std::vector<AdcEntry> steppedEntries(const ThermistorModel& model, const AdcTableOptions& o,
                                     const std::vector<double>& t, int first) {
    std::vector<double> grid;
    for (long k = 0;; ++k) {
        const double celsius = o.from + double(k) * o.step;
        if (celsius > o.to - kSlack * o.step)
            break;
        grid.push_back(celsius);
    }
    grid.push_back(o.to);
    std::vector<std::pair<AdcEntry, double>> found; // with the distance to its code's own
    for (double celsius : grid) {
        const uint16_t code = AdcCode(model.ohms(celsius), o);
        found.push_back({{code, tenthsOf(celsius)}, std::fabs(celsius - t[size_t(code - first)])});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first.code < b.first.code; });
    std::vector<AdcEntry> entries;
    double nearest = 0;
    for (const auto& [entry, distance] : found) {
        if (!entries.empty() && entries.back().code == entry.code) {
            if (distance < nearest) {
                entries.back() = entry;
                nearest = distance;
            }
            continue;
        }
        entries.push_back(entry);
        nearest = distance;
    }
    return entries;
}

// A bound on the slope, in tenths per code, of a line from an entry: num / den, den > 0.
struct SlopeBound {
    int64_t num;
    int64_t den;
    bool strict; // the slope itself is outside
};

// Far beyond any slope between int16_t tenths, and small enough to multiply by a code.
constexpr int64_t kUnbounded = int64_t(1) << 40;

// Whether slope d / span lies above a lower bound (sign 1) or below an upper one (-1).
bool within(int64_t d, int64_t span, const SlopeBound& b, int sign) {
    const int64_t lhs = sign * d * b.den, rhs = sign * b.num * span;
    return b.strict ? lhs > rhs : lhs >= rhs;
}

// Whether bound a is tighter than b: above it for lower bounds (sign 1), below for upper.
bool tighter(const SlopeBound& a, const SlopeBound& b, int sign) {
    const int64_t lhs = sign * a.num * b.den, rhs = sign * b.num * a.den;
    return lhs > rhs || (lhs == rhs && a.strict && !b.strict);
}

// Entries within the error: a path over the codes, an edge from i to j wherever the
// lookup between their rounded temperatures, rounding included, stays within the error at
// every code between. The lookup's rise at m codes from i rounds half away from zero, so
// "it lies in [a, b]" is a window on the slope s: s m >= a - 1/2 (> where a <= 0) and
// s m < b + 1/2 (<= where b < 0). From each i the window only narrows, so a scan stops
// where it closes. The shortest path gives the fewest entries; where finding it would
// take too long, each entry reaches as far as it can instead, which still holds the
// error everywhere.
std::vector<AdcEntry> entriesWithin(const std::vector<double>& t, int first,
                                    const AdcTableOptions& o, bool& fewest) {
    const size_t n = t.size();
    std::vector<int16_t> tenths(n);
    std::vector<int64_t> least(n), most(n); // the tenths the lookup may return at each code
    const double limit = o.maxError + kSlack;
    for (size_t i = 0; i < n; ++i) {
        tenths[i] = tenthsOf(t[i]);
        least[i] = int64_t(std::ceil((t[i] - limit) * 10));
        most[i] = int64_t(std::floor((t[i] + limit) * 10));
    }
    // Calls reached(j) for every j the line from i may end at; the number of codes looked at.
    const auto scan = [&](size_t i, const auto& reached) {
        SlopeBound low{-kUnbounded, 1, false}, high{kUnbounded, 1, false};
        size_t j = i + 1;
        for (; j < n; ++j) {
            const int64_t m = int64_t(j - i);
            const int64_t d = tenths[j] - tenths[i];
            // At j itself the lookup returns tenths[j], within half a tenth.
            if (within(d, m, low, 1) && within(d, m, high, -1))
                reached(j);
            const int64_t a = least[j] - tenths[i], b = most[j] - tenths[i];
            const SlopeBound lowHere{2 * a - 1, 2 * m, a <= 0};
            const SlopeBound highHere{2 * b + 1, 2 * m, b >= 0};
            if (tighter(lowHere, low, 1))
                low = lowHere;
            if (tighter(highHere, high, -1))
                high = highHere;
            const int64_t lhs = low.num * high.den, rhs = high.num * low.den;
            if (lhs > rhs || (lhs == rhs && (low.strict || high.strict)))
                break;
        }
        return j - i;
    };

    constexpr size_t kNone = std::numeric_limits<size_t>::max();
    std::vector<size_t> count(n, kNone), previous(n, kNone);
    count[0] = 1;
    size_t steps = 0;
    for (size_t i = 0; i + 1 < n && steps <= o.maxSearchSteps; ++i) {
        if (count[i] != kNone)
            steps += scan(i, [&](size_t j) {
                if (count[i] + 1 < count[j]) {
                    count[j] = count[i] + 1;
                    previous[j] = i;
                }
            });
    }
    fewest = steps <= o.maxSearchSteps;
    if (!fewest) {
        std::fill(previous.begin(), previous.end(), kNone);
        for (size_t i = 0; i + 1 < n;) {
            size_t furthest = i + 1; // the next code is always in reach: no code lies between
            scan(i, [&](size_t j) { furthest = j; });
            previous[furthest] = i;
            i = furthest;
        }
    }
    std::vector<AdcEntry> entries;
    for (size_t i = n - 1; i != kNone; i = previous[i])
        entries.push_back({uint16_t(int(i) + first), tenths[i]});
    std::reverse(entries.begin(), entries.end());
    return entries;
}

void line(std::string& text, const std::string& s) {
    text += s;
    text += "\r\n";
}

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

} // namespace

uint16_t AdcCode(double ohms, const AdcTableOptions& options) {
    const long double full = std::ldexp(1.0L, options.bits);
    const long double top = options.ntcHigh ? options.pullup : ohms;
    const long double code = std::round(full * top / ((long double)ohms + options.pullup));
    return uint16_t(std::clamp(code, 0.0L, full - 1));
}

double CodeCelsius(int code, const ThermistorModel& model, const AdcTableOptions& options) {
    const long double full = std::ldexp(1.0L, options.bits);
    // ratio = R / (R + Rp) low, Rp / (R + Rp) high
    const long double ratio = code / full;
    const long double ohms = options.ntcHigh ? options.pullup * (1 - ratio) / ratio
                                             : options.pullup * ratio / (1 - ratio);
    if (!(ohms > 0) || !std::isfinite(double(ohms)))
        return std::numeric_limits<double>::quiet_NaN();
    return model.celsius(double(ohms));
}

AdcTable BuildAdcTable(const ThermistorModel& model, const AdcTableOptions& options) {
    check(options);
    const int a = AdcCode(model.ohms(options.from), options);
    const int b = AdcCode(model.ohms(options.to), options);
    const int first = std::min(a, b), last = std::max(a, b);
    if (first == last)
        Fail("the whole range reads as ADC code " + std::to_string(first) +
             ": change the fixed resistor or the number of bits");
    std::vector<double> t;
    for (int code = first; code <= last; ++code) {
        // Code 0 stands for a resistance of 0 (infinite on the high side), no temperature
        // at all: a reading clamped there is the end of the range that reads as 0.
        const double celsius = CodeCelsius(code, model, options);
        t.push_back(std::isfinite(celsius) ? celsius : a == 0 ? options.from : options.to);
    }
    AdcTable table;
    table.entries = options.step > 0 ? steppedEntries(model, options, t, first)
                                     : entriesWithin(t, first, options, table.fewest);
    table.maxError = largestError(table.entries, t, first);
    return table;
}

double StatedError(const AdcTable& table) {
    // Up, so that the bound holds; what lies within the arithmetic's slack of a
    // thousandth is that thousandth.
    return std::ceil(table.maxError * 1000 - 1e-6) / 1000;
}

bool ClashesInHeader(std::string_view name) {
    static const std::regex taken(
        "code|lo|hi|mid|span|rise"
        "|u?int(8|16|32|64|ptr|max)_t|u?int_(least|fast)(8|16|32|64)_t"
        "|U?INT(8|16|32|64|MAX)_(MIN|MAX|C)|U?INT_(LEAST|FAST)(8|16|32|64)_(MIN|MAX)"
        "|U?INTPTR_(MIN|MAX)|(PTRDIFF|SIG_ATOMIC|WCHAR|WINT)_(MIN|MAX)|SIZE_MAX");
    return std::regex_match(name.begin(), name.end(), taken);
}

std::string AdcTableHeader(const AdcTable& table, const ThermistorModel& model,
                           const AdcTableOptions& o) {
    const std::string& name = o.name;
    const std::string size = upper(name) + "_SIZE";
    const long full = 1L << o.bits;
    std::string text;
    line(text, "/* " + name + ": ADC codes to the temperatures of an NTC thermistor.");
    if (model.isBeta()) {
        line(text, " * Model: Beta, R = R25 * exp(Beta * (1/T - 1/298.15)), T in kelvin");
        line(text, " *   Beta = " + ShortestText(model.beta()) + " K");
        line(text, " *   R25 = " + ShortestText(model.r25()) + " ohm");
    } else {
        const SteinhartHartConstants& c = model.constants();
        line(text, " * Model: Steinhart-Hart, 1/T = A + B*ln(R) + C*ln(R)^3, T in kelvin");
        line(text, " *   A = " + ShortestText(c.A));
        line(text, " *   B = " + ShortestText(c.B));
        line(text, " *   C = " + ShortestText(c.C));
    }
    line(text, o.ntcHigh ? " * Divider: thermistor from Vref to the ADC input, Rp = " +
                               ShortestText(o.pullup) + " ohm from there to ground"
                         : " * Divider: Rp = " + ShortestText(o.pullup) +
                               " ohm from Vref to the ADC input, thermistor from there to ground");
    line(text, " * ADC: " + std::to_string(o.bits) + " bits, code = round(" + std::to_string(full) +
                   (o.ntcHigh ? " * Rp / (R + Rp))" : " * R / (R + Rp))") + ", 0 to " +
                   std::to_string(full - 1));
    line(text, " * Range: " + ShortestText(o.from) + " to " + ShortestText(o.to) +
                   " degrees Celsius, " +
                   (o.step > 0 ? "every " + ShortestText(o.step) + " degrees"
                               : (table.fewest ? "fewest entries within " : "entries within ") +
                                     ShortestText(o.maxError) + " degrees"));
    line(text, " * What " + name + "_lookup() returns stays within " +
                   FixedText(StatedError(table), 3) + " degrees of the model");
    line(text, " * at every code from " + std::to_string(table.entries.front().code) + " to " +
                   std::to_string(table.entries.back().code) +
                   ", its rounding to a tenth included.");
    line(text, " * Entries: ADC code and temperature in tenths of a degree Celsius, by code.");
    line(text, " */");
    line(text, "#ifndef " + upper(name) + "_H");
    line(text, "#define " + upper(name) + "_H");
    line(text, "");
    line(text, "#include <stdint.h>");
    line(text, "");
    line(text, "#define " + size + " " + std::to_string(table.entries.size()));
    line(text, "");
    line(text, "struct " + name + "_entry {");
    line(text, "    uint16_t code;");
    line(text, "    int16_t tenths;");
    line(text, "};");
    line(text, "");
    line(text, "static const struct " + name + "_entry " + name + "[" + size + "] = {");
    for (const AdcEntry& e : table.entries)
        line(text, "    {" + std::to_string(e.code) + ", " + std::to_string(e.tenths) + "},");
    line(text, "};");
    line(text, "");
    line(text, "/* The temperature at an ADC code in tenths of a degree Celsius, interpolated");
    line(text, " * between neighbouring entries and rounded to the nearest tenth; codes beyond");
    line(text, " * the table give its first or last temperature. */");
    line(text, "static inline int16_t " + name + "_lookup(uint16_t code)");
    line(text, "{");
    line(text, "    int lo = 0, hi = " + size + " - 1;");
    line(text, "    int32_t span;");
    line(text, "    int64_t rise;");
    line(text, "    if (code <= " + name + "[0].code)");
    line(text, "        return " + name + "[0].tenths;");
    line(text, "    if (code >= " + name + "[hi].code)");
    line(text, "        return " + name + "[hi].tenths;");
    line(text, "    while (hi - lo > 1) {");
    line(text, "        const int mid = (lo + hi) / 2;");
    line(text, "        if (" + name + "[mid].code <= code)");
    line(text, "            lo = mid;");
    line(text, "        else");
    line(text, "            hi = mid;");
    line(text, "    }");
    line(text, "    span = (int32_t)" + name + "[hi].code - " + name + "[lo].code;");
    line(text, "    rise = (int64_t)(" + name + "[hi].tenths - " + name +
                   "[lo].tenths) * (code - " + name + "[lo].code);");
    line(text, "    rise = rise >= 0 ? (rise + span / 2) / span : -((-rise + span / 2) / span);");
    line(text, "    return (int16_t)(" + name + "[lo].tenths + rise);");
    line(text, "}");
    line(text, "");
    line(text, "#endif");
    return text;
}

std::string AdcTableCsv(const AdcTable& table) {
    std::string text;
    line(text, "code,celsius");
    for (const AdcEntry& e : table.entries)
        line(text, std::to_string(e.code) + "," + FixedText(e.tenths / 10.0, 1));
    return text;
}

void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
    OutputFile out(path);
    out.write(text.data(), text.size());
    out.commit();
}
