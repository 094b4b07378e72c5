#include "dither.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The 8x8 Bayer matrix: each value once, neighbours far apart, so a flat area becomes
// an even pattern.
constexpr uint8_t kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

// The Bayer value as an offset in (-0.5, 0.5) of one step.
double bayerOffset(int x, int y) {
    return (kBayer[y & 7][x & 7] + 0.5) / 64 - 0.5;
}

// Floyd-Steinberg: `level` picks the level for a value, `value` gives a level's value.
std::vector<uint8_t> diffuse(std::span<const uint8_t> plane, int width, int height,
                             const std::function<int(double)>& level,
                             const std::function<double(int)>& value) {
    std::vector<uint8_t> out(plane.size());
    // Two rows of pending error, one pixel of margin on each side.
    std::vector<double> row(size_t(width) + 2), next(size_t(width) + 2);
    for (int y = 0; y < height; ++y) {
        std::fill(next.begin(), next.end(), 0.0);
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            const double wanted = plane[i] + row[size_t(x) + 1];
            const int chosen = level(wanted);
            out[i] = uint8_t(chosen);
            const double error = wanted - value(chosen);
            row[size_t(x) + 2] += error * 7 / 16;
            next[size_t(x)] += error * 3 / 16;
            next[size_t(x) + 1] += error * 5 / 16;
            next[size_t(x) + 2] += error / 16;
        }
        std::swap(row, next);
    }
    return out;
}

} // namespace

std::vector<uint8_t> QuantisePlane(std::span<const uint8_t> plane, int width, int height, int bits,
                                   Dither dither) {
    const int top = (1 << bits) - 1;
    const double step = 255.0 / top;
    const auto nearest = [&](double v) { return std::clamp(int(std::lround(v / step)), 0, top); };
    switch (dither) {
    case Dither::None:
        break;
    case Dither::FloydSteinberg:
        return diffuse(plane, width, height, nearest, [&](int level) { return level * step; });
    case Dither::Ordered: {
        std::vector<uint8_t> out(plane.size());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t i = size_t(y) * size_t(width) + size_t(x);
                const double level = std::floor(plane[i] / step + bayerOffset(x, y) + 0.5);
                out[i] = uint8_t(std::clamp(int(level), 0, top));
            }
        return out;
    }
    }
    std::vector<uint8_t> out(plane.size());
    std::transform(plane.begin(), plane.end(), out.begin(),
                   [bits](uint8_t v) { return uint8_t(v >> (8 - bits)); });
    return out;
}

std::vector<uint8_t> ThresholdPlane(std::span<const uint8_t> plane, int width, int height,
                                    int threshold, Dither dither) {
    // Nothing is below 0, so there is no error to spread.
    if (threshold <= 0)
        dither = Dither::None;
    switch (dither) {
    case Dither::None:
        break;
    case Dither::FloydSteinberg:
        return diffuse(
            plane, width, height, [threshold](double v) { return v >= threshold ? 1 : 0; },
            [](int level) { return level * 255.0; });
    case Dither::Ordered: {
        // Black and white stay as the threshold has them; between, the threshold is the
        // middle of the scale, so a value there lights half the pixels.
        const auto lit = [threshold](uint8_t v, double offset) {
            if (v == 0 || v == 255)
                return v >= threshold;
            const double level = v < threshold ? v / (2.0 * threshold)
                                               : 0.5 + (v - threshold) / (2.0 * (255 - threshold));
            return level + offset >= 0.5;
        };
        std::vector<uint8_t> out(plane.size());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t i = size_t(y) * size_t(width) + size_t(x);
                out[i] = lit(plane[i], bayerOffset(x, y)) ? 1 : 0;
            }
        return out;
    }
    }
    std::vector<uint8_t> out(plane.size());
    std::transform(plane.begin(), plane.end(), out.begin(),
                   [threshold](uint8_t v) { return uint8_t(v >= threshold ? 1 : 0); });
    return out;
}
