/*
 * Turns a font into a one-bit bitmap table with a fixed cell and writes it as a C header.
 * BuildFontMap passes over the codes with one raster: first glyphs are laid on top of one another
 * to find the rows worth keeping, later each is drawn alone and sampled into bytes. The raster is
 * shared state, so the font must be set before measuring, the size before filling, and the debug
 * image saved before sampling wipes it. ImageGlyphRaster does the drawing with Qt, and the losses
 * noted on the way feed FontMapWarnings.
 */
#include "fontmap.h"

#include "common/error.h"
#include "common/linewriter.h"
#include "common/wholefile.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kCodes = kFontMapLast - kFontMapFirst + 1;

// Characters whose ink does not count for the rows kept.
bool outsideUnion(int code) {
    return code == '$' || code == ')' || code == '`' || code == '|';
}

// With a width of 0 the loop does not run and the row counts as blank, which BuildFontMap relies
// on for a raster without columns.
bool blankRow(const GlyphRaster& raster, int row, int width) {
    for (int x = 0; x < width; ++x) {
        if (raster.pixel(x, row) != kRasterWhite)
            return false;
    }
    return true;
}

// An 8-bit palette that holds black, white and red exactly: a 6x6x6 colour cube and
// grey steps.
QList<QRgb> bmpPalette() {
    // The cube gives 216 entries in steps of 51, so black is entry 0, red entry 180 and white
    // entry 215.
    QList<QRgb> palette;
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b)
                palette << qRgb(r * 51, g * 51, b * 51);
        }
    }
    // The 40 entries left become greys from 6 to 240, which fills the palette to exactly 256.
    for (int i = 1; palette.size() < 256; ++i)
        palette << qRgb(i * 6, i * 6, i * 6);
    return palette;
}

// The escapes of one character's bytes: "\x80\x00...".
QString escapes(const char* bytes, int count) {
    // Printable bytes are escaped too: a hex escape in C runs on over following hex digits, and
    // here a backslash or the closing quote comes next. Byte 0xA5 becomes \xA5, four characters,
    // hence the reserve.
    static constexpr char digits[] = "0123456789ABCDEF";
    QString text;
    text.reserve(count * 4);
    for (int i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text += u"\\x";
        text += QLatin1Char(digits[byte >> 4]);
        text += QLatin1Char(digits[byte & 15]);
    }
    return text;
}

} // namespace

QFont GlyphFont(const QString& face, int pointSize, const QString& style) {
    // Pixel size is points * 96 / 72, so 12 points give 16 pixels and 10 points give 13.
    QFont font(face);
    if (!style.isEmpty())
        font.setStyleName(style);
    // As the screen would at 96 dpi: the em height in whole pixels, rounded.
    font.setPixelSize(int(std::lround(pointSize * 96.0 / 72.0)));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    // Chosen here, not left to the desktop's hint style, which the window follows and the
    // offscreen tool does not. Full hinting snaps stems to whole pixels, as unsmoothed
    // text on a screen is drawn, so one-bit glyphs stay even.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void ImageGlyphRaster::setFont(const QString& face, int pointSize) {
    font_ = GlyphFont(face, pointSize, style_);
}

int ImageGlyphRaster::textWidth(const QString& text) const {
    return QFontMetrics(font_).horizontalAdvance(text);
}

// The full line height, whatever the text.
int ImageGlyphRaster::textHeight(const QString&) const {
    return QFontMetrics(font_).height();
}

void ImageGlyphRaster::setSize(int width, int height) {
    // A new QImage holds undefined pixels, so fillWhite must follow before anything is drawn or
    // read. A width or height of 0 gives a null image, which drawChar tests for.
    image_ = QImage(width, height, QImage::Format_RGB32);
}

void ImageGlyphRaster::fillWhite() {
    image_.fill(Qt::white);
}

void ImageGlyphRaster::drawChar(char16_t code, bool opaque) {
    if (image_.isNull())
        return; // a font without width or height has nothing to draw on
    QPainter painter(&image_);
    painter.setFont(font_);
    painter.setPen(Qt::black);
    if (opaque) {
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(Qt::white);
    }
    // drawText takes the baseline, so the ascent puts the top of the line at row 0. The pen starts
    // at column 0, and ink left of it or past the image is clipped.
    painter.drawText(QPointF(0, QFontMetrics(font_).ascent()), QString(QChar(code)));
}

RasterColor ImageGlyphRaster::pixel(int x, int y) const {
    // The top byte is masked off so that the value compares equal to the kRaster colours; setPixel
    // puts it back.
    return image_.pixel(x, y) & 0xFFFFFF;
}

void ImageGlyphRaster::setPixel(int x, int y, RasterColor colour) {
    image_.setPixel(x, y, 0xFF000000 | colour);
}

