/*
 * Writes a rendered font as C source text, either for LVGL or for Adafruit GFX. LvglFontText emits
 * pixels, glyph table, character maps, kerning and the font object in that order, since a C array
 * must be defined before the structure that points to it. GfxFontText needs no maps: its table has
 * an entry for each code point from the first to the last. Both pair a glyph with its bitmap start
 * by index and count on glyphs in ascending code order. A value found too large for its field ends
 * the work with an error, so no partial text is returned.
 */
#include "fontsource.h"

#include "common/base/bytefiles.h"
#include "displayfont.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

std::string hexByte(uint8_t b) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", b);
    return text;
}

// A code point in a C comment: its number, and the character unless it would end or
// bend the comment.
std::string commentName(char32_t code) {
    // The name is the number, a space and the quoted character, so cutting at the first space
    // leaves the number alone, as "U+005C" for the backslash.
    std::string name = CodePointName(code);
    return name.find("*/") == std::string::npos && name.find('\\') == std::string::npos
               ? name
               : name.substr(0, name.find(' '));
}

// One glyph's stored bytes, as lines of an array initializer.
std::string byteLines(const std::vector<uint8_t>& bytes, size_t begin, size_t end) {
    std::string out;
    // Sixteen bytes a line; the inner bound stops the last line at the glyph's end, before the
    // next glyph's bytes.
    for (size_t i = begin; i < end; i += 16) {
        out += "   ";
        for (size_t k = i; k < std::min(end, i + 16); ++k)
            out += " " + hexByte(bytes[k]) + ",";
        out += "\n";
    }
    return out;
}

// Depth, compression and kerning are left out for GFX because they do not change that output. The
// size and depth come from the rendered font, the switches from the options.
std::string optionsLine(const DisplayFont& font, const DisplayFontOptions& options) {
    std::string line = "fontmap --format ";
    line += options.format == DisplayFormat::Gfx ? "gfx" : "lvgl";
    line += " --px " + std::to_string(font.font.px);
    if (options.format == DisplayFormat::Lvgl) {
        line += " --bpp " + std::to_string(font.font.bpp);
        if (options.compress)
            line += " --compress";
        if (!options.kerning)
            line += " --no-kerning";
    }
    return line;
}

// The code points held, as the ranges a --range option takes.
std::string rangesText(const std::vector<RenderedGlyph>& glyphs) {
    std::string out;
    for (size_t i = 0; i < glyphs.size();) {
        size_t j = i;
        // Extends j while the codes are consecutive: glyphs 0x20, 0x21, 0x22 and 0xB0 give
        // "0x20-0x22,0xB0".
        while (j + 1 < glyphs.size() && glyphs[j + 1].code == glyphs[j].code + 1)
            ++j;
        char text[32];
        if (j == i)
            std::snprintf(text, sizeof text, "0x%X", unsigned(glyphs[i].code));
        else
            std::snprintf(text, sizeof text, "0x%X-0x%X", unsigned(glyphs[i].code),
                          unsigned(glyphs[j].code));
        out += (out.empty() ? "" : ",") + std::string(text);
        i = j + 1;
    }
    return out.empty() ? "none" : out;
}

void needFits(bool fits, const DisplayFont& font, const RenderedGlyph& g, const char* format,
              const char* what) {
    if (!fits)
        Fail(CodePointName(g.code) + " at " + std::to_string(font.font.px) + " px: its " + what +
             " does not fit " + format + "'s glyph table");
}

// Groups of consecutive code points each become a dense range; code points standing
// alone are gathered into sparse lists, each spanning at most 65535 code points.
struct CharacterMap {
    // The first code point covered; sparse offsets count from here.
    char32_t start = 0;
    // Code points from the first to the last covered, gaps included, so for a sparse list it can
    // exceed the number of glyphs.
    uint32_t length = 0;
    size_t firstGlyph = 0;         // index into the glyphs
    // Empty marks a dense range; a sparse list has at least its first glyph, with offset 0.
    std::vector<uint16_t> offsets; // sparse: code - start of each glyph
};

// Shorter runs go into a sparse list, where they cost two bytes a character but no map of their
// own.
constexpr size_t kDenseRun = 4;

