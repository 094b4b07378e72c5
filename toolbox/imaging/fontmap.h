#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>

class QIODevice;

// 24-bit colours as 0xRRGGBB.
using RasterColor = uint32_t;
constexpr RasterColor kRasterBlack = 0x000000;
constexpr RasterColor kRasterWhite = 0xFFFFFF;
constexpr RasterColor kRasterRed = 0xFF0000;

// What the font map needs of the platform's text rendering: a small raster that text is
// drawn on in black, and whose pixels read back as colours.
class GlyphRaster {
public:
    virtual ~GlyphRaster() = default;
    // Black, in the raster's style; the size in points.
    virtual void setFont(const QString& face, int pointSize) = 0;
    virtual int textWidth(const QString& text) const = 0;
    virtual int textHeight(const QString& text) const = 0;
    virtual void setSize(int width, int height) = 0;
    virtual void fillWhite() = 0;
    // One character with the top-left corner of its cell at (0, 0). Transparent drawing
    // changes only the glyph's ink; opaque drawing puts the glyph on a white box.
    virtual void drawChar(char16_t code, bool opaque) = 0;
    virtual RasterColor pixel(int x, int y) const = 0;
    virtual void setPixel(int x, int y, RasterColor colour) = 0;
    // The pixels a character inks (not white), relative to the cell's top-left corner
    // and wherever they fall, inside the raster or not; empty when it inks nothing.
    virtual QRect inkBounds(char16_t code) const = 0;
    // Whether the font has a glyph of its own for the character.
    virtual bool hasGlyph(char16_t code) const = 0;
    // An 8-bit BMP file; throws "<path>: <reason>".
    virtual void saveBmp(const QString& path) const = 0;
};

// The real raster: Qt's font engine without smoothing, so ink is pure black, and with
// points taken at 96 dpi so the result does not depend on the screen. Glyphs come from
// the chosen font alone (no substitutes for the codes it lacks). Needs a
// QGuiApplication.
class ImageGlyphRaster : public GlyphRaster {
public:
    // A style name ("Bold") picks that face of the family; empty picks the regular one.
    explicit ImageGlyphRaster(QString style = {}) : style_(std::move(style)) {}

    void setFont(const QString& face, int pointSize) override;
    int textWidth(const QString& text) const override;
    int textHeight(const QString& text) const override;
    void setSize(int width, int height) override;
    void fillWhite() override;
    void drawChar(char16_t code, bool opaque) override;
    RasterColor pixel(int x, int y) const override;
    void setPixel(int x, int y, RasterColor colour) override;
    QRect inkBounds(char16_t code) const override;
    bool hasGlyph(char16_t code) const override;
    void saveBmp(const QString& path) const override;

private:
    QString style_;
    QFont font_;
    QImage image_;
};

// The font the real raster draws with; QFontInfo of it tells which face Qt found.
QFont GlyphFont(const QString& face, int pointSize, const QString& style = {});

struct FontMap {
    int width = 0;        // cell width: the width of "M"
    int rasterHeight = 0; // the height of "A", the font's line height
    int top = 0;          // first kept row of the cell
    int height = 0;       // kept rows
    int bytesPerChar = 0;
    QByteArray data; // 256 characters of bytesPerChar bytes, row by row, leftmost pixel in bit 7
    // What the fixed cell loses, by code: glyphs with ink left or right of the cell,
    // glyphs with ink above or below the kept rows, and printable characters the font
    // has no glyph for (their cells hold the font's box glyph).
    QList<int> wider;
    QList<int> outsideRows;
    QList<int> missing;
};

constexpr int kFontMapFirst = 0;
constexpr int kFontMapLast = 255;

// Measures the cell, finds the rows that the union of the glyphs inks (leaving out
// "$", ")", "`" and "|"), saves the raster with that union and red markers on the blank
// rows as `debugImagePath` unless it is empty, and samples every character: only pure
// black sets a bit.
FontMap BuildFontMap(GlyphRaster& raster, const QString& face, int pointSize,
                     const QString& debugImagePath);

// One line for each kind of loss the map has, in English, for a log or standard error;
// none when every glyph fits its cell.
QStringList FontMapWarnings(const FontMap& map);

// Codes as a short text: printable characters as themselves, others as "U+0080", runs
// of three or more as "A-Z", separated by blanks.
QString CodeList(const QList<int>& codes);

// The C header of the map: 8-bit text, CR LF. Throws the device's error text.
void WriteFontMapHeader(QIODevice& file, int id, const QString& face, int pointSize,
                        const FontMap& map);

// "fontmap<id>.h".
QString FontMapFileName(int id);
