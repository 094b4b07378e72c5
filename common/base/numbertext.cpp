/*
 * Converts between numbers and text, mostly through to_chars and from_chars, which ignore the
 * locale. The shortest and fixed forms are to_chars output as it stands. GeneralText goes further
 * and rearranges the digits of a scientific form into its own layout, while ParseDecimal first
 * rewrites its input into the form from_chars reads.
 */
#include "numbertext.h"

#include <charconv>
#include <cmath>

std::string ShortestText(double value) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

std::string ShortestPlainText(double value) {
    char buf[400]; // the largest double has 309 digits before the point
    return std::string(buf,
                       std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed).ptr);
}

std::string FixedText(double value, int decimals) {
    char buf[400];
    return std::string(
        buf, std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals).ptr);
}

std::string GeneralText(double value) {
    if (value == 0)
        return "0";
    if (!std::isfinite(value))
        return std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");

    // 15 significant digits, correctly rounded from the exact binary value.
    char buf[32];
    // Rounding comes before the layout is chosen, so 999999999999999.9 becomes
    // 1.00000000000000e+15 and prints as "1E15".
    const auto r =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    const std::string sci(buf, r.ptr);
    const auto ePos = sci.find('e');
    std::string digits = sci.substr(0, 1) + sci.substr(2, ePos - 2);
    const int exponent = std::stoi(sci.substr(ePos + 1)); // value = d.ddd * 10^exponent
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string text = value < 0 ? "-" : "";
    if (exponent >= -5 && exponent < 15) {
        if (exponent < 0) {
            // 0.00012 has digits "12" and exponent -4, so three zeros go between the point and the
            // digits.
            text += '0';
            text += '.';
            text += std::string(size_t(-exponent - 1), '0') + digits;
        } else {
            // 1234.5 has digits "12345" and exponent 3, so four digits stand before the point;
            // 1200 has only "12" and is filled up with two zeros.
            const size_t whole = size_t(exponent) + 1;
            if (digits.size() <= whole) {
                text += digits + std::string(whole - digits.size(), '0');
            } else {
                text += digits.substr(0, whole);
                text += '.';
                text += digits.substr(whole);
            }
        }
        return text;
    }
    text += digits.substr(0, 1);
    if (digits.size() > 1) {
        text += '.';
        text += digits.substr(1);
    }
    return text + 'E' + std::to_string(exponent);
}

std::string BinaryDigits(int32_t value, int digits) {
    std::string text(size_t(digits), '0');
    // Fills from the right: 5 in four digits gives "0101". Bits beyond the width are dropped, so 9
    // in three digits gives "001".
    for (int pos = digits - 1; value > 0 && pos >= 0; --pos, value >>= 1) {
        if (value & 1)
            text[size_t(pos)] = '1';
    }
    return text;
}

std::optional<double> ParseDecimal(std::string_view text, char decimalSeparator) {
    constexpr std::string_view blanks = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::string_view t = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    std::string ascii; // what from_chars reads: no "+", a "." for the separator
    ascii.reserve(t.size());
    size_t i = 0;
    const size_t n = t.size();
    // Copies a run of digits and returns its length, so the code below can tell a missing part
    // from a zero.
    auto digits = [&] {
        const size_t start = i;
        while (i < n && t[i] >= '0' && t[i] <= '9')
            ascii += t[i++];
        return i - start;
    };
    if (i < n && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-')
            ascii += '-';
        ++i;
    }
    size_t mantissa = digits();
    if (i < n && t[i] == decimalSeparator) {
        ascii += '.';
        ++i;
        mantissa += digits();
    }
    // ".5" and "5." both pass, since digits on either side count; a lone separator does not.
    if (mantissa == 0)
        return std::nullopt;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ascii += 'e';
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            ascii += t[i++];
        if (digits() == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    // Text such as "1e999" is well formed but out of range, and gives none.
    if (r.ec != std::errc() || !std::isfinite(v))
        return std::nullopt;
    return v;
}
