#pragma once

#include "steinhartsolver.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

// How far a model is from the points: each point's fitted temperature at its resistance
// minus its own temperature, in degrees.
struct FitErrors {
    std::vector<double> errors;
    double maxError = 0; // largest absolute error
    double rmsError = 0;
};

// 1/T = A + B ln R + C (ln R)^3 with the smallest sum of squared temperature errors.
struct SteinhartHartFit {
    SteinhartHartConstants constants;
    FitErrors fit;
    bool falling = false; // the temperature falls with resistance over the points' span
};

// R = R25 exp(B (1/T - 1/298.15)) with the smallest sum of squared temperature errors.
struct BetaFit {
    double beta = 0;
    double r25 = 0;
    FitErrors fit;
};

// The three given points whose exact three-point constants have the smallest largest
// error over all the points. Of a table longer than 200 points, the three are taken from
// 200 spread evenly over its temperatures.
struct BestThree {
    std::array<size_t, 3> points{};
    double maxError = 0;
};

// Three points give the three-point page's own constants, to the last bit; more points are
// fitted by Gauss-Newton on the temperature errors, each step a Householder QR solve.
// Throw when there are too few points or they do not determine the model.
SteinhartHartFit FitSteinhartHart(std::span<const CalibrationPoint> points);
BetaFit FitBeta(std::span<const CalibrationPoint> points);
// None when no three of the points have finite constants.
std::optional<BestThree> FindBestThree(std::span<const CalibrationPoint> points);
// Beta between the coldest and the hottest point (the first of equals).
std::optional<double> BetaOfSpan(std::span<const CalibrationPoint> points);

// A fitted model as a table needs it: resistance to temperature and back.
class ThermistorModel {
public:
    explicit ThermistorModel(const SteinhartHartConstants& constants);
    ThermistorModel(double beta, double r25);

    bool isBeta() const { return beta_ != 0; }
    const SteinhartHartConstants& constants() const { return constants_; }
    double beta() const { return beta_; }
    double r25() const { return r25_; }

    // In degrees Celsius; NaN where the model gives no temperature.
    double celsius(double ohms) const;
    // The resistance at a temperature, on the branch where the temperature falls with
    // resistance; throws where the model does not reach it.
    double ohms(double celsius) const;

private:
    SteinhartHartConstants constants_; // Beta too is 1/T = A + B ln R
    double beta_ = 0;
    double r25_ = 0;
};

// Which models a front fits: the "NTC Fit" tab and ntcfit alike.
enum class NtcModels { SteinhartHart, Beta, Both };

struct NtcFits {
    std::optional<SteinhartHartFit> sh;
    std::optional<BetaFit> beta;
    std::optional<BestThree> best; // sought beside a Steinhart-Hart fit when asked

    // The model a table is built on: Steinhart-Hart where it was fitted, else Beta.
    ThermistorModel tableModel() const;
    // What the user is warned of, as a phrase each front frames its own way.
    std::vector<std::string> warnings() const;
};

// Throws as the fits do.
NtcFits FitNtcModels(std::span<const CalibrationPoint> points, NtcModels models, bool bestThree);
