#include "ntcfit.h"

#include "common/base/bytefiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>

namespace {

using Ext = long double;

constexpr Ext kKelvinOffset = 273.15L;
constexpr Ext kKelvin25 = 298.15L;

// One column per power of ln R in 1/T = sum c_j (ln R)^p_j.
using Powers = std::span<const int>;
constexpr int kSteinhartHartPowers[] = {0, 1, 3};
constexpr int kBetaPowers[] = {0, 1};

using Columns = std::vector<std::vector<Ext>>;

// x minimising |M x - b|, M given by its columns, by Householder QR on columns scaled to
// unit length (ln R cubed reaches thousands: unscaled, the normal equations would lose
// most digits). Throws when the columns are (nearly) dependent.
std::vector<Ext> leastSquares(Columns m, std::vector<Ext> b) {
    const size_t rows = b.size();
    const size_t n = m.size();
    std::vector<Ext> scale(n);
    for (size_t j = 0; j < n; ++j) {
        scale[j] = std::sqrt(std::inner_product(m[j].begin(), m[j].end(), m[j].begin(), Ext(0)));
        if (!(scale[j] > 0) || !std::isfinite(scale[j]))
            throw std::runtime_error("singular");
        for (Ext& v : m[j])
            v /= scale[j];
    }
    for (size_t k = 0; k < n; ++k) {
        Ext norm = 0;
        for (size_t i = k; i < rows; ++i)
            norm += m[k][i] * m[k][i];
        norm = std::sqrt(norm);
        if (norm < 1e-13L)
            throw std::runtime_error("singular");
        const Ext alpha = m[k][k] > 0 ? -norm : norm;
        std::vector<Ext> v(m[k].begin() + long(k), m[k].end());
        v[0] -= alpha;
        const Ext vv = std::inner_product(v.begin(), v.end(), v.begin(), Ext(0));
        const auto reflect = [&](std::vector<Ext>& x) {
            Ext dot = 0;
            for (size_t i = k; i < rows; ++i)
                dot += v[i - k] * x[i];
            const Ext f = 2 * dot / vv;
            for (size_t i = k; i < rows; ++i)
                x[i] -= f * v[i - k];
        };
        for (size_t j = k; j < n; ++j)
            reflect(m[j]);
        reflect(b);
    }
    std::vector<Ext> x(n);
    for (size_t k = n; k-- > 0;) {
        Ext sum = b[k];
        for (size_t j = k + 1; j < n; ++j)
            sum -= m[j][k] * x[j];
        x[k] = sum / m[k][k];
    }
    for (size_t j = 0; j < n; ++j)
        x[j] /= scale[j];
    return x;
}

struct Samples {
    std::vector<Ext> lnR;
    std::vector<Ext> kelvin;
};

Samples samples(std::span<const CalibrationPoint> points) {
    Samples s;
    for (const CalibrationPoint& p : points) {
        s.lnR.push_back(std::log(Ext(p.ohms)));
        s.kelvin.push_back(p.celsius + kKelvinOffset);
    }
    return s;
}

// Column j holds (ln R_i)^p_j: worked out once, since the fit evaluates them at every step.
Columns powerColumns(Powers powers, const Samples& s) {
    Columns terms(powers.size(), std::vector<Ext>(s.lnR.size()));
    for (size_t j = 0; j < powers.size(); ++j) {
        for (size_t i = 0; i < s.lnR.size(); ++i)
            terms[j][i] = std::pow(s.lnR[i], powers[j]);
    }
    return terms;
}

// 1/T of sample i.
Ext inverseKelvin(const std::vector<Ext>& c, const Columns& terms, size_t i) {
    Ext sum = 0;
    for (size_t j = 0; j < terms.size(); ++j)
        sum += c[j] * terms[j][i];
    return sum;
}

Ext squaredErrors(const std::vector<Ext>& c, const Columns& terms, const Samples& s) {
    Ext sum = 0;
    for (size_t i = 0; i < s.kelvin.size(); ++i) {
        const Ext inverse = inverseKelvin(c, terms, i);
        if (!(inverse > 0))
            return std::numeric_limits<Ext>::infinity();
        const Ext e = 1 / inverse - s.kelvin[i];
        sum += e * e;
    }
    return sum;
}

// Rows weight[i] * (ln R_i)^p_j.
Columns weightedColumns(Columns terms, const std::vector<Ext>& weight) {
    for (std::vector<Ext>& column : terms) {
        for (size_t i = 0; i < column.size(); ++i)
            column[i] *= weight[i];
    }
    return terms;
}

// The coefficients that make the squared temperature errors least. Start: 1/T fitted
// linearly with weights T^2 (dT = -T^2 d(1/T)); then Gauss-Newton on the temperatures
// themselves, each step shortened until it does not worsen the fit.
std::vector<Ext> fitInverseTemperature(const Samples& s, Powers powers) {
    const Columns terms = powerColumns(powers, s);
    std::vector<Ext> weight(s.kelvin.size());
    std::vector<Ext> rhs(s.kelvin.size());
    for (size_t i = 0; i < weight.size(); ++i) {
        weight[i] = s.kelvin[i] * s.kelvin[i];
        rhs[i] = s.kelvin[i]; // T^2 * 1/T
    }
    std::vector<Ext> c = leastSquares(weightedColumns(terms, weight), rhs);
    Ext sse = squaredErrors(c, terms, s);
    for (int iteration = 0; iteration < 100 && std::isfinite(sse) && sse > 0; ++iteration) {
        for (size_t i = 0; i < weight.size(); ++i) {
            const Ext fitted = 1 / inverseKelvin(c, terms, i);
            weight[i] = fitted * fitted; // -dT/dc_j = T^2 (ln R)^p_j
            rhs[i] = fitted - s.kelvin[i];
        }
        const std::vector<Ext> step = leastSquares(weightedColumns(terms, weight), rhs);
        // Near the least the sum hardly changes: the step's own size says when to stop.
        bool tiny = true;
        for (size_t j = 0; j < c.size(); ++j)
            tiny = tiny && std::fabs(step[j]) <= 1e-17L * std::fabs(c[j]);
        if (tiny)
            break;
        bool accepted = false;
        bool unchanged = false;
        for (Ext t = 1; t > 1e-6L && !accepted; t /= 2) {
            std::vector<Ext> next = c;
            for (size_t j = 0; j < c.size(); ++j)
                next[j] += t * step[j];
            const Ext nextSse = squaredErrors(next, terms, s);
            if (nextSse <= sse) {
                accepted = true;
                unchanged = next == c;
                c = next;
                sse = nextSse;
            }
        }
        // A step too short to move any coefficient leaves the next iteration to repeat
        // this one exactly (where the points lie far from the model, the steps stop
        // shrinking well above the size that ends the search).
        if (!accepted || unchanged)
            break;
    }
    return c;
}

std::string ohmsText(double ohms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", ohms);
    return buf;
}

FitErrors errorsOf(const ThermistorModel& model, std::span<const CalibrationPoint> points) {
    FitErrors f;
    Ext squares = 0;
    for (const CalibrationPoint& p : points) {
        const double e = model.celsius(p.ohms) - p.celsius;
        if (!std::isfinite(e))
            Fail("the fit gives no temperature at " + ohmsText(p.ohms) + " ohm");
        f.errors.push_back(e);
        f.maxError = std::max(f.maxError, std::fabs(e));
        squares += Ext(e) * e;
    }
    f.rmsError = double(std::sqrt(squares / Ext(points.size())));
    return f;
}

void needPoints(std::span<const CalibrationPoint> points, size_t needed, const char* model) {
    if (points.size() < needed)
        Fail(std::string("the ") + model + " model needs at least " + std::to_string(needed) +
             " points, " + std::to_string(points.size()) + " given");
}

// Points at one temperature tell nothing of how the temperature follows the resistance.
void needTwoTemperatures(std::span<const CalibrationPoint> points, const char* model) {
    const bool one = std::all_of(points.begin(), points.end(), [&](const CalibrationPoint& p) {
        return p.celsius == points.front().celsius;
    });
    if (one)
        Fail(std::string("the points do not determine the ") + model +
             " model: it needs two different temperatures");
}

std::vector<Ext> fitOrFail(std::span<const CalibrationPoint> points, Powers powers,
                           const char* model, const char* needs) {
    try {
        return fitInverseTemperature(samples(points), powers);
    } catch (const std::runtime_error&) {
        Fail(std::string("the points do not determine the ") + model + " model: " + needs);
    }
}

} // namespace