// Drawn on a canvas holding the cell and the glyph's outline with a margin, since the
// outline of a hinted glyph may miss its ink by a pixel.
QRect ImageGlyphRaster::inkBounds(char16_t code) const {
    const QFontMetrics metrics(font_);
    const QString text{QChar(code)};
    // A 16-pixel line gets a margin of 2, a 40-pixel line one of 5.
    const int margin = std::max(2, metrics.height() / 8);
    const QRect cell(0, 0, image_.width(), image_.height());
    // The glyph's own box (a text box would expand a tab), never beyond a cell's size
    // around the cell.
    const QRect area = ((metrics.boundingRect(QChar(code)).translated(0, metrics.ascent()) | cell)
                            .adjusted(-margin, -margin, margin, margin) &
                        cell.adjusted(-cell.width(), -cell.height(), cell.width(), cell.height()));
    // A null image makes the cell empty, and the area with it.
    if (area.isEmpty())
        return {};
    QImage canvas(area.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setFont(font_);
    painter.setPen(Qt::black);
    // The canvas starts at the area's corner, so the cell's origin is shifted by minus that
    // corner.
    painter.drawText(QPointF(-area.left(), metrics.ascent() - area.top()), text);
    painter.end();
    // The limits start inside out, so the first inked pixel sets all four; right stays -1 when
    // there is no ink. Rows are walked downwards, so the latest inked one is the bottom.
    int left = canvas.width(), right = -1, top = canvas.height(), bottom = -1;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            if ((line[x] & 0xFFFFFF) != kRasterWhite) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
        }
    }
    if (right < 0)
        return {};
    // Back to cell coordinates: ink in canvas column 1 of an area starting at -2 lies at column
    // -1, one pixel left of the cell.
    return QRect(QPoint(left, top), QPoint(right, bottom)).translated(area.topLeft());
}

bool ImageGlyphRaster::hasGlyph(char16_t code) const {
    // Exact, as the font's own engine answers: font merging is off.
    return QFontMetrics(font_).inFont(QChar(code));
}

void ImageGlyphRaster::saveBmp(const QString& path) const {
    static const QList<QRgb> palette = bmpPalette();
    // Encoded in memory first, so a failed conversion throws before the target file is touched.
    QBuffer bmp;
    bmp.open(QIODevice::WriteOnly);
    if (!image_.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither)
             .save(&bmp, "BMP"))
        ThrowError(QStringLiteral("%1: an empty image cannot be saved").arg(path));
    WriteWholeFile(path, bmp.data());
}

FontMap BuildFontMap(GlyphRaster& raster, const QString& face, int pointSize,
                     const QString& debugImagePath) {
    FontMap map;
    raster.setFont(face, pointSize);
    // The cell is as wide as "M" for the whole table, even in a proportional font; wider glyphs
    // are cut and listed in map.wider.
    const int w = map.width = raster.textWidth(QStringLiteral("M"));
    const int h = map.rasterHeight = raster.textHeight(QStringLiteral("A"));
    raster.setSize(w, h);
    raster.fillWhite();

    for (int code = kFontMapFirst; code <= kFontMapLast; ++code) {
        // Drawn transparently without clearing in between, so the ink piles up into a union. An
        // opaque box would wipe out the glyphs drawn before it.
        if (!outsideUnion(code))
            raster.drawChar(char16_t(code), false);
    }
    // Blank rows get a red marker, so a marked row no longer reads as blank: when
    // nothing has ink, the search from the bottom stops at once.
    int top = 0;
    // With 16 rows and ink in rows 3 to 12, top ends at 3 and last at 12, so 10 rows are kept.
    // With no ink top runs to 16, last stays at 15 on a red row, and the height is 0.
    for (; top < h && blankRow(raster, top, w); ++top)
        raster.setPixel(0, top, kRasterRed);
    int last = h - 1;
    for (; last >= 0 && blankRow(raster, last, w); --last)
        raster.setPixel(0, last, kRasterRed);
    map.top = top;
    // A raster without columns takes no markers: both searches then run through it.
    map.height = std::max(last + 1 - top, 0);

    // Must come before the sampling loop, which paints over the union and the markers.
    if (!debugImagePath.isEmpty())
        raster.saveBmp(debugImagePath);

    for (int code = kFontMapFirst; code <= kFontMapLast; ++code) {
        // QRect's right and bottom are the last pixels inside, hence the >= tests. The four
        // characters left out of the union are checked here as well, so their cut rows are
        // reported.
        const QRect ink = raster.inkBounds(char16_t(code));
        if (!ink.isEmpty() && (ink.left() < 0 || ink.right() >= w))
            map.wider << code;
        if (!ink.isEmpty() && (ink.top() < map.top || ink.bottom() >= map.top + map.height))
            map.outsideRows << code;
        if (QChar(code).isPrint() && !raster.hasGlyph(char16_t(code)))
            map.missing << code;
    }

    // Rounds up to whole bytes: 8 columns take 1 byte, 9 take 2. A 10-pixel cell with 10 kept rows
    // needs 20 bytes a character and 5120 for the table.
    const int bytesPerRow = (w - 1) / 8 + 1;
    map.bytesPerChar = bytesPerRow * map.height;
    map.data.reserve(kCodes * map.bytesPerChar);
    for (int code = kFontMapFirst; code <= kFontMapLast; ++code) {
        // Clears the whole cell: the opaque box need not cover it, and red markers or the previous
        // glyph's ink may be left there.
        raster.fillWhite();
        raster.drawChar(char16_t(code), true);
        for (int row = map.top; row < map.top + map.height; ++row) {
            for (int j = 0; j < bytesPerRow; ++j) {
                unsigned char byte = 0;
                // The second test keeps reads inside the raster. In a 10-pixel cell the second
                // byte holds columns 8 and 9 in bits 7 and 6, and its other bits stay 0.
                for (int bit = 0; bit < 8 && 8 * j + bit < w; ++bit) {
                    if (raster.pixel(8 * j + bit, row) == kRasterBlack)
                        byte |= 0x80 >> bit;
                }
                map.data.append(char(byte));
            }
        }
    }
    return map;
}

