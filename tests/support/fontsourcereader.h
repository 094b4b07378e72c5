/*
 * Recovers glyph metrics, pixel values and kerning from font source by matching patterns in the
 * text, without compiling it. Both readers strip the comments, collect number arrays by name and
 * cut pixels out of the bitmap array with a bit cursor. For LVGL the character maps turn a code
 * point into a glyph ID, the ID picks a descriptor, and its byte index places the cursor; kerning
 * comes last, as it needs those IDs turned back into code points. Both results use the same units,
 * so fonts of the two formats can be compared directly.
 */
#pragma once

// Reads the glyphs back out of the C text of an LVGL font (ours or lv_font_conv's) and
// of an Adafruit GFX font, independently of the code that wrote them: the tests compare
// files, never the writer's memory.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

// Both readers fill this by position, so the order of the members matters. `offsetY` runs from the
// baseline up to the bottom edge of the box.
struct ReadGlyph {
    int advance16 = 0; // GFX: xAdvance * 16
    int width = 0, height = 0, offsetX = 0, offsetY = 0;
    std::vector<int> pixels; // width * height values, top row first
    bool operator==(const ReadGlyph&) const = default;
};

struct ReadFont {
    int bpp = 0;
    int lineHeight = 0;
    int baseLine = 0;
    QMap<uint, ReadGlyph> glyphs;         // by code point
    QMap<QPair<uint, uint>, int> kerning; // code points -> 1/16 px as LVGL applies it
    QString error;                        // what could not be read
};