SteinhartHartFit FitSteinhartHart(std::span<const CalibrationPoint> points) {
    needPoints(points, 3, "Steinhart-Hart");
    needTwoTemperatures(points, "Steinhart-Hart");
    SteinhartHartFit result;
    bool solved = false;
    if (points.size() == 3) {
        // Exactly the three-point page's arithmetic, so both show the same digits.
        try {
            result.constants = SolveSteinhartHart({points[0], points[1], points[2]});
            solved = true;
        } catch (const std::runtime_error&) {
            // no answer there (a resistance of 1 ohm or less): the general solve decides
        }
    }
    if (!solved) {
        const std::vector<Ext> c = fitOrFail(points, kSteinhartHartPowers, "Steinhart-Hart",
                                             "it needs three different resistances");
        result.constants = {double(c[0]), double(c[1]), double(c[2])};
    }
    result.fit = errorsOf(ThermistorModel(result.constants), points);
    result.falling = TemperatureTrend(result.constants, points) == FitTrend::Falling;
    return result;
}

BetaFit FitBeta(std::span<const CalibrationPoint> points) {
    needPoints(points, 2, "Beta");
    needTwoTemperatures(points, "Beta");
    const std::vector<Ext> c =
        fitOrFail(points, kBetaPowers, "Beta", "it needs two different resistances");
    BetaFit result;
    const Ext beta = 1 / c[1];
    result.beta = double(beta);
    result.r25 = double(std::exp((1 / kKelvin25 - c[0]) * beta));
    result.fit = errorsOf(ThermistorModel(result.beta, result.r25), points);
    return result;
}