// Splits the sorted glyphs into maps that each cover an unbroken stretch of glyph indexes. With
// 0x20-0x7E, 0xB0 and 0xB5 the result is a dense map of length 95 from glyph 0, then a sparse one
// starting at 0xB0 with first glyph 95, offsets 0 and 5, and length 6.
std::vector<CharacterMap> characterMaps(const std::vector<RenderedGlyph>& glyphs) {
    std::vector<CharacterMap> maps;
    CharacterMap sparse;
    bool sparseOpen = false;
    auto closeSparse = [&] {
        if (sparseOpen)
            maps.push_back(sparse);
        sparseOpen = false;
    };
    for (size_t i = 0; i < glyphs.size();) {
        size_t j = i;
        while (j + 1 < glyphs.size() && glyphs[j + 1].code == glyphs[j].code + 1)
            ++j;
        const size_t run = j - i + 1;
        if (run >= kDenseRun) {
            // A sparse list finds its glyph as first glyph plus position in the list, so it cannot
            // continue past a dense run, whose glyphs would lie in between.
            closeSparse();
            maps.push_back({glyphs[i].code, uint32_t(run), i, {}});
        } else {
            for (size_t k = i; k <= j; ++k) {
                // Offsets are stored in 16 bits, so a code point further from the start opens a
                // new list. This is tested for each glyph, as a short run may straddle the limit.
                if (sparseOpen && glyphs[k].code - sparse.start > 0xFFFF)
                    closeSparse();
                if (!sparseOpen) {
                    sparse = {glyphs[k].code, 0, k, {}};
                    sparseOpen = true;
                }
                sparse.offsets.push_back(uint16_t(glyphs[k].code - sparse.start));
                sparse.length = uint32_t(glyphs[k].code - sparse.start) + 1;
            }
        }
        i = j + 1;
    }
    // The last list is still open when the glyphs end with sparse ones.
    closeSparse();
    return maps;
}

} // namespace

