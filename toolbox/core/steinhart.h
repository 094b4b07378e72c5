#pragma once

#include <QChar>
#include <QString>
#include <array>
#include <optional>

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

// The Beta value between the first and the last point, B = ln(R1/R3) / (1/K1 - 1/K3);
// none when the two temperatures are equal.
std::optional<double> BetaValue(const CalibrationPoints& points);

// Whether the fitted curve keeps one direction over the span of the points' resistances:
// d(1/T)/d(ln R) = B + 3 C (ln R)^2 must not change sign there.
bool FitIsMonotonic(const SteinhartHartConstants& constants, const CalibrationPoints& points);

// Shortest text of at most 15 significant digits: plain while 0.00001 <= |value| and at
// most 15 digits stand before the separator, else mantissa, "E" and exponent ("1E15",
// "8.3E-8").
QString GeneralText(double value, QChar decimalSeparator);