std::optional<BestThree> FindBestThree(std::span<const CalibrationPoint> points) {
    constexpr size_t kOffered = 200;
    const size_t n = points.size();
    const Samples s = samples(points);
    // The points far from the middle temperature usually hold the largest error: trying
    // them first ends most hopeless candidates after a point or two.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    if (n > 0) {
        const Ext middle = (*std::min_element(s.kelvin.begin(), s.kelvin.end()) +
                            *std::max_element(s.kelvin.begin(), s.kelvin.end())) /
                           2;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return std::fabs(s.kelvin[a] - middle) > std::fabs(s.kelvin[b] - middle);
        });
    }
    // The largest error of constants over all points, or a value at or above `bound`.
    const auto largestError = [&](const SteinhartHartConstants& c, Ext bound) {
        Ext worst = 0;
        for (size_t p : order) {
            const Ext l = s.lnR[p];
            const Ext inverse = c.A + c.B * l + c.C * l * l * l;
            worst = std::max(worst, inverse > 0 ? std::fabs(1 / inverse - s.kelvin[p])
                                                : std::numeric_limits<Ext>::infinity());
            if (!(worst < bound))
                break;
        }
        return worst;
    };

    // The page's solver spends most of its time in exp and log; the same algebra on the
    // logarithms and reciprocals worked out once finds the few triples that can win.
    std::vector<double> lnR(n), inverseK(n);
    for (size_t i = 0; i < n; ++i) {
        lnR[i] = double(s.lnR[i]);
        inverseK[i] = double(1 / Ext(double(s.kelvin[i])));
    }
    // Far above the difference the page's roundings make, far below what a user sees;
    // points that tie that closely are all as good, and a handful is enough to decide on.
    constexpr Ext kTie = 1e-9L;
    constexpr size_t kFinalists = 16;
    // Below this every triple is exact to the last bits (points made from a model): none
    // can do better, and looking at all of them would only take time.
    constexpr Ext kExact = 1e-6L;
    struct Candidate {
        Ext error;
        std::array<size_t, 3> points;
    };
    std::vector<Candidate> candidates; // by error, the earlier of equals first
    // The triples grow with the cube of the points: a longer table offers 200 of its
    // points, spread evenly over its temperatures, to be measured against all of them.
    std::vector<size_t> offered(n);
    std::iota(offered.begin(), offered.end(), size_t(0));
    if (n > kOffered) {
        std::vector<size_t> byTemperature = offered;
        std::stable_sort(byTemperature.begin(), byTemperature.end(),
                         [&](size_t a, size_t b) { return s.kelvin[a] < s.kelvin[b]; });
        offered.resize(kOffered);
        for (size_t m = 0; m < kOffered; ++m)
            offered[m] = byTemperature[m * (n - 1) / (kOffered - 1)];
        std::sort(offered.begin(), offered.end());
    }
    // Each pair's interval for C is narrowed by the offered points first, which ends most
    // pairs, and by the other points only while a third offered point still falls in it.
    // So a longer table costs little more than its 200 points.
    std::vector<bool> isOffered(n);
    for (size_t p : offered)
        isOffered[p] = true;
    std::vector<size_t> offeredFirst, others;
    for (size_t p : order)
        (isOffered[p] ? offeredFirst : others).push_back(p);
    // The curves through two points i and j are one family: 1/T at ln R = l is
    // base(l) + C w(l), with w(l) = (l - li)(l - lj)(l + li + lj). Each point bounds C to
    // an interval where the curve passes within `bound` of it; a third point k whose
    // own C lies outside all of them gives no triple within the bound, and is skipped
    // without its constants. The bound comes from a coarse search first (kept at least
    // kExact, where the search below may stop early) and is widened well past what the
    // roundings here can move, so no triple is skipped that could be kept.
    const auto triplesError = [&](size_t i, size_t j, size_t k, Ext bound) {
        const Ext l1 = lnR[i], l2 = lnR[j], l3 = lnR[k];
        const Ext g2 = (Ext(inverseK[j]) - inverseK[i]) / (l2 - l1);
        const Ext g3 = (Ext(inverseK[k]) - inverseK[i]) / (l3 - l1);
        const Ext C = (g3 - g2) / (l3 - l2) / (l1 + l2 + l3);
        const Ext B = g2 - C * (l1 * l1 + l1 * l2 + l2 * l2);
        const Ext A = inverseK[i] - (B + C * l1 * l1) * l1;
        if (!std::isfinite(A) || !std::isfinite(B) || !std::isfinite(C))
            return std::optional<Ext>(); // equal resistances: no constants
        return std::optional<Ext>(largestError({double(A), double(B), double(C)}, bound));
    };
    Ext coarse = std::numeric_limits<Ext>::max();
    const size_t stride = std::max<size_t>(1, offered.size() / 40);
    for (size_t oi = 0; oi < offered.size(); oi += stride)
        for (size_t oj = oi + stride; oj < offered.size(); oj += stride)
            for (size_t ok = oj + stride; ok < offered.size(); ok += stride)
                coarse = std::min(
                    coarse,
                    triplesError(offered[oi], offered[oj], offered[ok], coarse).value_or(coarse));
    const double margin = double(std::max(coarse, kExact) + kTie) * 1.01 + 1e-7;
    std::vector<double> kelvinD(n);
    for (size_t p = 0; p < n; ++p)
        kelvinD[p] = double(s.kelvin[p]);

    Ext least = std::numeric_limits<Ext>::max();
    std::vector<std::pair<size_t, double>> thirds; // a pair's third points and their C
    std::vector<double> nearInverse(n), farInverse(n);
    double nearFarBound = NAN;
    for (size_t oi = 0; oi < offered.size() && least >= kExact; ++oi) {
        for (size_t oj = oi + 1; oj < offered.size() && least >= kExact; ++oj) {
            const size_t pi = offered[oi], pj = offered[oj];
            const double li = lnR[pi], lj = lnR[pj];
            const double g = (inverseK[pj] - inverseK[pi]) / (lj - li);
            if (!std::isfinite(g))
                continue; // equal resistances: no triple with both has constants
            const double bound = std::min(double(least + kTie) * 1.01 + 1e-7, margin);
            if (bound != nearFarBound) {
                // 1/T of the curves that pass `bound` degrees from each point
                for (size_t p = 0; p < n; ++p) {
                    nearInverse[p] = 1 / (kelvinD[p] + bound);
                    farInverse[p] = kelvinD[p] > bound ? 1 / (kelvinD[p] - bound) : INFINITY;
                }
                nearFarBound = bound;
            }
            // False once the interval [low, high] is empty.
            const auto narrow = [&](const std::vector<size_t>& by, double& low, double& high) {
                for (size_t p : by) {
                    const double l = lnR[p];
                    const double w = (l - li) * (l - lj) * (l + li + lj);
                    const double base = inverseK[pi] + g * (l - li);
                    if (w == 0)
                        continue; // the curves pass through i and j alike
                    // Rounding a or b by a bit moves the bound far less than its margin.
                    const double perW = 1 / w;
                    const double a = (nearInverse[p] - base) * perW;
                    const double b = (farInverse[p] - base) * perW;
                    low = std::max(low, std::min(a, b));
                    high = std::min(high, std::max(a, b));
                    if (!(low <= high))
                        return false;
                }
                return true;
            };
            double low = -INFINITY, high = INFINITY;
            if (!narrow(offeredFirst, low, high))
                continue;
            thirds.clear();
            for (size_t ok = oj + 1; ok < offered.size(); ++ok) {
                const double l = lnR[offered[ok]];
                const double ck = (inverseK[offered[ok]] - inverseK[pi] - g * (l - li)) /
                                  ((l - li) * (l - lj) * (l + li + lj));
                if (ck >= low && ck <= high)
                    thirds.push_back({offered[ok], ck});
            }
            if (thirds.empty() || !narrow(others, low, high))
                continue;
            for (const auto& [k, ck] : thirds) {
                if (least < kExact)
                    break;
                if (ck < low || ck > high)
                    continue;
                const size_t i = pi, j = pj;
                const std::optional<Ext> error = triplesError(i, j, k, least + kTie);
                if (!error)
                    continue;
                const Ext worst = *error;
                if (worst < least + kTie) {
                    const auto at =
                        std::upper_bound(candidates.begin(), candidates.end(), worst,
                                         [](Ext e, const Candidate& c) { return e < c.error; });
                    candidates.insert(at, {worst, {i, j, k}});
                    if (candidates.size() > kFinalists)
                        candidates.pop_back();
                    least = std::min(least, worst);
                }
            }
        }
    }
    std::erase_if(candidates, [&](const Candidate& c) { return c.error > least + kTie; });
    std::optional<BestThree> best;
    for (const Candidate& candidate : candidates) {
        const auto [i, j, k] = candidate.points;
        SteinhartHartConstants c;
        try {
            c = SolveSteinhartHart({points[i], points[j], points[k]});
        } catch (const std::runtime_error&) {
            continue; // the page has no constants for these three
        }
        const Ext worst = largestError(c, std::numeric_limits<Ext>::max());
        if (!best || worst < best->maxError ||
            (worst == best->maxError && candidate.points < best->points))
            best = BestThree{candidate.points, double(worst)};
    }
    return best;
}

