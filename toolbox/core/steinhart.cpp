#include "steinhart.h"

#include "common/error.h"
#include "common/numbertext.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>

namespace {

using Ext = long double;

constexpr Ext kKelvinOffset = 273.15L;

const QString kDivisionByZero = QStringLiteral("Floating point division by zero");
const QString kInvalidOperation = QStringLiteral("Invalid floating point operation");
const QString kOverflow = QStringLiteral("Floating point overflow");

// Every named quantity is kept as a double between the steps; one without a finite
// double value stops the calculation.
double store(Ext value) {
    if (std::isnan(value))
        ThrowError(kInvalidOperation);
    if (std::fabs(value) > DBL_MAX)
        ThrowError(kOverflow);
    return double(value);
}

Ext quotient(Ext dividend, Ext divisor) {
    if (divisor == 0)
        ThrowError(dividend == 0 ? kInvalidOperation : kDivisionByZero);
    return dividend / divisor;
}

Ext ln(Ext x) {
    if (x == 0)
        ThrowError(kDivisionByZero);
    if (!(x > 0))
        ThrowError(kInvalidOperation);
    return std::log(x);
}

} // namespace

SteinhartHartConstants SolveSteinhartHart(const CalibrationPoints& points) {
    std::array<double, 3> K{}, L{}, Y{};
    for (size_t i = 0; i < 3; ++i)
        K[i] = store(points[i].celsius + kKelvinOffset);
    for (size_t i = 0; i < 3; ++i)
        L[i] = store(ln(points[i].ohms));
    for (size_t i = 0; i < 3; ++i)
        Y[i] = store(quotient(1, K[i]));

    const double gamma2 = store(quotient(Ext(Y[1]) - Y[0], Ext(L[1]) - L[0]));
    const double gamma3 = store(quotient(Ext(Y[2]) - Y[0], Ext(L[2]) - L[0]));

    const double S = store(RaiseToPower(Ext(L[0]) + L[1] + L[2], -1));
    SteinhartHartConstants c;
    c.C = store(quotient(Ext(gamma3) - gamma2, Ext(L[2]) - L[1]) * S);

    const double P1 = store(RaiseToPower(L[0], 2));
    const double P2 = store(RaiseToPower(L[1], 2));
    const double partial = store(P1 + Ext(L[0]) * L[1]);
    const double sum = store(Ext(partial) + P2);
    c.B = store(gamma2 - Ext(c.C) * sum);

    c.A = store(Y[0] - (c.B + c.C * RaiseToPower(L[0], 2)) * L[0]);
    return c;
}

double SteinhartHartKelvin(const SteinhartHartConstants& constants, double ohms) {
    const double L = store(ln(ohms));
    return store(
        quotient(1, (Ext(L) * constants.B + constants.A) + constants.C * RaiseToPower(L, 3)));
}

double KelvinToCelsius(double kelvin) {
    return store(kelvin - kKelvinOffset);
}

std::optional<double> BetaValue(const CalibrationPoints& points) {
    const Ext inverseSpan =
        1 / (points[0].celsius + kKelvinOffset) - 1 / (points[2].celsius + kKelvinOffset);
    if (inverseSpan == 0 || !(points[0].ohms > 0 && points[2].ohms > 0))
        return std::nullopt;
    const Ext beta = std::log(Ext(points[0].ohms) / points[2].ohms) / inverseSpan;
    if (!std::isfinite(beta) || std::fabs(beta) > DBL_MAX)
        return std::nullopt;
    return double(beta);
}

bool FitIsMonotonic(const SteinhartHartConstants& constants, const CalibrationPoints& points) {
    Ext lo = std::log(Ext(points[0].ohms));
    Ext hi = lo;
    for (const CalibrationPoint& p : points) {
        lo = std::min(lo, std::log(Ext(p.ohms)));
        hi = std::max(hi, std::log(Ext(p.ohms)));
    }
    const auto slope = [&](Ext x) { return Ext(constants.B) + 3 * Ext(constants.C) * x * x; };
    // The slope is even in ln R with its turning point at 0: its extremes over the span
    // lie at the ends, or at 0 when the span holds it.
    Ext least = std::min(slope(lo), slope(hi));
    Ext most = std::max(slope(lo), slope(hi));
    if (lo < 0 && hi > 0) {
        least = std::min(least, slope(0));
        most = std::max(most, slope(0));
    }
    return (least >= 0 && most > 0) || (most <= 0 && least < 0);
}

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
            append(std::string(size_t(-exponent - 1), '0') + digits);
        } else {
            const size_t whole = size_t(exponent) + 1;
            if (digits.size() <= whole) {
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
