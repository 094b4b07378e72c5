#include "steinhartsolver.h"

#include "common/base/bytefiles.h"
#include "common/base/power.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

using Ext = long double;

constexpr Ext kKelvinOffset = 273.15L;

const char kDivisionByZero[] = "Floating point division by zero";
const char kInvalidOperation[] = "Invalid floating point operation";
const char kOverflow[] = "Floating point overflow";

// Every named quantity is kept as a double between the steps; one without a finite
// double value stops the calculation.
double store(Ext value) {
    if (std::isnan(value))
        Fail(kInvalidOperation);
    if (std::fabs(value) > DBL_MAX)
        Fail(kOverflow);
    return double(value);
}

Ext quotient(Ext dividend, Ext divisor) {
    if (divisor == 0)
        Fail(dividend == 0 ? kInvalidOperation : kDivisionByZero);
    return dividend / divisor;
}

Ext ln(Ext x) {
    if (x == 0)
        Fail(kDivisionByZero);
    if (!(x > 0))
        Fail(kInvalidOperation);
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

std::optional<double> BetaValue(const CalibrationPoint& first, const CalibrationPoint& second) {
    const Ext inverseSpan =
        1 / (first.celsius + kKelvinOffset) - 1 / (second.celsius + kKelvinOffset);
    if (inverseSpan == 0 || !(first.ohms > 0 && second.ohms > 0))
        return std::nullopt;
    const Ext beta = std::log(Ext(first.ohms) / second.ohms) / inverseSpan;
    if (!std::isfinite(beta) || std::fabs(beta) > DBL_MAX)
        return std::nullopt;
    return double(beta);
}

FitTrend TemperatureTrend(const SteinhartHartConstants& constants,
                          std::span<const CalibrationPoint> points) {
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
    // 1/T rising with ln R is T falling with R.
    if (least >= 0 && most > 0)
        return FitTrend::Falling;
    if (most <= 0 && least < 0)
        return FitTrend::Rising;
    return FitTrend::Turning;
}
