#pragma once

// A display font for today's embedded graphics libraries, made from a font file: an
// LVGL font (C source) or an Adafruit GFX font (C header), holding the characters asked
// for. The command-line tool and the "Display Font" tab both write what this returns.

#include "charset.h"
#include "glyphraster.h"

#include <cstdint>
#include <string>
#include <vector>

enum class DisplayFormat { Lvgl, Gfx };

struct DisplayFontOptions {
    DisplayFormat format = DisplayFormat::Lvgl;
    int px = 16;
    int bpp = 4; // GFX fonts are 1 bit a pixel whatever this says
    bool compress = false;
    bool kerning = true;
    std::string name; // the C name; empty for DefaultFontName()
    CharacterSet characters;
};

constexpr int kMinDisplayPx = 4;
constexpr int kMaxDisplayPx = 255;

// The glyphs as the output stores them, and what was asked for but is not in the font.
struct DisplayFont {
    RenderedFont font;
    std::string name;
    std::string text; // the file's bytes
    // Each glyph's pixels in `bitmap`, from font.glyphs[i]'s `bitmapStart[i]`; compressed
    // as LVGL's run-length form when `compressed`.
    std::vector<uint8_t> bitmap;
    std::vector<size_t> bitmapStart;
    bool compressed = false;
    std::vector<std::pair<char32_t, CharacterOrigin>> missing;
};

// The characters when none were asked for: printable ASCII.
CharacterSet DefaultCharacters();

// "dejavu_sans_16": the family in lower case with underscores, and the size.
std::string DefaultFontName(const std::string& family, int px);

// Renders and writes; throws the user's text for a font that does not fit the format
// (a glyph too large for its fields, a bitmap past the format's offsets).
DisplayFont MakeDisplayFont(const FontFace& face, const DisplayFontOptions& options);

// Glyph `i`'s pixel values (0 to 2^bpp - 1, width * height, top row first) read back
// from the bytes the file holds.
std::vector<uint8_t> StoredGlyphPixels(const DisplayFont& font, size_t i);

// "warning: " or nothing, then what lacks: for messages of the tool and the tab.
std::string MissingText(const std::string& fontName, const CharacterOrigin& origin, char32_t code,
                        bool strict);
