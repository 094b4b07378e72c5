#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers as text, independent of the C library's locale. The windows reach these
// through common/qtnumbertext.h; the formatter of log lines and results is
// common/format.h.

// The shortest text that reads back to the same double ("1e+20" where it is shorter),
// and the shortest plain one ("100000000000000000000").
std::string ShortestText(double value);
std::string ShortestPlainText(double value);
// A fixed number of decimals, correctly rounded from the exact binary value.
std::string FixedText(double value, int decimals);
// Shortest text of at most 15 significant digits: plain while 0.00001 <= |value| and at
// most 15 digits stand before the separator, else mantissa, "E" and exponent ("1E15",
// "8.3E-8"), with "." for the separator.
std::string GeneralText(double value);

// Binary digits of value, padded with "0" to `digits`; 0 and negative values give all "0".
std::string BinaryDigits(int32_t value, int digits);

// A real number: blanks around it, an optional sign, digits with at most one separator,
// an optional exponent; no group separators, nothing else. None for any other text and
// for values beyond a double.
std::optional<double> ParseDecimal(std::string_view text, char decimalSeparator = '.');
