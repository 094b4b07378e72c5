#pragma once

#include "ntcfit.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A divider from Vref through the fixed resistor to the ADC input and through the
// thermistor to ground; ntcHigh swaps the two.
struct AdcTableOptions {
    double pullup = 4700; // ohms
    int bits = 12;
    bool ntcHigh = false;
    double from = -40; // degrees Celsius
    double to = 300;
    double step = 0;     // a fixed temperature step when above 0, else
    double maxError = 0; // the fewest entries that keep interpolation within it
    std::string name = "ntc_table";
    // How many codes the search for the fewest entries may look at before it settles for
    // entries that each reach as far as they can (16 bits and a loose error need billions).
    size_t maxSearchSteps = 200'000'000;
};

struct AdcEntry {
    uint16_t code;
    int16_t tenths; // of a degree Celsius
};

struct AdcTable {
    std::vector<AdcEntry> entries; // by code, no code twice
    // The largest difference, over every code from the first entry's to the last's,
    // between what the header's lookup returns (interpolated between the entries and
    // rounded to a tenth) and the model's temperature there.
    double maxError = 0;
    // With a largest error: whether no smaller table of the codes' own temperatures holds
    // it (else each entry reaches as far as it can).
    bool fewest = false;
};

constexpr int kMinAdcBits = 1;
constexpr int kMaxAdcBits = 16;
// Below this the lookup's own 0.1 degree steps cannot hold an error.
constexpr double kLeastTableError = 0.05;

// round(2^bits * R / (R + Rp)), with R and Rp swapped on the high side, in 0 .. 2^bits - 1.
uint16_t AdcCode(double ohms, const AdcTableOptions& options);
// The model's temperature at the resistance whose exact ratio is code / 2^bits; NaN where
// no resistance gives it.
double CodeCelsius(int code, const ThermistorModel& model, const AdcTableOptions& options);

// With a maxError, the table is the smallest among those whose entries are codes of the
// range holding their own temperature rounded to a tenth, and whose lookup, rounding
// included, holds the error, unless finding it would take too long (see
// AdcTable::fewest). Throws on options it cannot meet.
AdcTable BuildAdcTable(const ThermistorModel& model, const AdcTableOptions& options);

// The largest error rounded up to thousandths of a degree, as the header states it.
double StatedError(const AdcTable& table);

// Whether a table called `name` would not compile: its lookup's own locals and what
// <stdint.h> declares share the header's names.
bool ClashesInHeader(std::string_view name);

// 8-bit text with CR LF line ends: a C header that compiles on its own as C99 without a
// warning, or CSV of code and degrees Celsius.
std::string AdcTableHeader(const AdcTable& table, const ThermistorModel& model,
                           const AdcTableOptions& options);
std::string AdcTableCsv(const AdcTable& table);

// Whole or not at all, through the one checked writer ("-" is standard output).
void WriteTextFile(const std::filesystem::path& path, const std::string& text);
