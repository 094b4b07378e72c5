#include "testpattern.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <stb_easy_font.h>

namespace {

struct Bar {
    uint8_t r, g, b;
    const char* letter;
    const char* word;
};

constexpr std::array<Bar, 5> kBars = {{
    {255, 0, 0, "R", "RED"},
    {0, 255, 0, "G", "GREEN"},
    {0, 0, 255, "B", "BLUE"},
    {255, 255, 255, "W", "WHITE"},
    {0, 0, 0, "K", "BLACK"},
}};

void fill(PixelImage& image, int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, image.width), y1 = std::min(y1, image.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
}

// The text in the font's own quads, one pixel per font unit, its top left at (x, y).
void label(PixelImage& image, int x, int y, const char* text, uint8_t shade) {
    std::string copy = text;
    std::vector<char> quads(copy.size() * 1024); // 16 quads of 64 bytes a character at most
    const int count = stb_easy_font_print(float(x), float(y), copy.data(), nullptr, quads.data(),
                                          int(quads.size()));
    struct Vertex {
        float x, y, z;
        unsigned char colour[4];
    };
    const auto* v = reinterpret_cast<const Vertex*>(quads.data());
    for (int q = 0; q < count; ++q, v += 4)
        fill(image, int(std::lround(v[0].x)), int(std::lround(v[0].y)), int(std::lround(v[2].x)),
             int(std::lround(v[2].y)), shade, shade, shade);
}

int textWidth(const char* text) {
    std::string copy = text;
    return stb_easy_font_width(copy.data());
}

} // namespace

PixelImage TestPattern(int width, int height) {
    PixelImage image{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
    const int barsHeight = height - height / 3;
    constexpr int kTextHeight = 7; // the font's capitals
    const auto barLeft = [width](size_t i) { return int(size_t(width) * i / kBars.size()); };
    // Words where every bar holds its word, else letters where every bar holds its letter.
    const auto fits = [&](const char* Bar::*text) {
        for (size_t i = 0; i < kBars.size(); ++i)
            if (textWidth(kBars[i].*text) + 2 > barLeft(i + 1) - barLeft(i))
                return false;
        return barsHeight >= kTextHeight + 4;
    };
    const char* Bar::*text = fits(&Bar::word) ? &Bar::word : &Bar::letter;
    const bool labelled = fits(text);
    for (size_t i = 0; i < kBars.size(); ++i) {
        const Bar& bar = kBars[i];
        const int x0 = barLeft(i), x1 = barLeft(i + 1);
        fill(image, x0, 0, x1, barsHeight, bar.r, bar.g, bar.b);
        if (!labelled)
            continue;
        // Dark text on the bright bars, light on the dark ones.
        const bool bright = Luminance(bar.r, bar.g, bar.b) >= 128;
        label(image, x0 + (x1 - x0 - textWidth(bar.*text)) / 2, (barsHeight - kTextHeight) / 2,
              bar.*text, bright ? 0 : 255);
    }
    for (int x = 0; x < width; ++x) {
        const auto grey = uint8_t(width > 1 ? (x * 255 + (width - 1) / 2) / (width - 1) : 255);
        fill(image, x, barsHeight, x + 1, height, grey, grey, grey);
    }
    return image;
}
