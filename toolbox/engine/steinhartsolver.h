#pragma once

#include <array>
#include <optional>
#include <span>

// A thermistor's datasheet point: a temperature and its resistance.
struct CalibrationPoint {
    double celsius;
    double ohms;
};
using CalibrationPoints = std::array<CalibrationPoint, 3>;

// The constants of 1/T = A + B ln R + C (ln R)^3, T in kelvin.
struct SteinhartHartConstants {
    double A = 0;
    double B = 0;
    double C = 0;

    // A zero constant means no usable calculation has been made yet.
    bool calculated() const { return A != 0 && B != 0 && C != 0; }
    // Equal temperatures give 1/T = A whatever the resistance.
    bool flat() const { return B == 0 && C == 0; }
};

// Both throw the platform's floating-point error text ("Floating point division by
// zero", "Invalid floating point operation", "Floating point overflow") where the
// arithmetic has no finite result: equal resistances, a resistance of 1 ohm or less
// where its square or cube is needed, a non-positive sum of the logarithms.
SteinhartHartConstants SolveSteinhartHart(const CalibrationPoints& points);
double SteinhartHartKelvin(const SteinhartHartConstants& constants, double ohms);
double KelvinToCelsius(double kelvin);

// The Beta value between two points, B = ln(R1/R2) / (1/K1 - 1/K2); none when the two
// temperatures are equal.
std::optional<double> BetaValue(const CalibrationPoint& first, const CalibrationPoint& second);
// Between the first and the last of the three.
inline std::optional<double> BetaValue(const CalibrationPoints& points) {
    return BetaValue(points[0], points[2]);
}

// Which way the fitted temperature goes as the resistance grows, over the span of the
// points' resistances: d(1/T)/d(ln R) = B + 3 C (ln R)^2 decides. An NTC thermistor's falls.
enum class FitTrend { Falling, Rising, Turning };
FitTrend TemperatureTrend(const SteinhartHartConstants& constants,
                          std::span<const CalibrationPoint> points);
// Whether the curve keeps one direction there.
inline bool FitIsMonotonic(const SteinhartHartConstants& constants,
                           std::span<const CalibrationPoint> points) {
    return TemperatureTrend(constants, points) != FitTrend::Turning;
}