std::string LvglFontText(const DisplayFont& font, const DisplayFontOptions& options) {
    const RenderedFont& f = font.font;
    const std::string& n = font.name;
    std::string s;
    s += "/* " + f.family + ", " + std::to_string(f.px) + " px, " + std::to_string(f.bpp) + " bit" +
         (f.bpp > 1 ? "s" : "") + " a pixel" + (font.compressed ? ", compressed" : "") +
         ", for LVGL 8 and 9.\n";
    s += " * Characters: " + rangesText(f.glyphs) + "\n";
    s += " * Made with: " + optionsLine(font, options) + "\n";
    s += " * Declare it where it is used with LV_FONT_DECLARE(" + n + "). */\n\n";
    s += "#ifdef LV_LVGL_H_INCLUDE_SIMPLE\n#include \"lvgl.h\"\n#else\n#include "
         "\"lvgl/lvgl.h\"\n#endif\n\n";
    s += "#ifndef LV_ATTRIBUTE_LARGE_CONST\n#define LV_ATTRIBUTE_LARGE_CONST\n#endif\n\n";

    // Pixels, each glyph from a byte boundary.
    s += "static LV_ATTRIBUTE_LARGE_CONST const uint8_t " + n + "_bitmaps[] = {\n";
    for (size_t i = 0; i < f.glyphs.size(); ++i) {
        // A glyph's bytes end where the next one's begin, or at the end of the bitmap for the
        // last. Equal bounds mean it has no bytes, as for a space, and it gets no lines here,
        // though it still has an entry in the glyph table.
        const size_t end = i + 1 < f.glyphs.size() ? font.bitmapStart[i + 1] : font.bitmap.size();
        if (end > font.bitmapStart[i])
            s += "    /* " + commentName(f.glyphs[i].code) + " */\n" +
                 byteLines(font.bitmap, font.bitmapStart[i], end);
    }
    // An empty initializer is not portable C, so one unused byte keeps the array valid.
    if (font.bitmap.empty())
        s += "    0x00, /* no glyph has pixels */\n";
    s += "};\n\n";

    // Glyph 0 stands for "none" in LVGL's lookups.
    s += "static const lv_font_fmt_txt_glyph_dsc_t " + n + "_glyphs[] = {\n";
    s += "    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0},\n";
    for (size_t i = 0; i < f.glyphs.size(); ++i) {
        const RenderedGlyph& g = f.glyphs[i];
        // LVGL's compact glyph entry has 20 bits for the bitmap index and 12 for the advance. The
        // advance is in 1/16 px, so the largest, 4095, is just under 256 px. Only the start of a
        // glyph has to be below the 20-bit limit; its bytes may run past it.
        needFits(font.bitmapStart[i] < (1u << 20), font, g, "LVGL", "place in the bitmap");
        needFits(g.advance16 >= 0 && g.advance16 < (1 << 12), font, g, "LVGL", "advance");
        needFits(g.width <= 255 && g.height <= 255, font, g, "LVGL", "box");
        needFits(g.offsetX >= -128 && g.offsetX <= 127 && g.offsetY >= -128 && g.offsetY <= 127,
                 font, g, "LVGL", "offset");
        s += "    {.bitmap_index = " + std::to_string(font.bitmapStart[i]) +
             ", .adv_w = " + std::to_string(g.advance16) + ", .box_w = " + std::to_string(g.width) +
             ", .box_h = " + std::to_string(g.height) + ", .ofs_x = " + std::to_string(g.offsetX) +
             ", .ofs_y = " + std::to_string(g.offsetY) + "}, /* " + commentName(g.code) + " */\n";
    }
    s += "};\n\n";

    const std::vector<CharacterMap> maps = characterMaps(f.glyphs);
    // The map count goes into a 9-bit field of the font descriptor, and 511 is the largest value
    // it holds.
    if (maps.size() > 511)
        Fail("the characters fall into " + std::to_string(maps.size()) +
             " groups; LVGL takes 511: ask for fewer scattered ones");
    for (size_t m = 0; m < maps.size(); ++m) {
        // A dense map has no list. The others are named after their place among the maps, so the
        // numbers can have gaps, and the map table below must build the name from the same index.
        if (maps[m].offsets.empty())
            continue;
        s += "static const uint16_t " + n + "_list" + std::to_string(m) + "[] = {";
        for (size_t k = 0; k < maps[m].offsets.size(); ++k)
            s += std::string(k % 12 ? " " : "\n    ") + std::to_string(maps[m].offsets[k]) + ",";
        s += "\n};\n\n";
    }
    if (!maps.empty()) {
        s += "static const lv_font_fmt_txt_cmap_t " + n + "_cmaps[] = {\n";
        for (size_t m = 0; m < maps.size(); ++m) {
            // The first glyph is shifted by one because the glyph table begins with the empty
            // entry: index 95 here is glyph 96 for LVGL. The kerning pairs are shifted in the same
            // way.
            const CharacterMap& c = maps[m];
            const bool sparse = !c.offsets.empty();
            s += "    {.range_start = " + std::to_string(unsigned(c.start)) +
                 ", .range_length = " + std::to_string(c.length) +
                 ", .glyph_id_start = " + std::to_string(c.firstGlyph + 1) +
                 ",\n     .unicode_list = " +
                 (sparse ? n + "_list" + std::to_string(m) : std::string("NULL")) +
                 ", .glyph_id_ofs_list = NULL, .list_length = " + std::to_string(c.offsets.size()) +
                 ",\n     .type = " +
                 (sparse ? "LV_FONT_FMT_TXT_CMAP_SPARSE_TINY"
                         : "LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY") +
                 "},\n";
        }
        s += "};\n\n";
    }

    // Kerning pairs by glyph number (glyph 0 is "none"), as LVGL looks them up: sorted,
    // each value times kern_scale / 16 in 1/16 px.
    int scale = 16;
    if (!f.kerning.empty()) {
        int largest = 0;
        for (const KerningPair& k : f.kerning)
            largest = std::max(largest, std::abs(k.value16));
        // Values are stored as int8_t, so larger ones are scaled down, with the scale rounded up
        // to keep the largest within 127. For a largest value of 200 the scale is (3200 + 126) /
        // 127 = 26; 200 is stored as 3213 / 26 = 123, and LVGL gets back 123 * 26 / 16, about 200.
        if (largest > 127)
            scale = (largest * 16 + 126) / 127;
        // Wide ids are taken from 255 glyphs on. The same flag sets glyph_ids_size below, and the
        // two must agree or LVGL reads the pairs with the wrong width.
        const bool wide = f.glyphs.size() + 1 > 255;
        s += std::string("static const ") + (wide ? "uint16_t " : "uint8_t ") + n +
             "_kern_glyphs[] = {";
        // Pairs are written in the order they come in; nothing here sorts them, and LVGL's binary
        // search needs them ordered by left glyph, then right.
        for (size_t k = 0; k < f.kerning.size(); ++k)
            s += std::string(k % 8 ? " " : "\n    ") + std::to_string(f.kerning[k].left + 1) +
                 ", " + std::to_string(f.kerning[k].right + 1) + ",";
        s += "\n};\n\nstatic const int8_t " + n + "_kern_values[] = {";
        for (size_t k = 0; k < f.kerning.size(); ++k) {
            const int v = f.kerning[k].value16;
            // Integer division cuts toward zero, so half the scale is added with the value's own
            // sign: -200 becomes -123, the mirror of 200. At scale 16 the value is stored
            // unchanged.
            const int stored =
                scale == 16 ? v : (v * 16 + (v >= 0 ? scale / 2 : -scale / 2)) / scale;
            s += std::string(k % 16 ? " " : "\n    ") + std::to_string(stored) + ",";
        }
        s += "\n};\n\nstatic const lv_font_fmt_txt_kern_pair_t " + n + "_kerning = {\n";
        s += "    .glyph_ids = " + n + "_kern_glyphs, .values = " + n +
             "_kern_values, .pair_cnt = " + std::to_string(f.kerning.size()) +
             ", .glyph_ids_size = " + (wide ? "1" : "0") + "\n};\n\n";
    }

    // Only LVGL 8 has this cache, so its definition and the .cache field below stand under the
    // same condition.
    s += "#if LVGL_VERSION_MAJOR == 8\nstatic lv_font_fmt_txt_glyph_cache_t " + n +
         "_cache;\n#endif\n\n";
    s += "static const lv_font_fmt_txt_dsc_t " + n + "_dsc = {\n";
    s += "    .glyph_bitmap = " + n + "_bitmaps,\n    .glyph_dsc = " + n + "_glyphs,\n";
    // The maps and the kerning table are written only when they have content, so the tests here
    // must match those above, or the text would name an array that does not exist.
    s += "    .cmaps = " + (maps.empty() ? std::string("NULL") : n + "_cmaps") + ",\n";
    s += "    .kern_dsc = " + (f.kerning.empty() ? std::string("NULL") : "&" + n + "_kerning") +
         ",\n";
    s += "    .kern_scale = " + std::to_string(f.kerning.empty() ? 0 : scale) + ",\n";
    s += "    .cmap_num = " + std::to_string(maps.size()) + ",\n";
    s += "    .bpp = " + std::to_string(f.bpp) + ",\n";
    s += "    .kern_classes = 0,\n";
    // Taken from the font rather than the options, so that it describes the bytes really stored: 1
    // for the compressed form, 0 for plain packed pixels.
    s += std::string("    .bitmap_format = ") + (font.compressed ? "1" : "0") + ",\n";
    s += "#if LVGL_VERSION_MAJOR == 8\n    .cache = &" + n + "_cache,\n#endif\n};\n\n";

    s += "const lv_font_t " + n + " = {\n";
    s += "    .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt,\n";
    s += "    .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,\n";
    s += "    .line_height = " + std::to_string(f.lineHeight) + ",\n";
    s += "    .base_line = " + std::to_string(f.baseLine) + ",\n";
    s += "    .subpx = LV_FONT_SUBPX_NONE,\n";
    s += "    .underline_position = " + std::to_string(f.underlinePosition) + ",\n";
    s += "    .underline_thickness = " + std::to_string(f.underlineThickness) + ",\n";
    s += "    .dsc = &" + n + "_dsc,\n";
    // The fallback field came with LVGL 8.2; the condition lets the same text compile with earlier
    // 8.x headers.
    s += "#if LVGL_VERSION_MAJOR > 8 || (LVGL_VERSION_MAJOR == 8 && LVGL_VERSION_MINOR >= 2)\n";
    s += "    .fallback = NULL,\n#endif\n";
    s += "    .user_data = NULL,\n};\n";
    return s;
}

