#include "numbertext.h"

#include "error.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

std::optional<int32_t> ParseInt32(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i >= n)
        return std::nullopt;

    bool hex = false;
    if (text[i] == u'$' || text[i] == u'x' || text[i] == u'X') {
        hex = true;
        ++i;
    } else if (text[i] == u'0' && i + 1 < n && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return std::nullopt;

    if (hex) {
        // Leading zeros do not count against the eight digits.
        while (i + 1 < n && text[i] == u'0')
            ++i;
        if (n - i > 8)
            return std::nullopt;
        uint32_t v = 0;
        for (; i < n; ++i) {
            const int d = hexValue(text[i]);
            if (d < 0)
                return std::nullopt;
            v = v * 16 + uint32_t(d);
        }
        return int32_t(negative ? 0u - v : v);
    }

    int64_t v = 0;
    for (; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < '0' || u > '9')
            return std::nullopt;
        v = v * 10 + (u - '0');
        if (v > int64_t(INT32_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX || v < INT32_MIN)
        return std::nullopt;
    return int32_t(v);
}

int32_t StrToIntDef(QStringView text, int32_t fallback) {
    return ParseInt32(text).value_or(fallback);
}

std::optional<double> ParseDecimal(QStringView text, QChar decimalSeparator) {
    const QStringView t = text.trimmed();
    std::string ascii;
    ascii.reserve(t.size());
    qsizetype i = 0;
    const qsizetype n = t.size();
    auto digits = [&] {
        const qsizetype start = i;
        while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9')
            ascii += char(t[i++].unicode());
        return i - start;
    };
    // from_chars accepts a leading minus but no plus, so a plus is skipped without being copied.
    if (i < n && (t[i] == u'+' || t[i] == u'-')) {
        if (t[i] == u'-')
            ascii += '-';
        ++i;
    }
    qsizetype mantissa = digits();
    if (i < n && t[i] == decimalSeparator) {
        ascii += '.';
        ++i;
        mantissa += digits();
    }
    // One digit on either side of the separator is enough: with a comma, ",5" and "5," pass but
    // "," alone does not.
    if (mantissa == 0)
        return std::nullopt;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ascii += 'e';
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ascii += char(t[i++].unicode());
        if (digits() == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    // "1e999" is well formed but too large for a double, and is refused here.
    if (r.ec != std::errc() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double StrToFloatDef(QStringView text, QChar decimalSeparator, double fallback) {
    return ParseDecimal(text, decimalSeparator).value_or(fallback);
}

QString NormalizeDecimalSeparator(QString text, QChar decimalSeparator) {
    qsizetype p = text.indexOf(u'.');
    if (p < 0)
        p = text.indexOf(u',');
    if (p >= 0)
        text[p] = decimalSeparator;
    return text;
}

QString IntToBin(int32_t value, int digits) {
    QString text(digits, u'0');
    // Filled from the right: 5 in 8 digits gives "00000101". Bits beyond the width are dropped, so
    // 9 in 3 digits gives "001".
    for (int pos = digits - 1; value > 0 && pos >= 0; --pos, value >>= 1) {
        if (value & 1)
            text[pos] = u'1';
    }
    return text;
}

long double RaiseToPower(long double base, long double exponent) {
    if (base == 0)
        ThrowError(QStringLiteral("Floating point division by zero"));
    if (base < 0)
        ThrowError(QStringLiteral("Invalid floating point operation"));
    return std::exp(exponent * std::log(base));
}
