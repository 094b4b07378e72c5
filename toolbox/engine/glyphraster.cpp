/*
 * Opens a font file with FreeType and turns a list of code points into glyph bitmaps, metrics and
 * kerning at one pixel size. The constructor leaves an open face behind, which the queries and
 * render() share; render() sets the size on that face, then loads, renders and copies glyph by
 * glyph. The positions of the rendered glyphs are what the kerning pairs refer to. Failures go
 * through Fail with the file's name in front.
 */
#include "glyphraster.h"

#include "common/base/bytefiles.h"
#include "gposkerning.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <climits>
#include <cmath>

// Owns the FreeType library in a member of its own, so it is released even when the FontFace
// constructor throws and ~FontFace never runs.
struct FontFace::Library {
    FT_Library ft = nullptr;
    ~Library() {
        if (ft)
            FT_Done_FreeType(ft);
    }
};

namespace {

FT_Face faceOf(void* face) {
    return static_cast<FT_Face>(face);
}

// FreeType's 16.16 fixed point to 1/16 units, halves away from zero.
int sixteenths(FT_Fixed value) {
    // One sixteenth of a pixel is 4096 in 16.16, so 2048 is the half added before the shift.
    // 567296 (138.5 sixteenths) gives 139, and -567296 gives -139.
    return value >= 0 ? int((value + 2048) >> 12) : -int((-value + 2048) >> 12);
}

// Halves go away from zero: -2500 / 1000 gives -3, where nearestDivision gives -2.
int roundedDivision(int64_t value, int64_t divisor) {
    return int(value >= 0 ? (value + divisor / 2) / divisor : -((-value + divisor / 2) / divisor));
}

// Halves upwards, as the LVGL tools round kerning.
int nearestDivision(int64_t value, int64_t divisor) {
    // Computes floor(value / divisor + 1/2) in whole numbers. C++ division truncates towards zero,
    // so a negative numerator needs its own branch to round down: -2500 / 1000 becomes -4000 /
    // 2000, which is -2.
    const int64_t twice = 2 * value + divisor;
    const int64_t d = 2 * divisor;
    return int(twice >= 0 ? twice / d : -((-twice + d - 1) / d));
}

// The font's GPOS table, empty when it has none.
std::vector<uint8_t> gposTable(FT_Face face) {
    // A length of 0 with no buffer makes FreeType report the table's size; the second call then
    // fills a buffer of that size.
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, TTAG_GPOS, 0, nullptr, &length) != 0 || length == 0)
        return {};
    std::vector<uint8_t> table(length);
    if (FT_Load_Sfnt_Table(face, TTAG_GPOS, 0, table.data(), &length) != 0)
        return {};
    return table;
}

// Kerning between every two of the glyphs, in 1/16 px, from one source: the GPOS table
// where it kerns these glyphs (as today's fonts keep kerning), else the old "kern" table.
std::vector<KerningPair> kerningPairs(FT_Face face, const std::vector<FT_UInt>& indexes, int px) {
    const GposKerning gpos(gposTable(face));
    const int em = face->units_per_EM;
    std::vector<KerningPair> pairs;
    auto collect = [&](const auto& unitsOf) {
        // left and right are positions in `indexes`, not the font's glyph numbers. Units scale by
        // px * 16 / em: -50 units at 20 px in a 1000-unit em give -16, one pixel closer. Pairs
        // that round to 0 are left out.
        for (size_t l = 0; l < indexes.size(); ++l)
            for (size_t r = 0; r < indexes.size(); ++r)
                if (const int value16 =
                        nearestDivision(int64_t(unitsOf(indexes[l], indexes[r])) * px * 16, em))
                    pairs.push_back({int(l), int(r), value16});
    };
    if (!gpos.empty())
        collect([&gpos](FT_UInt l, FT_UInt r) { return gpos.value(uint16_t(l), uint16_t(r)); });
    // The old table is also asked when GPOS has lookups but yields no pair for these glyphs.
    if (pairs.empty() && FT_HAS_KERNING(face))
        collect([face](FT_UInt l, FT_UInt r) {
            FT_Vector delta{0, 0};
            return FT_Get_Kerning(face, l, r, FT_KERNING_UNSCALED, &delta) == 0 ? delta.x : 0;
        });
    return pairs;
}

} // namespace

