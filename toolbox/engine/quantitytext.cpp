/*
 * Turns text such as "7.3728 MHz" into an exact decimal, and such a decimal back into plain text,
 * with integers and string edits so that no rounding enters. ParseQuantity gathers digits, counts
 * the places after the point and adds the power of ten of a unit from the table its caller passes.
 * ExactDecimalText needs only the resulting pair and knows nothing of units.
 */
#include "quantitytext.h"

#include <array>

namespace {

constexpr std::array kFrequencies = {QuantityUnit{"Hz", 0}, QuantityUnit{"kHz", 3},
                                     QuantityUnit{"MHz", 6}};
// The micro sign and the Greek mu look alike; keyboards give either.
constexpr std::array kPeriods = {QuantityUnit{"ns", -9},      QuantityUnit{"us", -6},
                                 QuantityUnit{"\u00B5s", -6}, QuantityUnit{"\u03BCs", -6},
                                 QuantityUnit{"ms", -3},      QuantityUnit{"s", 0}};

// Fifteen digits stay far below the int64_t limit of about 9.2e18, so the accumulation cannot
// overflow.
constexpr int kMaxDigits = 15;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

const std::span<const QuantityUnit> kFrequencyUnits = kFrequencies;
const std::span<const QuantityUnit> kPeriodUnits = kPeriods;

// For "7.3728 MHz" the loop gives digits 73728 and exponent -4, and the unit's 6 makes that 73728
// * 10^2.
std::optional<ExactDecimal> ParseQuantity(std::string_view text,
                                          std::span<const QuantityUnit> units, int bareExponent) {
    text = trimmed(text);
    size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;

    int64_t digits = 0;
    int significant = 0;
    int exponent = 0;
    bool anyDigit = false;
    bool pointSeen = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        // A second separator ends the number and is read as the start of the unit.
        if ((c == '.' || c == ',') && !pointSeen) {
            pointSeen = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        anyDigit = true;
        if (pointSeen)
            --exponent;
        // The exponent has already moved, so "0.05" gives digits 5 and exponent -2.
        if (digits == 0 && c == '0')
            continue; // leading zeros count for nothing
        // Trailing zeros count too: a 1 followed by fifteen zeros is refused.
        if (++significant > kMaxDigits)
            return std::nullopt;
        digits = digits * 10 + (c - '0');
    }
    if (!anyDigit)
        return std::nullopt;

    const std::string_view symbol = trimmed(text.substr(at));
    if (symbol.empty()) {
        exponent += bareExponent;
    } else {
        const QuantityUnit* unit = nullptr;
        for (const QuantityUnit& u : units) {
            if (u.symbol == symbol)
                unit = &u;
        }
        if (unit == nullptr)
            return std::nullopt;
        exponent += unit->exponent;
    }
    // Zero has one form whatever its sign or unit, but an unknown unit has already been refused.
    if (digits == 0)
        return ExactDecimal{0, 0};
    // ExactDecimal compares member by member, so equal values need equal forms: "1000 Hz" and "1
    // kHz" both end as 1 and 3.
    while (digits % 10 == 0) {
        digits /= 10;
        ++exponent;
    }
    return ExactDecimal{negative ? -digits : digits, exponent};
}

std::string ExactDecimalText(ExactDecimal value, char decimalPoint) {
    std::string text = std::to_string(value.digits < 0 ? -value.digits : value.digits);
    if (value.exponent >= 0) {
        if (value.digits != 0)
            text.append(size_t(value.exponent), '0');
    } else {
        const size_t fraction = size_t(-value.exponent);
        // Keeps a digit before the point: 5 with exponent -2 becomes 005, then 0.05.
        if (text.size() <= fraction)
            text.insert(0, fraction - text.size() + 1, '0');
        text.insert(text.size() - fraction, 1, decimalPoint);
        // The point stops this loop, so 100 with exponent -1 goes from 10.0 to 10 and keeps its
        // whole part.
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == decimalPoint)
            text.pop_back();
    }
    return value.digits < 0 ? "-" + text : text;
}