std::string GfxFontText(const DisplayFont& font, const DisplayFontOptions& options) {
    const RenderedFont& f = font.font;
    const std::string& n = font.name;
    std::string s;
    s += "/* " + f.family + ", " + std::to_string(f.px) + " px, 1 bit a pixel, for Adafruit GFX.\n";
    s += " * Characters: " + rangesText(f.glyphs) + "\n";
    s += " * Made with: " + optionsLine(font, options) + "\n";
    s += " * Include it after Adafruit_GFX.h (or gfxfont.h) in one source file. */\n\n";
    // Lets the text compile on platforms that have no separate program memory and do not define
    // the macro.
    s += "#ifndef PROGMEM\n#define PROGMEM\n#endif\n\n";
    s += "const uint8_t " + n + "_Bitmaps[] PROGMEM = {\n";
    for (size_t i = 0; i < f.glyphs.size(); ++i) {
        const size_t end = i + 1 < f.glyphs.size() ? font.bitmapStart[i + 1] : font.bitmap.size();
        if (end > font.bitmapStart[i])
            s += "    /* " + commentName(f.glyphs[i].code) + " */\n" +
                 byteLines(font.bitmap, font.bitmapStart[i], end);
    }
    if (font.bitmap.empty())
        s += "    0x00, /* no glyph has pixels */\n";
    s += "};\n\n";
    // The glyph table's bitmapOffset is a 16-bit field. Limiting the whole bitmap keeps each start
    // within it, so the loop below does not test them.
    if (font.bitmap.size() > 0xFFFF)
        Fail("the glyphs take " + std::to_string(font.bitmap.size()) +
             " bytes; an Adafruit GFX font holds 65535");

    // Every code point from the first to the last has an entry; those not held are empty.
    const char32_t first = f.glyphs.empty() ? 0x20 : f.glyphs.front().code;
    // With no glyphs both ends are U+0020, which gives a table of one empty entry instead of an
    // empty array.
    const char32_t last = f.glyphs.empty() ? 0x20 : f.glyphs.back().code;
    // The font's first and last fields are 16 bits wide. Failing here also bounds the loop below,
    // which makes an entry for each code point in between.
    if (last > 0xFFFF)
        Fail(CodePointName(last) + ": an Adafruit GFX font ends at U+FFFF");
    s += "const GFXglyph " + n + "_Glyphs[] PROGMEM = {\n";
    s += "    /* bitmapOffset, width, height, xAdvance, xOffset, yOffset */\n";
    // Moves on only when its glyph's code is reached. For 0x20-0x7E and 0xB0 the table has 145
    // entries: 96 held and 49 empty ones for 0x7F to 0xAF.
    size_t next = 0;
    for (char32_t code = first; code <= last; ++code) {
        if (next < f.glyphs.size() && f.glyphs[next].code == code) {
            const RenderedGlyph& g = f.glyphs[next];
            // GFX advances are whole pixels, so 1/16 px is rounded to the nearest, halves up: 137
            // (8.56 px) gives 145 >> 4 = 9.
            const int advance = (g.advance16 + 8) >> 4;
            // offsetY is the box's bottom edge measured upward from the baseline, while GFX wants
            // the top edge measured downward. A box 12 px high with offsetY -3 reaches 9 px above
            // the baseline and gets -9.
            const int yOffset = -(g.offsetY + g.height);
            needFits(g.width <= 255 && g.height <= 255, font, g, "GFX", "box");
            needFits(advance <= 255, font, g, "GFX", "advance");
            needFits(g.offsetX >= -128 && g.offsetX <= 127 && yOffset >= -128 && yOffset <= 127,
                     font, g, "GFX", "offset");
            s += "    {" + std::to_string(font.bitmapStart[next]) + ", " + std::to_string(g.width) +
                 ", " + std::to_string(g.height) + ", " + std::to_string(advance) + ", " +
                 std::to_string(g.offsetX) + ", " + std::to_string(yOffset) + "}, /* " +
                 commentName(code) + " */\n";
            ++next;
        } else {
            // GFX finds a glyph by its code minus the first one, so a gap needs an entry to keep
            // those after it in place. Its zero size and advance draw nothing and do not move the
            // cursor.
            s += "    {0, 0, 0, 0, 0, 0}, /* " + commentName(code) + ", not held */\n";
        }
    }
    s += "};\n\n";
    // yAdvance is a single byte.
    if (f.lineHeight > 255)
        Fail("a line of " + std::to_string(f.lineHeight) + " px does not fit GFX's yAdvance");
    // The casts drop const because GFXfont declares both pointers as non-const.
    s += "const GFXfont " + n + " PROGMEM = {(uint8_t *)" + n + "_Bitmaps, (GFXglyph *)" + n +
         "_Glyphs, " + std::to_string(unsigned(first)) + ", " + std::to_string(unsigned(last)) +
         ", " + std::to_string(f.lineHeight) + "};\n";
    return s;
}