std::optional<double> BetaOfSpan(std::span<const CalibrationPoint> points) {
    if (points.empty())
        return std::nullopt;
    const auto [coldest, hottest] = std::minmax_element(
        points.begin(), points.end(),
        [](const CalibrationPoint& a, const CalibrationPoint& b) { return a.celsius < b.celsius; });
    return BetaValue(*coldest, *hottest);
}

ThermistorModel::ThermistorModel(const SteinhartHartConstants& constants) : constants_(constants) {}

ThermistorModel::ThermistorModel(double beta, double r25)
    : constants_{double(1 / kKelvin25 - std::log(Ext(r25)) / beta), double(1 / Ext(beta)), 0},
      beta_(beta), r25_(r25) {}

double ThermistorModel::celsius(double ohms) const {
    if (!(ohms > 0))
        return std::numeric_limits<double>::quiet_NaN();
    Ext inverse;
    if (isBeta()) {
        inverse = 1 / kKelvin25 + std::log(Ext(ohms) / r25_) / beta_;
    } else {
        const Ext l = std::log(Ext(ohms));
        inverse = constants_.A + constants_.B * l + constants_.C * l * l * l;
    }
    return inverse > 0 ? double(1 / inverse - kKelvinOffset)
                       : std::numeric_limits<double>::quiet_NaN();
}