namespace fontsourcereader {

// Comments have to go first, because arrayNumbers takes each run of digits as an element, and the
// 0041 of a U+0041 remark would count as one.
inline QString withoutComments(const QString& text) {
    static const QRegularExpression block(QStringLiteral(R"(/\*.*?\*/)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression line(QStringLiteral("//[^\n]*"));
    QString t = text;
    return t.remove(block).remove(line);
}

// The numbers of the array initializer `NAME[] = { ... };` whose name ends with `suffix`.
inline std::vector<long> arrayNumbers(const QString& text, const QString& suffix) {
    // `suffix` goes into the pattern unescaped, so a caller may pass a small expression such as
    // `bitmaps?`. Its groups must not capture, since the body is read as capture 2. The first
    // array that matches wins, and no match gives an empty list.
    const QRegularExpression re(
        QStringLiteral(R"((\w*%1)\s*\[\]\s*(?:PROGMEM\s*)?=\s*\{(.*?)\};)").arg(suffix),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(text);
    std::vector<long> numbers;
    if (!m.hasMatch())
        return numbers;
    // Hex is tried first, or 0x1F would split into 0 and 1. Base 0 lets toLong tell hex from
    // decimal by the prefix.
    static const QRegularExpression number(QStringLiteral(R"(-?(0x[0-9a-fA-F]+|\d+))"));
    for (auto it = number.globalMatch(m.captured(2)); it.hasNext();)
        numbers.push_back(it.next().captured(0).toLong(nullptr, 0));
    return numbers;
}

inline int field(const QString& text, const char* name) {
    const QRegularExpression re(QStringLiteral(R"(\.%1\s*=\s*(-?\d+))").arg(QLatin1String(name)));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

class Bits {
public:
    Bits(const std::vector<long>& bytes, size_t byte) : bytes_(bytes), at_(byte * 8) {}
    // Takes bits from the top of each byte and crosses byte edges: 0xB4 is 10110100, so two reads
    // of 3 bits give 101 and 101, 5 both times. The array is held by reference and must outlive
    // this object.
    int get(int count) {
        int v = 0;
        for (int i = 0; i < count; ++i, ++at_) {
            // The position stays at the end, so later reads give 0 too; decompress still adds a
            // value on each pass and ends.
            if (at_ / 8 >= bytes_.size()) {
                overrun = true;
                return 0;
            }
            v = (v << 1) | int((bytes_[at_ / 8] >> (7 - at_ % 8)) & 1);
        }
        return v;
    }
    bool overrun = false;

private:
    const std::vector<long>& bytes_;
    size_t at_;
};

// LVGL's compressed bitmaps: values, a repeat after two equal ones marked by one bit
// each, a 6-bit count after eleven marks; rows XORed with the one above.
inline std::vector<int> decompress(Bits& in, int count, int width, int bpp) {
    std::vector<int> v;
    int mode = 0; // 0 plain values, 1 marks, 2 counted
    int marks = 0, left = 0;
    while (int(v.size()) < count) {
        if (mode == 0) {
            const int value = in.get(bpp);
            if (!v.empty() && v.back() == value) {
                mode = 1;
                marks = 0;
            }
            v.push_back(value);
        } else if (mode == 1) {
            if (!in.get(1)) {
                v.push_back(in.get(bpp));
                mode = 0;
                continue;
            }
            ++marks;
            if (marks < 11) {
                v.push_back(v.back());
                continue;
            }
            // A run is two equal values, ten marked repeats, then `left` more. The eleventh mark
            // adds no value itself, and `left` = 3 adds one here and two in mode 2, which makes 15
            // equal values.
            left = in.get(6);
            if (left == 0) {
                v.push_back(in.get(bpp));
                mode = 0;
            } else {
                v.push_back(v.back());
                mode = 2;
            }
        } else {
            if (--left == 0) {
                v.push_back(in.get(bpp));
                mode = 0;
            } else {
                v.push_back(v.back());
            }
        }
    }
    // Works top down and in place, so the row above is already restored when it is used; the first
    // row stays as stored. This has to wait until the runs are expanded, because they repeat the
    // XORed values.
    for (size_t i = size_t(width); i < v.size(); ++i)
        v[i] ^= v[i - size_t(width)];
    return v;
}

} // namespace fontsourcereader

inline ReadFont ReadLvglFont(const QByteArray& source) {
    using namespace fontsourcereader;
    ReadFont font;
    const QString t = withoutComments(QString::fromUtf8(source));
    font.bpp = field(t, "bpp");
    font.lineHeight = field(t, "line_height");
    font.baseLine = field(t, "base_line");
    const int format = field(t, "bitmap_format");
    const std::vector<long> bitmap = arrayNumbers(t, QStringLiteral("bitmaps?"));
    static const QRegularExpression dscRe(QStringLiteral(
        R"(\{\.bitmap_index = (\d+), \.adv_w = (\d+), \.box_w = (\d+), \.box_h = (\d+), \.ofs_x = (-?\d+), \.ofs_y = (-?\d+)\})"));
    QList<QList<int>> dsc;
    for (auto it = dscRe.globalMatch(t); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QList<int> row;
        for (int k = 1; k <= 6; ++k)
            row << m.captured(k).toInt();
        // A glyph's ID is its place in this list, so the descriptors must keep their order in the
        // text.
        dsc << row;
    }
    static const QRegularExpression cmapRe(QStringLiteral(
        R"(\.range_start = (\d+), \.range_length = (\d+), \.glyph_id_start = (\d+),\s*\.unicode_list = (\w+), \.glyph_id_ofs_list = (\w+), \.list_length = (\d+),\s*\.type = (\w+))"));
    QMap<uint, int> ids;
    for (auto it = cmapRe.globalMatch(t); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const uint start = m.captured(1).toUInt();
        const int length = m.captured(2).toInt(), first = m.captured(3).toInt();
        const QString type = m.captured(7);
        if (type.endsWith(u"FORMAT0_TINY")) {
            // With start 32 and first ID 1, code point 65 gets 1 + 33 = 34.
            for (int k = 0; k < length; ++k)
                ids[start + uint(k)] = first + k;
        } else if (type.endsWith(u"SPARSE_TINY")) {
            const std::vector<long> list =
                arrayNumbers(t, QRegularExpression::escape(m.captured(4)));
            for (size_t k = 0; k < list.size(); ++k)
                ids[start + uint(list[k])] = first + int(k);
        } else {
            font.error = QStringLiteral("character map type %1 not read").arg(type);
            return font;
        }
    }
    for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
        if (it.value() >= dsc.size()) {
            font.error = QStringLiteral("glyph %1 past the table").arg(it.value());
            return font;
        }
        const QList<int>& d = dsc[it.value()];
        ReadGlyph g{d[1], d[2], d[3], d[4], d[5], {}};
        Bits bits(bitmap, size_t(d[0]));
        const int count = g.width * g.height;
        if (format == 0) {
            for (int k = 0; k < count; ++k)
                g.pixels.push_back(bits.get(font.bpp));
        } else {
            g.pixels = decompress(bits, count, g.width, font.bpp);
        }
        // Pixels past the array read as 0 and the glyph is still stored; `error` keeps the last
        // such code point.
        if (bits.overrun)
            font.error =
                QStringLiteral("the bitmap of U+%1 runs past the array").arg(it.key(), 4, 16);
        font.glyphs[it.key()] = g;
    }
    // Kerning by pairs of glyphs, or by classes of left and right glyphs.
    const int scale = field(t, "kern_scale");
    // If two code points share a glyph, the higher one stays, as `ids` is walked in ascending
    // order.
    QMap<int, uint> codeOf;
    for (auto it = ids.cbegin(); it != ids.cend(); ++it)
        codeOf[it.value()] = it.key();
    if (field(t, "kern_classes") == 1) {
        const std::vector<long> left = arrayNumbers(t, QStringLiteral("left_class_mapping"));
        const std::vector<long> right = arrayNumbers(t, QStringLiteral("right_class_mapping"));
        const std::vector<long> values = arrayNumbers(t, QStringLiteral("class_values"));
        const int rightCount = field(t, "right_class_cnt");
        for (auto l = codeOf.cbegin(); l != codeOf.cend(); ++l)
            for (auto r = codeOf.cbegin(); r != codeOf.cend(); ++r) {
                const size_t lc = size_t(left.at(size_t(l.key())));
                const size_t rc = size_t(right.at(size_t(r.key())));
                // Class 0 means no kerning, so classes count from 1: left 2 and right 3 with 5
                // right classes is element 1 * 5 + 2 = 7. The scale has four fraction bits: -10 at
                // scale 24 gives -240 >> 4 = -15.
                const long v = lc && rc ? values.at((lc - 1) * size_t(rightCount) + rc - 1) : 0;
                if (v)
                    font.kerning[{l.value(), r.value()}] = int(v * scale) >> 4;
            }
    } else {
        const std::vector<long> pairs =
            arrayNumbers(t, QStringLiteral("kern_(?:pair_)?glyph(?:_id)?s"));
        const std::vector<long> values = arrayNumbers(t, QStringLiteral("kern_(?:pair_)?values"));
        for (size_t k = 0; k < values.size() && 2 * k + 1 < pairs.size(); ++k)
            font.kerning[{codeOf.value(int(pairs[2 * k])), codeOf.value(int(pairs[2 * k + 1]))}] =
                int(values[k] * scale) >> 4;
    }
    return font;
}

inline ReadFont ReadGfxFont(const QByteArray& source) {
    using namespace fontsourcereader;
    ReadFont font;
    font.bpp = 1;
    const QString t = withoutComments(QString::fromUtf8(source));
    const std::vector<long> bitmap = arrayNumbers(t, QStringLiteral("_Bitmaps"));
    const std::vector<long> glyphs = arrayNumbers(t, QStringLiteral("_Glyphs"));
    static const QRegularExpression fontRe(QStringLiteral(
        R"(GFXfont\s+\w+\s+PROGMEM\s*=\s*\{[^,]*,[^,]*,\s*(\d+),\s*(\d+),\s*(\d+)\})"));
    const QRegularExpressionMatch m = fontRe.match(t);
    if (!m.hasMatch() || glyphs.size() % 6 != 0) {
        font.error = QStringLiteral("no GFXfont");
        return font;
    }
    const uint first = m.captured(1).toUInt();
    font.lineHeight = m.captured(3).toInt();
    for (size_t i = 0; i + 5 < glyphs.size(); i += 6) {
        // The six numbers are bitmap offset, width, height, advance, x offset and y offset. GFX
        // measures y down from the baseline to the top edge, so -10 with height 8 becomes 10 - 8 =
        // 2: the bottom edge is two pixels above the baseline, as LVGL counts it.
        ReadGlyph g{int(glyphs[i + 3]) * 16,
                    int(glyphs[i + 1]),
                    int(glyphs[i + 2]),
                    int(glyphs[i + 4]),
                    -int(glyphs[i + 5]) - int(glyphs[i + 2]),
                    {}};
        Bits bits(bitmap, size_t(glyphs[i]));
        for (int k = 0; k < g.width * g.height; ++k)
            g.pixels.push_back(bits.get(1));
        // The table has a slot for each code from `first` on, so a slot with neither advance nor
        // width is taken as a gap and gets no glyph.
        if (g.advance16 != 0 || g.width != 0)
            font.glyphs[first + uint(i / 6)] = g;
    }
    return font;
}