void WriteFontMapHeader(QIODevice& file, int id, const QString& face, int pointSize,
                        const FontMap& map) {
    const int bpc = map.bytesPerChar;
    LineWriter out(file);
    WriteLineFmt(out, u"//%s %d", {face, pointSize});
    WriteLineFmt(out, u"//bytes/char = %d", {bpc});
    WriteLineFmt(out, u"//width = %d", {map.width});
    WriteLineFmt(out, u"//height = %d", {map.height});
    WriteLineFmt(out, u"//first char = %d", {kFontMapFirst});
    WriteLineFmt(out, u"//last char = %d", {kFontMapLast});
    // The size counts the data bytes alone. The closing NUL of the joined string literals does not
    // fit, which C allows in an array initializer and C++ does not.
    WriteLineFmt(out, u"const char fontmap%d[%d] = {", {id, kCodes * bpc});
    if (bpc > 0) {
        for (int code = kFontMapFirst; code <= kFontMapLast; ++code) {
            // The offset is code * bpc because the first code is 0; with another kFontMapFirst it
            // would have to be subtracted.
            const QString bytes = escapes(map.data.constData() + code * bpc, bpc);
            // A backslash at the end of a // comment would join the next line to it, and the bytes
            // of code 93 would vanish from the array, so code 92 gets its number alone.
            if (code >= 33 && code <= 127 && code != '\\')
                WriteLineFmt(out, u"\"%s\" //%d %s", {bytes, code, QString(QChar(code))});
            else
                WriteLineFmt(out, u"\"%s\" //%d", {bytes, code});
        }
    }
    WriteLine(out, u"};");
    WriteLine(out, u" ");
    WriteLineFmt(out, u"tFONTBIN fontbin%d = {", {id});
    WriteLineFmt(out, u"    .bpc = %d,", {bpc});
    WriteLineFmt(out, u"    .width = %d,", {map.width});
    WriteLineFmt(out, u"    .height = %d,", {map.height});
    WriteLineFmt(out, u"    .first = %d,", {kFontMapFirst});
    WriteLineFmt(out, u"    .last = %d,", {kFontMapLast});
    WriteLineFmt(out, u"    .pfont = fontmap%d", {id});
    WriteLine(out, u"};");
    WriteLine(out, u" ");
    out.flush();
}

QString CodeList(const QList<int>& codes) {
    const auto name = [](int code) {
        const QChar c(code);
        // A blank is written as U+0020, since blanks separate the items.
        return c.isPrint() && !c.isSpace()
                   ? QString(c)
                   : QStringLiteral("U+%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
    };
    QStringList items;
    for (qsizetype i = 0; i < codes.size();) {
        // Finds the end of a run of consecutive codes, so the list is expected in ascending order.
        // 65, 66, 67, 70, 71 gives "A-C F G": a run of two is not shortened.
        qsizetype end = i + 1;
        while (end < codes.size() && codes[end] == codes[end - 1] + 1)
            ++end;
        if (end - i >= 3) {
            items << name(codes[i]) + u'-' + name(codes[end - 1]);
        } else {
            for (qsizetype j = i; j < end; ++j)
                items << name(codes[j]);
        }
        i = end;
    }
    return items.join(u' ');
}

QStringList FontMapWarnings(const FontMap& map) {
    const auto glyphs = [](qsizetype n) {
        return n == 1 ? QStringLiteral("1 glyph is") : QStringLiteral("%1 glyphs are").arg(n);
    };
    QStringList lines;
    if (!map.wider.isEmpty())
        lines << QStringLiteral("%1 wider than the %2-pixel cell and cut at its edge: %3")
                     .arg(glyphs(map.wider.size()))
                     .arg(map.width)
                     .arg(CodeList(map.wider));
    if (!map.outsideRows.isEmpty())
        lines << QStringLiteral("%1 cut at the %2 kept rows: %3")
                     .arg(glyphs(map.outsideRows.size()))
                     .arg(map.height)
                     .arg(CodeList(map.outsideRows));
    if (!map.missing.isEmpty())
        lines << QStringLiteral("the font has no glyph for %1 (their cells hold its box glyph): %2")
                     .arg(map.missing.size() == 1
                              ? QStringLiteral("1 character")
                              : QStringLiteral("%1 characters").arg(map.missing.size()))
                     .arg(CodeList(map.missing));
    return lines;
}

QString FontMapFileName(int id) {
    return QStringLiteral("fontmap%1.h").arg(id);
}