FontFace::FontFace(const std::filesystem::path& file)
    : library_(std::make_unique<Library>()), name_(file.string()) {
    if (FT_Init_FreeType(&library_->ft) != 0)
        Fail(name_ + ": the font engine could not start");
    // FreeType would open a FIFO or a folder and wait or fail obscurely.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        Fail(name_ +
             (std::filesystem::exists(file, error) ? ": not a regular file" : ": No such file"));
    FT_Face face = nullptr;
    // Bitmap-only fonts are refused, since render() divides by units_per_EM, which is meaningful
    // for scalable faces.
    if (FT_New_Face(library_->ft, file.c_str(), 0, &face) != 0 || !FT_IS_SCALABLE(face)) {
        // face_ is not set yet and the destructor does not run after a throw, so the face is
        // closed here.
        if (face)
            FT_Done_Face(face);
        Fail(name_ + ": not a font file that can be read");
    }
    face_ = face;
}

// The face is closed here, before the members are destroyed and library_ takes the FreeType
// library down.
FontFace::~FontFace() {
    if (face_)
        FT_Done_Face(faceOf(face_));
}

std::string FontFace::family() const {
    const char* name = faceOf(face_)->family_name;
    return name ? name : "";
}

std::string FontFace::style() const {
    const char* name = faceOf(face_)->style_name;
    return name ? name : "";
}

bool FontFace::hasCharacter(char32_t code) const {
    return FT_Get_Char_Index(faceOf(face_), FT_ULong(code)) != 0;
}

RenderedFont FontFace::render(const std::vector<char32_t>& codes, int px, int bpp,
                              bool kerning) const {
    const FT_Face face = faceOf(face_);
    // Changes the shared face although the method is const, so two threads must not render from
    // one FontFace at once.
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(px)) != 0)
        Fail(name_ + ": cannot be set to " + std::to_string(px) + " px");
    RenderedFont font;
    font.family = family();
    font.px = px;
    font.bpp = bpp;
    const bool mono = bpp == 1;
    const FT_Int32 flags =
        FT_LOAD_FORCE_AUTOHINT | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
    std::vector<FT_UInt> indexes;
    // Both start at the baseline, so the line contains it even if all boxes lie above or below.
    int top = 0;
    int bottom = 0;
    for (const char32_t code : codes) {
        const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
        // Index 0 is FreeType's answer for a character the font lacks.
        if (index == 0) {
            font.missing.push_back(code);
            continue;
        }
        if (FT_Load_Glyph(face, index, flags) != 0 ||
            FT_Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
            Fail(name_ + ": the glyph of " + std::to_string(unsigned(code)) +
                 " cannot be rendered");
        // The slot belongs to the face and the next FT_Load_Glyph overwrites it, so the pixels are
        // copied out below.
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        RenderedGlyph glyph;
        glyph.code = code;
        glyph.advance16 = sixteenths(slot->linearHoriAdvance);
        glyph.width = int(bitmap.width);
        glyph.height = int(bitmap.rows);
        glyph.offsetX = slot->bitmap_left;
        // bitmap_top counts from the baseline up to the top row: a top of 8 and a height of 11 put
        // the bottom edge at -3.
        glyph.offsetY = slot->bitmap_top - glyph.height;
        glyph.alpha.resize(size_t(glyph.width) * size_t(glyph.height));
        for (int y = 0; y < glyph.height; ++y) {
            // Rows are pitch bytes apart, which can be more than the pixels need.
            const unsigned char* row = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
            for (int x = 0; x < glyph.width; ++x) {
                // Mono rows hold eight pixels a byte, leftmost in the highest bit. Grey keeps its
                // top bpp bits: 200 at 4 bits becomes 12.
                const uint8_t value = mono ? uint8_t((row[x >> 3] >> (7 - (x & 7))) & 1)
                                           : uint8_t(row[x] >> (8 - bpp));
                glyph.alpha[size_t(y) * size_t(glyph.width) + size_t(x)] = value;
            }
        }
        // Empty boxes, such as a space, do not stretch the line.
        if (glyph.width > 0 && glyph.height > 0) {
            top = std::max(top, glyph.offsetY + glyph.height);
            bottom = std::min(bottom, glyph.offsetY);
        }
        font.glyphs.push_back(std::move(glyph));
        // Grows in step with font.glyphs, so a position in one is the same position in the other.
        indexes.push_back(index);
    }
    font.lineHeight = top - bottom;
    font.baseLine = -bottom;
    const int em = face->units_per_EM;
    font.underlinePosition = roundedDivision(int64_t(face->underline_position) * px, em);
    font.underlineThickness =
        std::max(1, roundedDivision(int64_t(face->underline_thickness) * px, em));
    if (kerning)
        font.kerning = kerningPairs(face, indexes, px);
    return font;
}
