/*
 * Turns a double into short decimal text: std::to_chars rounds it to scientific form, and the
 * resulting digits and exponent are then laid out as plain or exponent notation. Zero and
 * non-finite values return early, because the layout needs a real leading digit and an exponent.
 */
#include "steinhart.h"

#include <charconv>
#include <cmath>
#include <string>

QString GeneralText(double value, QChar decimalSeparator) {
    if (value == 0)
        return QStringLiteral("0");
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN")
                                 : (value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF"));

    // 15 significant digits, correctly rounded from the exact binary value.
    char buf[32];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    const std::string sci(buf, r.ptr);
    const auto ePos = sci.find('e');
    // Index 1 holds the point, so it is skipped: 1234.5 arrives as "1.23450000000000e+03" and
    // leaves the digits "12345", once trailing zeros go, with exponent 3.
    std::string digits = sci.substr(0, 1) + sci.substr(2, ePos - 2);
    const int exponent = std::stoi(sci.substr(ePos + 1)); // value = d.ddd * 10^exponent
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    QString text = value < 0 ? QStringLiteral("-") : QString();
    const auto append = [&text](const std::string& s) { text += QString::fromLatin1(s); };
    if (exponent >= -5 && exponent < 15) {
        if (exponent < 0) {
            text += u'0';
            text += decimalSeparator;
            // For 0.00012 the exponent is -4, so three zeros precede "12".
            append(std::string(size_t(-exponent - 1), '0') + digits);
        } else {
            const size_t whole = size_t(exponent) + 1;
            if (digits.size() <= whole) {
                // 1500 has digits "15" and needs four whole places, so two zeros are added.
                append(digits + std::string(whole - digits.size(), '0'));
            } else {
                append(digits.substr(0, whole));
                text += decimalSeparator;
                append(digits.substr(whole));
            }
        }
        return text;
    }
    append(digits.substr(0, 1));
    if (digits.size() > 1) {
        text += decimalSeparator;
        append(digits.substr(1));
    }
    return text + u'E' + QString::number(exponent);
}
