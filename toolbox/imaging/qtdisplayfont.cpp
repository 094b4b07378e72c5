/*
 * Builds a display font from the page's texts and draws a preview of it. MakeQtDisplayFont gathers
 * the characters wanted, opens the font face and hands both to the engine, which returns the text,
 * the glyphs and what the font lacks. DisplayFontPreview then works from that result alone,
 * reading pixels back from the stored glyphs, so it shows what the file holds.
 */
#include "qtdisplayfont.h"

#include "common/base/bytefiles.h"
#include "toolbox/engine/fontfile.h"
#include "toolbox/engine/sourceliterals.h"

#include <algorithm>

QtDisplayFont MakeQtDisplayFont(const DisplayFontRequest& request) {
    DisplayFontOptions options;
    options.format = request.format;
    options.px = request.px;
    options.bpp = request.format == DisplayFormat::Gfx ? 1 : request.bpp;
    options.name = request.name.trimmed().toStdString();
    // Records that characters were asked for, not that some were found: a source without literals
    // still keeps the default set out.
    bool given = false;
    if (!request.ranges.trimmed().isEmpty()) {
        AddRanges(options.characters, request.ranges.toStdString());
        given = true;
    }
    // Not trimmed, unlike the ranges, since a single blank is a character one may ask for.
    if (!request.symbols.isEmpty()) {
        AddSymbols(options.characters, request.symbols.toStdString());
        given = true;
    }
    for (const QString& source : request.sources) {
        const std::filesystem::path path = source.toStdString();
        AddSourceLiterals(options.characters, ReadRegularFile(path), path.string());
        given = true;
    }
    if (!given)
        options.characters = DefaultCharacters();
    const std::string fontName = request.font.trimmed().toStdString();
    const FontFace face(FontFileOf(fontName));
    // The default name needs the family, so the face is opened first.
    if (options.name.empty())
        options.name = DefaultFontName(face.family(), options.px);
    QtDisplayFont out;
    out.font = MakeDisplayFont(face, options);
    out.bytes = QByteArray::fromStdString(out.font.text);
    for (const auto& [code, origin] : out.font.missing)
        out.missing << QString::fromStdString(MissingText(fontName, origin, code, true));
    out.fileName =
        QString::fromStdString(out.font.name) +
        (request.format == DisplayFormat::Lvgl ? QStringLiteral(".c") : QStringLiteral(".h"));
    return out;
}

QImage DisplayFontPreview(const DisplayFont& font, const QString& sample, int fitWidth) {
    const RenderedFont& f = font.font;
    const int top = 2;
    const int line = std::max(f.lineHeight, 1);
    const int baseline = top + line - f.baseLine;
    // The pen as LVGL moves it: the advance in 1/16 px, rounded to whole pixels.
    int width = 0;
    const QList<uint> codes = sample.toUcs4();
    auto glyphIndex = [&f](uint code) {
        // The binary search needs the glyphs sorted by code. A code without a glyph gives -1, and
        // both loops below skip it.
        const auto it =
            std::lower_bound(f.glyphs.begin(), f.glyphs.end(), code,
                             [](const RenderedGlyph& g, uint c) { return uint(g.code) < c; });
        return it != f.glyphs.end() && uint(it->code) == code ? int(it - f.glyphs.begin()) : -1;
    };
    for (const uint code : codes)
        if (const int i = glyphIndex(code); i >= 0)
            width += (f.glyphs[size_t(i)].advance16 + 8) >> 4;
    QImage actual(std::max(width, 1) + 4, line + 2 * top, QImage::Format_Grayscale8);
    actual.fill(255);
    const int levels = (1 << f.bpp) - 1;
    int pen = 2;
    for (const uint code : codes) {
        const int i = glyphIndex(code);
        if (i < 0)
            continue;
        const RenderedGlyph& g = f.glyphs[size_t(i)];
        const std::vector<uint8_t> pixels = StoredGlyphPixels(font, size_t(i));
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                const int px = pen + g.offsetX + x;
                // offsetY is the height of the glyph's bottom above the baseline. With the
                // baseline at 18, a glyph 12 high with offset 0 fills rows 6 to 17.
                const int py = baseline - g.offsetY - g.height + y;
                // Ink may reach beyond the advance or the line; what leaves the image is dropped.
                if (!actual.rect().contains(px, py))
                    continue;
                // At 4 bits there are 15 levels: 15 gives 0, black, and 5 gives 170. Where glyphs
                // overlap the darker value stays.
                const int ink = 255 - pixels[size_t(y * g.width + x)] * 255 / levels;
                uchar* pixel = actual.scanLine(py) + px;
                *pixel = uchar(std::min<int>(*pixel, ink));
            }
        }
        pen += (g.advance16 + 8) >> 4;
    }
    // A width of 104 in 600 gives 5 times. A sample wider than fitWidth would give 0 and is held
    // at 1, so the result can exceed fitWidth.
    const int scale = std::clamp(fitWidth / actual.width(), 1, 8);
    const QImage large =
        actual.scaled(actual.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage both(std::max(actual.width(), large.width()), actual.height() + 8 + large.height(),
                QImage::Format_Grayscale8);
    both.fill(255);
    auto place = [&both](const QImage& part, int top) {
        // Copied by scan line, one byte a pixel, as QImage pads its rows to four bytes.
        for (int y = 0; y < part.height(); ++y)
            std::copy_n(part.constScanLine(y), part.width(), both.scanLine(top + y));
    };
    place(actual, 0);
    place(large, actual.height() + 8);
    return both;
}
