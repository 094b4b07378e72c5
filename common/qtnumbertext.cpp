#include "qtnumbertext.h"

#include "common/base/intparse.h"
#include "common/base/numbertext.h"

#include <string>

namespace {

// The text as ASCII with "." for the separator; none when it holds a character no
// number has (a "." is one where it is not the separator).
std::optional<std::string> numberCharacters(QStringView text, QChar decimalSeparator) {
    std::string ascii;
    ascii.reserve(size_t(text.size()));
    for (const QChar c : text) {
        if (c == decimalSeparator)
            ascii += '.';
        else if (c == u'.' || c.unicode() > 0x7F)
            return std::nullopt;
        else
            ascii += char(c.unicode());
    }
    return ascii;
}

QString withSeparator(const std::string& text, QChar decimalSeparator) {
    return QString::fromLatin1(text).replace(u'.', decimalSeparator);
}

} // namespace

QChar DecimalSeparator(const QLocale& locale) {
    return locale.decimalPoint().front();
}

std::optional<int32_t> ParseInt32(QStringView text) {
    const std::optional<std::string> ascii = numberCharacters(text, u'.');
    return ascii ? ParseInt32(std::string_view(*ascii)) : std::nullopt;
}

int32_t StrToIntDef(QStringView text, int32_t fallback) {
    return ParseInt32(text).value_or(fallback);
}

std::optional<double> ParseDecimal(QStringView text, QChar decimalSeparator) {
    const std::optional<std::string> ascii = numberCharacters(text.trimmed(), decimalSeparator);
    return ascii ? ParseDecimal(std::string_view(*ascii)) : std::nullopt;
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
    return QString::fromLatin1(BinaryDigits(value, digits));
}

QString GeneralText(double value, QChar decimalSeparator) {
    return withSeparator(GeneralText(value), decimalSeparator);
}

QString ShortestPlainText(double value, QChar decimalSeparator) {
    return withSeparator(ShortestPlainText(value), decimalSeparator);
}