double ThermistorModel::ohms(double celsius) const {
    const Ext kelvin = celsius + kKelvinOffset;
    const auto unreachable = [&] {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", celsius);
        Fail(std::string("the model gives no resistance at ") + buf + " °C");
    };
    if (!(kelvin > 0))
        unreachable();
    if (isBeta()) {
        const Ext r = r25_ * std::exp(beta_ * (1 / kelvin - 1 / kKelvin25));
        if (!(r > 0) || !std::isfinite(double(r)))
            unreachable();
        return double(r);
    }
    const Ext A = constants_.A, B = constants_.B, C = constants_.C;
    const Ext target = 1 / kelvin;
    if (C == 0) {
        if (!(B > 0))
            unreachable();
        return double(std::exp((target - A) / B));
    }
    // Resistances from 1 ohm up, where 1/T = A + B L + C L^3 rises with L = ln R: there
    // the root is unique and bisection finds it to the last bit.
    Ext lo = 0, hi = 60;
    const Ext turn = -B / (3 * C); // the slope's sign changes at L^2 = turn
    if (turn > 0) {
        if (C > 0)
            lo = std::sqrt(turn);
        else
            hi = std::min(hi, std::sqrt(turn));
    } else if (C < 0) {
        unreachable(); // falls everywhere
    }
    const auto f = [&](Ext l) { return A + B * l + C * l * l * l - target; };
    if (!(f(lo) <= 0 && f(hi) >= 0))
        unreachable();
    for (int i = 0; i < 200 && hi - lo > 0; ++i) {
        const Ext mid = (lo + hi) / 2;
        if (mid <= lo || mid >= hi)
            break;
        (f(mid) < 0 ? lo : hi) = mid;
    }
    return double(std::exp((lo + hi) / 2));
}

ThermistorModel NtcFits::tableModel() const {
    return sh ? ThermistorModel(sh->constants) : ThermistorModel(beta->beta, beta->r25);
}

std::vector<std::string> NtcFits::warnings() const {
    std::vector<std::string> found;
    if (sh && sh->constants.C < 0)
        found.push_back("the Steinhart-Hart C is negative");
    if (sh && !sh->falling)
        found.push_back("the Steinhart-Hart temperature does not fall steadily with "
                        "resistance over the points");
    return found;
}

NtcFits FitNtcModels(std::span<const CalibrationPoint> points, NtcModels models, bool bestThree) {
    NtcFits fits;
    if (models != NtcModels::Beta) {
        fits.sh = FitSteinhartHart(points);
        if (bestThree)
            fits.best = FindBestThree(points);
    }
    if (models != NtcModels::SteinhartHart)
        fits.beta = FitBeta(points);
    return fits;
}
