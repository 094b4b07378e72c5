#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// An exact decimal number: digits * 10^exponent, so that 7.3728 MHz stays 7372800 Hz.
struct ExactDecimal {
    int64_t digits;
    int exponent;

    bool operator==(const ExactDecimal&) const = default;
};

// A unit a quantity may be written in, as a power of ten of the base unit.
struct QuantityUnit {
    std::string_view symbol; // UTF-8
    int exponent;
};

// Frequencies in hertz and periods in seconds.
extern const std::span<const QuantityUnit> kFrequencyUnits; // Hz, kHz, MHz
extern const std::span<const QuantityUnit> kPeriodUnits;    // ns, us, µs (either mu), ms, s

// Reads a number with an optional sign and decimal point ("." or ","), then, after optional
// blanks, one of the units; a bare number is in the unit 10^bareExponent. At most 15
// significant digits. None for any other text.
std::optional<ExactDecimal> ParseQuantity(std::string_view text,
                                          std::span<const QuantityUnit> units, int bareExponent);

// The value in plain decimal notation, with no exponent and no needless zeros.
std::string ExactDecimalText(ExactDecimal value, char decimalPoint = '.');
