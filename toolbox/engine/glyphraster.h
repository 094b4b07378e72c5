#pragma once

// Glyphs of a font file rendered by FreeType as the LVGL world renders them: the
// auto-hinter in light mode (its monochrome mode at 1 bit a pixel), grey levels cut to
// the top bits, boxes and offsets as FreeType gives them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct RenderedGlyph {
    char32_t code = 0;
    int advance16 = 0; // the unhinted advance, in 1/16 px
    int width = 0;     // the box, in pixels
    int height = 0;
    int offsetX = 0;            // from the pen to the box's left edge
    int offsetY = 0;            // from the baseline up to the box's bottom edge
    std::vector<uint8_t> alpha; // width * height values of 0 to 2^bpp - 1, top row first
};

// A kerning pair between two glyphs of RenderedFont::glyphs, in 1/16 px.
struct KerningPair {
    int left = 0;
    int right = 0;
    int value16 = 0;
};

struct RenderedFont {
    std::string family;
    int px = 0;
    int bpp = 0;
    int lineHeight = 0; // from the lowest box bottom to the highest box top
    int baseLine = 0;   // the baseline's height above the line's bottom
    int underlinePosition = 0;
    int underlineThickness = 0;
    std::vector<RenderedGlyph> glyphs; // in code point order
    std::vector<char32_t> missing;     // asked for, not in the font
    std::vector<KerningPair> kerning;  // left, then right, ascending
};

// An open font file; throws "FILE: reason" when it cannot be read as a font.
class FontFace {
public:
    explicit FontFace(const std::filesystem::path& file);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    std::string family() const;
    // "Regular", "Bold", ...
    std::string style() const;
    bool hasCharacter(char32_t code) const;

    // Renders `codes` (ascending) at `px` pixels and `bpp` bits a pixel (1, 2, 4 or
    // 8); the font's kerning between them unless `kerning` is false.
    RenderedFont render(const std::vector<char32_t>& codes, int px, int bpp, bool kerning) const;

private:
    struct Library;
    std::unique_ptr<Library> library_;
    void* face_ = nullptr; // FT_Face, kept out of the header
    std::string name_;
};
