/*
 * Turns the characters asked for into one finished font source text. MakeDisplayFont has the face
 * render them, packs the glyphs' pixels one after another into a single byte array while noting
 * where each begins, and only then calls the LVGL or GFX writer, which reads that array, the
 * starts and the name. StoredGlyphPixels goes the other way, from stored bytes back to pixel
 * values, so it depends on the same starts and the same compressed flag.
 */
#include "displayfont.h"

#include "common/base/bytefiles.h"
#include "fontsource.h"
#include "glyphbits.h"

#include <span>

CharacterSet DefaultCharacters() {
    CharacterSet set;
    AddRanges(set, "0x20-0x7E");
    return set;
}

std::string DefaultFontName(const std::string& family, int px) {
    std::string name;
    for (const char c : family) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum)
            name += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    // A C name cannot be empty or begin with a digit: "8bit Wonder" at 16 px becomes
    // "font_8bit_wonder_16", and a family without ASCII letters or digits becomes "font_16".
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        name = "font_" + name;
    if (name.back() != '_')
        name += '_';
    return name + std::to_string(px);
}

DisplayFont MakeDisplayFont(const FontFace& face, const DisplayFontOptions& options) {
    std::vector<char32_t> codes;
    for (const auto& entry : options.characters)
        codes.push_back(entry.first);
    const bool gfx = options.format == DisplayFormat::Gfx;
    DisplayFont out;
    out.font = face.render(codes, options.px, gfx ? 1 : options.bpp, options.kerning && !gfx);
    out.name = options.name.empty() ? DefaultFontName(face.family(), options.px) : options.name;
    for (const char32_t code : out.font.missing)
        out.missing.emplace_back(code, options.characters.at(code));
    out.compressed = options.compress && !gfx;
    for (const RenderedGlyph& g : out.font.glyphs) {
        // Taken before the bytes are added, so a glyph that adds none gets the same start as the
        // one after it.
        out.bitmapStart.push_back(out.bitmap.size());
        const std::vector<uint8_t> bytes = out.compressed
                                               ? CompressPixels(g.alpha, g.width, out.font.bpp)
                                               : PackPixels(g.alpha, out.font.bpp);
        out.bitmap.insert(out.bitmap.end(), bytes.begin(), bytes.end());
    }
    out.text = gfx ? GfxFontText(out, options) : LvglFontText(out, options);
    return out;
}

std::vector<uint8_t> StoredGlyphPixels(const DisplayFont& font, size_t i) {
    const RenderedGlyph& g = font.font.glyphs.at(i);
    // The span runs on to the end of the whole bitmap; the glyph's size tells the reader where to
    // stop.
    const std::span<const uint8_t> bytes =
        std::span<const uint8_t>(font.bitmap).subspan(font.bitmapStart.at(i));
    const size_t count = size_t(g.width) * size_t(g.height);
    return font.compressed ? DecompressPixels(bytes, g.width, g.height, font.font.bpp)
                           : UnpackPixels(bytes, font.font.bpp, count);
}

std::string MissingText(const std::string& fontName, const CharacterOrigin& origin, char32_t code,
                        bool strict) {
    const std::string where =
        origin.file.empty() ? fontName : origin.file + ":" + std::to_string(origin.line);
    return where + ": " + (strict ? "" : "warning: ") + CodePointName(code) + " is not in the font";
}
