/*
 * Expands a Delphi-style format string into text, taking the arguments strictly from left to
 * right. Format copies plain characters, parses each specifier's alignment, width and precision,
 * checks that the argument's kind fits the letter, and pads the resulting piece. Integers go
 * through toText and withMinDigits, reals through FormatReal, which rounds on decimal digits
 * rather than in binary. A malformed specifier, a missing argument or a wrong kind ends in fail,
 * which throws FormatError; surplus arguments are ignored.
 */
#include "format.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

[[noreturn]] void fail(QStringView format) {
    throw FormatError(QStringLiteral("Format '%1' invalid or incompatible with argument")
                          .arg(format)
                          .toStdString());
}

// The buffer suffices for the bases used here: the largest uint64_t has 20 decimal digits.
QString toText(uint64_t value, int base) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value, base);
    QString s = QString::fromLatin1(buf, int(r.ptr - buf));
    return base == 16 ? s.toUpper() : s;
}

// Pads integer digits with zeros to the precision, as Delphi and C printf do for %.4d.
QString withMinDigits(QString digits, int precision) {
    if (precision > digits.size())
        digits.prepend(QString(precision - digits.size(), u'0'));
    return digits;
}

} // namespace

QString FormatReal(long double value, int decimals, QChar decimalSeparator) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    // Exact decimal digits of the value, cut to 18 significant digits.
    char buf[64];
    // The sign is dropped here and put back at the end, so rounding works on the magnitude and
    // ties go away from zero.
    auto r =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
    std::string sci(buf, r.ptr);
    const auto ePos = sci.find('e');
    std::string digits = sci.substr(0, 1) + sci.substr(2, ePos - 2); // 18 digits
    const int exponent = std::stoi(sci.substr(ePos + 1));            // value = d.ddd * 10^exponent

    // Position of the decimal point inside the digit string, then keep `decimals` after it.
    int pointPos = exponent + 1;
    // A value below 0.1 needs zeros between the point and its first digit: 0.005 has exponent -3
    // and pointPos -2, so its digits become "005..." with the point at 0.
    if (pointPos < 0) {
        digits.insert(0, std::string(-pointPos, '0'));
        pointPos = 0;
    }
    const int keep = pointPos + decimals;
    if (keep < int(digits.size())) {
        // The first dropped digit alone decides. For 0.005 with two decimals, keep is 2 and
        // digits[2] is '5', so "00" becomes "01" and the result is 0.01.
        const bool roundUp = keep >= 0 && digits[keep] >= '5';
        digits.resize(std::max(keep, 0));
        if (roundUp) {
            int i = keep - 1;
            for (; i >= 0 && digits[i] == '9'; --i)
                digits[i] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                // Every kept digit was a 9, or none was kept, so the number gains a digit: 9.996
                // with two decimals goes from "999" to "000" to "1000", and the point moves from 1
                // to 2, giving 10.00.
                digits.insert(digits.begin(), '1');
                ++pointPos;
            }
        }
    } else {
        // Places beyond the 18 known digits are filled with zeros, as for 1e20.
        digits.append(keep - digits.size(), '0');
    }

    std::string intPart = pointPos > 0 ? digits.substr(0, pointPos) : std::string();
    std::string fracPart = digits.substr(std::min<size_t>(pointPos, digits.size()));
    const auto firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? "0" : intPart.substr(firstNonZero);

    // Tested after rounding, so -0.001 with two decimals gives "0.00" without a minus sign.
    const bool isZero = intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos;
    QString text = QString::fromLatin1(intPart.data(), int(intPart.size()));
    if (decimals > 0) {
        text += decimalSeparator;
        text += QString::fromLatin1(fracPart.data(), int(fracPart.size()));
    }
    if (value < 0 && !isZero)
        text.prepend(u'-');
    return text;
}

QString Format(QStringView format, std::initializer_list<FormatArg> args, QChar decimalSeparator) {
    QString out;
    out.reserve(format.size() + 16);
    auto next = args.begin();
    const qsizetype n = format.size();

    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (++i >= n)
            fail(format);
        if (format[i] == u'%') {
            out += u'%';
            continue;
        }
        bool leftAlign = false;
        if (format[i] == u'-') {
            leftAlign = true;
            ++i;
        }
        int width = 0;
        // The cap applies at each digit, so a long run of digits cannot overflow the int.
        while (i < n && format[i].isDigit() && format[i].unicode() < 128)
            width = std::min(width * 10 + (format[i++].unicode() - '0'), 1 << 16);
        // -1 means no precision was given; a bare "." means 0, so "%.f" prints no decimals while
        // "%f" prints two.
        int precision = -1;
        if (i < n && format[i] == u'.') {
            precision = 0;
            ++i;
            while (i < n && format[i].isDigit() && format[i].unicode() < 128)
                precision = std::min(precision * 10 + (format[i++].unicode() - '0'), 1 << 12);
        }
        if (i >= n || next == args.end())
            fail(format);
        const FormatArg& arg = *next++;
        const bool isInt =
            arg.kind() == FormatArg::Kind::Int32 || arg.kind() == FormatArg::Kind::Int64;
        // %u and %x read a 32-bit argument as unsigned 32-bit (two's complement).
        const uint64_t asUnsigned = arg.kind() == FormatArg::Kind::Int32
                                        ? uint64_t(uint32_t(arg.integer()))
                                        : uint64_t(arg.integer());

        QString piece;
        switch (format[i].toLower().unicode()) {
        case 'd': {
            if (!isInt)
                fail(format);
            const int64_t v = arg.integer();
            // Negating as unsigned keeps the lowest int64_t defined, whose magnitude does not fit
            // in int64_t.
            const uint64_t magnitude = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
            piece = withMinDigits(toText(magnitude, 10), precision);
            // The sign is added after the zeros and does not count as a digit: "%.4d" of -7 gives
            // "-0007".
            if (v < 0)
                piece.prepend(u'-');
            break;
        }
        case 'u':
            if (!isInt)
                fail(format);
            piece = withMinDigits(toText(asUnsigned, 10), precision);
            break;
        case 'x':
            if (!isInt)
                fail(format);
            piece = withMinDigits(toText(asUnsigned, 16), precision);
            break;
        case 's':
            if (arg.kind() != FormatArg::Kind::Text)
                fail(format);
            piece = precision >= 0 ? arg.text().left(precision).toString() : arg.text().toString();
            break;
        case 'f':
            if (arg.kind() != FormatArg::Kind::Real)
                fail(format);
            piece = FormatReal(arg.real(), precision < 0 ? 2 : precision, decimalSeparator);
            break;
        default:
            fail(format);
        }
        // Width only pads and never cuts: 42 gives "   42" with "%5d" and "42   " with "%-5d".
        if (piece.size() < width) {
            const QString pad(width - piece.size(), u' ');
            piece = leftAlign ? piece + pad : pad + piece;
        }
        out += piece;
    }
    return out;
}
