#include "qtnumbertext.h"

#include "error.h"
#include "common/base/intparse.h"

#include <charconv>
#include <cmath>
#include <string>

std::optional<int32_t> ParseInt32(QStringView text) {
    std::string ascii;
    ascii.reserve(size_t(text.size()));
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return std::nullopt; // no character of a number
        ascii += char(c.unicode());
    }
    return ParseInt32(std::string_view(ascii));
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
    for (int pos = digits - 1; value > 0 && pos >= 0; --pos, value >>= 1) {
        if (value & 1)
            text[pos] = u'1';
    }
    return text;
}
