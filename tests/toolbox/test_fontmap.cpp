/*
 * Checks how a font is turned into packed one-bit glyph rows and a C header. Most tests run
 * BuildFontMap on an in-memory raster whose glyphs are typed as text, so the kept rows, bytes,
 * warnings and debug picture can be worked out by hand. The header tests mostly feed
 * WriteFontMapHeader a hand-filled map and compare exact bytes. The last test repeats the build
 * with ImageGlyphRaster and the font that initTestCase loads, so it depends on that slot having
 * run.
 */
#include "support/testfonts.h"
#include "toolbox/imaging/fontmap.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <vector>

namespace {

// A raster with glyphs drawn from text: each glyph is its rows from the top of the
// cell, '#' black ink, '+' grey ink, anything else no ink. It records what is saved.
class FakeRaster : public GlyphRaster {
public:
    // These are the measures the font reports. The raster itself stays 0 by 0 until setSize is
    // called.
    FakeRaster(int width, int height, std::map<int, QStringList> glyphs)
        : width_(width), height_(height), glyphs_(std::move(glyphs)) {}

    QString face;
    int points = 0;
    // Only hasGlyph looks at this list. A code can be listed here and still draw ink, as 65 does
    // in losses.
    QList<int> lacking; // codes the font has no glyph for
    QString savedPath;
    std::vector<RasterColor> saved;

    void setFont(const QString& f, int p) override {
        face = f;
        points = p;
    }
    // Only "M" gives the width and only "A" the height. Measuring any other text yields -1, which
    // the size checks would catch.
    int textWidth(const QString& text) const override { return text == u"M" ? width_ : -1; }
    int textHeight(const QString& text) const override { return text == u"A" ? height_ : -1; }
    void setSize(int width, int height) override {
        w_ = width;
        h_ = height;
        // Fresh pixels get an odd colour instead of white, so a cell saved without being filled
        // first reads as '?' in debugImage.
        pixels_.assign(size_t(width * height), 0x123456);
    }
    void fillWhite() override { pixels_.assign(pixels_.size(), kRasterWhite); }
    void drawChar(char16_t code, bool opaque) override {
        // The fill comes before the lookup, so a code without a drawing still clears the cell of
        // the previous glyph. Without opaque, the new ink is laid over what is there, which lets
        // glyphs pile up into a union.
        if (opaque)
            fillWhite(); // the white box covers the whole cell here
        const auto glyph = glyphs_.find(code);
        if (glyph == glyphs_.end())
            return;
        // Ink past the right or bottom edge is dropped here, while inkBounds still reports it. The
        // difference between the two is what makes a glyph count as cut.
        for (int y = 0; y < glyph->second.size() && y < h_; ++y) {
            const QString& row = glyph->second[y];
            for (int x = 0; x < row.size() && x < w_; ++x) {
                if (row[x] == u'#')
                    setPixel(x, y, kRasterBlack);
                else if (row[x] == u'+')
                    setPixel(x, y, 0x808080);
            }
        }
    }
    RasterColor pixel(int x, int y) const override {
        // Reads outside the raster abort the run, since they would mean a wrong loop bound in the
        // caller. Writes outside are merely ignored by setPixel.
        if (x < 0 || y < 0 || x >= w_ || y >= h_)
            qFatal("pixel (%d, %d) outside the raster", x, y);
        return pixels_[size_t(y * w_ + x)];
    }
    void setPixel(int x, int y, RasterColor colour) override {
        if (x >= 0 && y >= 0 && x < w_ && y < h_)
            pixels_[size_t(y * w_ + x)] = colour;
    }
    // The drawing's ink, wherever it lies.
    QRect inkBounds(char16_t code) const override {
        // Starts as a null rectangle, which uniting leaves out, so the result is exactly the ink's
        // box, or null for a code with no ink. Neither w_ nor h_ limits it: nine '#' in an 8-pixel
        // cell give a box 9 wide.
        QRect ink;
        const auto glyph = glyphs_.find(code);
        for (int y = 0; glyph != glyphs_.end() && y < glyph->second.size(); ++y) {
            for (int x = 0; x < glyph->second[y].size(); ++x) {
                if (glyph->second[y][x] == u'#' || glyph->second[y][x] == u'+')
                    ink |= QRect(x, y, 1, 1);
            }
        }
        return ink;
    }
    bool hasGlyph(char16_t code) const override { return !lacking.contains(code); }
    void saveBmp(const QString& path) const override {
        // The interface makes this method const, so the cast is needed to record the call. It is
        // well defined because the tests create their rasters as non-const objects. Nothing goes
        // to disk, so the path need not exist.
        const_cast<FakeRaster*>(this)->savedPath = path;
        const_cast<FakeRaster*>(this)->saved = pixels_;
    }

private:
    int width_;
    int height_;
    std::map<int, QStringList> glyphs_;
    int w_ = 0;
    int h_ = 0;
    std::vector<RasterColor> pixels_;
};

// "76=#........./#........./######...." : a code and its rows.
std::map<int, QStringList> parseGlyphs(const QStringList& drawings) {
    // An empty piece between slashes is a row without ink: "65=/#" gives code 65 an empty row 0
    // and one black pixel in row 1. Rows may differ in length, and a repeated code replaces the
    // earlier drawing.
    std::map<int, QStringList> glyphs;
    for (const QString& drawing : drawings) {
        const qsizetype eq = drawing.indexOf(u'=');
        glyphs[drawing.left(eq).toInt()] = drawing.mid(eq + 1).split(u'/');
    }
    return glyphs;
}

QByteArray header(int id, const QString& face, int points, const FontMap& map) {
    QBuffer buffer;
    // Opened without the Text flag, so line ends reach the tests exactly as the writer produced
    // them.
    buffer.open(QIODevice::WriteOnly);
    WriteFontMapHeader(buffer, id, face, points, map);
    return buffer.data();
}

// The worked example: a cell 10 wide, three kept rows, only "L" inked.
FontMap exampleMap() {
    FontMap map;
    map.width = 10;
    map.rasterHeight = 6;
    map.top = 1;
    map.height = 3;
    map.bytesPerChar = 6;
    map.data = QByteArray(256 * 6, '\0');
    // Each character takes 3 rows of 2 bytes, so "L" starts at byte 456. Its rows are 80 00, 80 00
    // and FC 00: two stem rows with only the leftmost pixel, then a foot of six pixels.
    map.data.replace(76 * 6, 6, QByteArray::fromHex("800080 00FC00").replace(' ', ""));
    return map;
}

QStringList headerLines(const QByteArray& text) {
    // Latin-1 maps each byte to one character. The text must end with CR LF, or removeLast would
    // drop a real line instead of the empty remainder.
    QStringList lines = QString::fromLatin1(text).split(QStringLiteral("\r\n"));
    lines.removeLast(); // after the last CR LF
    return lines;
}

} // namespace

// Qt Test runs the private slots: initTestCase once at the start, then each test once for every
// row its _data partner adds, or once if it has none.
class TestFontMap : public QObject {
    Q_OBJECT
    QString mono_;

private slots:
    // A failure here stops the remaining tests, so realRaster never measures some substitute font.
    void initTestCase() {
        mono_ = loadTestFont("DejaVuSansMono.ttf");
        QCOMPARE(mono_, QStringLiteral("DejaVu Sans Mono"));
    }

    void extentAndSampling_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QStringList>("glyphs");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("bytes"); // of that code, in hex

        // Ink lies in rows 1 to 3, so top is 1 and 3 rows are kept. Ten pixels need 2 bytes a row,
        // and the foot "######...." packs to FC 00.
        QTest::newRow("worked example")
            << 10 << 6 << QStringList{"76=........../#........./#........./######...."} << 1 << 3
            << 76 << QByteArray("800080 00FC00");
        // One glyph inks row 1 and the other row 4, so rows 1 to 4 are kept for both. Code 66 gets
        // three zero bytes and then 80.
        QTest::newRow("union of glyphs drawn one over the other")
            << 8 << 7 << QStringList{"65=/#", "66=////#"} << 1 << 4 << 66 << QByteArray("00000080");
        // Only "x" sets the extent, through its ink in row 2. Of the six rows of "$" just that one
        // survives, ten set bits making FF C0.
        QTest::newRow("$ ) ` | do not count and are cut to the kept rows")
            << 10 << 6
            << QStringList{"36=##########/##########/##########/##########/##########/#########",
                           "41=#", "96=#", "124=#", "120=/../..#"}
            << 2 << 1 << 36 << QByteArray("FFC0");
        // The grey row 1 moves top up to 1, yet all three bytes of code 103 stay zero because only
        // black becomes a set bit.
        QTest::newRow("grey is ink for the rows but sets no bit")
            << 8 << 5 << QStringList{"103=/++++", "98=///#"} << 1 << 3 << 103
            << QByteArray("000000");
        QTest::newRow("a glyph wider than the cell is cut")
            << 8 << 2 << QStringList{"87=##########"} << 0 << 1 << 87 << QByteArray("FF");
        QTest::newRow("width 9: the second byte holds only its top bit")
            << 9 << 2 << QStringList{"87=#########/.#"} << 0 << 2 << 87 << QByteArray("FF80 4000");
        QTest::newRow("characters 128 to 255 are U+0080 to U+00FF")
            << 8 << 3 << QStringList{"233=/#"} << 1 << 1 << 233 << QByteArray("80");
        // Without ink, top equals the raster height and no rows are kept, so every character has
        // zero bytes.
        QTest::newRow("nothing has ink")
            << 10 << 4 << QStringList{} << 4 << 0 << 65 << QByteArray();
    }
    void extentAndSampling() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QStringList, glyphs);
        QFETCH(int, top);
        QFETCH(int, kept);
        QFETCH(int, code);
        QFETCH(QByteArray, bytes);
        FakeRaster raster(width, height, parseGlyphs(glyphs));
        // The empty path asks for no debug image, which the last check of this test confirms.
        const FontMap map = BuildFontMap(raster, QStringLiteral("Face"), 11, {});
        QCOMPARE(raster.face, QStringLiteral("Face"));
        QCOMPARE(raster.points, 11);
        QCOMPARE(map.width, width);
        QCOMPARE(map.rasterHeight, height);
        QCOMPARE(map.top, top);
        QCOMPARE(map.height, kept);
        // Rows are rounded up to whole bytes: width 8 takes 1 byte, widths 9 and 10 take 2.
        QCOMPARE(map.bytesPerChar, ((width + 7) / 8) * kept);
        QCOMPARE(map.data.size(), 256 * map.bytesPerChar);
        const QByteArray expected = QByteArray::fromHex(bytes.replace(' ', ""));
        QCOMPARE(map.data.mid(code * map.bytesPerChar, map.bytesPerChar).toHex(' '),
                 expected.toHex(' '));
        // Characters without glyphs stay blank.
        QCOMPARE(map.data.mid(0, map.bytesPerChar), QByteArray(map.bytesPerChar, '\0'));
        QVERIFY(raster.savedPath.isEmpty());
    }

    // What the fixed cell cuts: ink beyond its width, ink above or below the kept rows
    // (the four codes left out of the union, a descender below the raster), and the
    // printable characters the font lacks.
    void losses_data() {
        QTest::addColumn<QStringList>("glyphs");
        QTest::addColumn<QList<int>>("lacking");
        QTest::addColumn<QStringList>("warnings");
        // These two glyphs fix the kept rows at 1 and 2 of the 4-row raster. The missing codes 1,
        // 127 and 159 are control characters, so they raise no warning.
        const QStringList fitting = {"65=/####", "66=//#"};
        QTest::newRow("everything fits") << fitting << QList<int>{1, 127, 159} << QStringList{};
        // "W" has 9 pixels in an 8-pixel cell. "$" inks rows 0 to 3 but does not count for the
        // extent, and "p" has its ink in row 7, below the raster. Code 1 is not printable, which
        // leaves 65 and 200 to 202 as the 4 missing characters.
        QTest::newRow("cut and lacking")
            << fitting + QStringList{"87=/#########", "36=#/#/#/#", "112=///////#"}
            << QList<int>{1, 65, 200, 201, 202}
            << QStringList{"1 glyph is wider than the 8-pixel cell and cut at its edge: W",
                           "2 glyphs are cut at the 2 kept rows: $ p",
                           "the font has no glyph for 4 characters (their cells hold its box "
                           "glyph): A \u00C8-\u00CA"};
    }
    void losses() {
        QFETCH(QStringList, glyphs);
        QFETCH(QList<int>, lacking);
        QFETCH(QStringList, warnings);
        FakeRaster raster(8, 4, parseGlyphs(glyphs));
        raster.lacking = lacking;
        const FontMap map = BuildFontMap(raster, QStringLiteral("Face"), 11, {});
        // Both data rows expect the same extent: the glyphs that get cut must not widen the kept
        // rows.
        QCOMPARE(map.top, 1);
        QCOMPARE(map.height, 2);
        QCOMPARE(FontMapWarnings(map), warnings);
    }

    void codeList_data() {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QList<int>{} << QString();
        // Two neighbouring codes are listed singly; a range is written only from three on.
        QTest::newRow("two apart") << QList<int>{65, 66} << "A B";
        QTest::newRow("a run of three") << QList<int>{65, 66, 67} << "A-C";
        QTest::newRow("control characters") << QList<int>{0, 1, 2, 31} << "U+0000-U+0002 U+001F";
        // Space and no-break space would be invisible in a message, so they appear by number like
        // the control characters.
        QTest::newRow("blanks by number") << QList<int>{32, 160} << "U+0020 U+00A0";
        QTest::newRow("mixed") << QList<int>{37, 64, 77, 87, 109, 127, 128, 129, 161}
                               << "% @ M W m U+007F-U+0081 \u00A1";
    }
    void codeList() {
        QFETCH(QList<int>, codes);
        QFETCH(QString, text);
        QCOMPARE(CodeList(codes), text);
    }

    // The saved raster holds the union and red marks on the blank rows of both ends.
    void debugImage_data() {
        QTest::addColumn<QStringList>("glyphs");
        QTest::addColumn<QString>("column0"); // r red, # black, . white, per row
        // "A" inks row 2 in column 0 and "B" row 3 in column 1. Column 0 is therefore black in row
        // 2 and white in row 3, and the other four rows carry the red mark.
        QTest::newRow("ink in rows 2 and 3")
            << QStringList{"65=/../#", "66=///.#"} << QStringLiteral("rr#.rr");
        QTest::newRow("nothing has ink") << QStringList{} << QStringLiteral("rrrrrr");
    }
    void debugImage() {
        QFETCH(QStringList, glyphs);
        QFETCH(QString, column0);
        FakeRaster raster(3, 6, parseGlyphs(glyphs));
        BuildFontMap(raster, QStringLiteral("Face"), 9, QStringLiteral("/some/campo.bmp"));
        QCOMPARE(raster.savedPath, QStringLiteral("/some/campo.bmp"));
        QString seen;
        for (int y = 0; y < 6; ++y) {
            // The raster is 3 pixels wide, so y * 3 is the index of column 0 in row y.
            const RasterColor c = raster.saved[size_t(y * 3)];
            seen += c == kRasterRed     ? u'r'
                    : c == kRasterBlack ? u'#'
                    : c == kRasterWhite ? u'.'
                                        : u'?';
        }
        QCOMPARE(seen, column0);
        if (column0.contains(u'#'))
            QCOMPARE(raster.saved[size_t(3 * 3 + 1)], kRasterBlack); // B's ink beside A's
    }

    void workedExampleHeader() {
        const QStringList lines =
            headerLines(header(2, QStringLiteral("Courier New"), 10, exampleMap()));
        // 7 lines before the data, 256 data lines and 11 after them make 274. The closing part
        // thus starts at index 263.
        QCOMPARE(lines.size(), 274);
        QCOMPARE(lines.mid(0, 7),
                 QStringList({"//Courier New 10", "//bytes/char = 6", "//width = 10",
                              "//height = 3", "//first char = 0", "//last char = 255",
                              "const char fontmap2[1536] = {"}));
        QCOMPARE(lines.mid(263),
                 QStringList({"};", " ", "tFONTBIN fontbin2 = {", "    .bpc = 6,",
                              "    .width = 10,", "    .height = 3,", "    .first = 0,",
                              "    .last = 255,", "    .pfont = fontmap2", "};", " "}));
    }

    void dataLines_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("line");
        // The doubled backslashes stand for the escape text in the header: six times the four
        // characters \x00, not six zero bytes.
        const QByteArray zeros = "\\x00\\x00\\x00\\x00\\x00\\x00";
        QTest::newRow("L") << 76 << QByteArray("\"\\x80\\x00\\x80\\x00\\xFC\\x00\" //76 L");
        QTest::newRow("0") << 0 << "\"" + zeros + "\" //0";
        QTest::newRow("32 blank") << 32 << "\"" + zeros + "\" //32";
        QTest::newRow("33 !") << 33 << "\"" + zeros + "\" //33 !";
        QTest::newRow("37 % through the formatter") << 37 << "\"" + zeros + "\" //37 %";
        QTest::newRow("34 quote") << 34 << "\"" + zeros + "\" //34 \"";
        // No character follows the number here. A backslash at the end of a // comment would join
        // the next data line to it and lose that line from the array.
        QTest::newRow("92 backslash") << 92 << "\"" + zeros + "\" //92";
        QTest::newRow("127") << 127 << "\"" + zeros + "\" //127 \x7F";
        QTest::newRow("128") << 128 << "\"" + zeros + "\" //128";
        QTest::newRow("255") << 255 << "\"" + zeros + "\" //255";
    }
    void dataLines() {
        QFETCH(int, code);
        QFETCH(QByteArray, line);
        // Splitting at LF alone leaves the CR on each line, hence the '\r' in the comparison. The
        // data for a code is at index 7 + code.
        const QByteArrayList lines = header(2, QStringLiteral("F"), 10, exampleMap()).split('\n');
        QCOMPARE(lines[7 + code], line + '\r');
    }

    void everyLineEndsWithCrLf() {
        const QByteArray text = header(0, QStringLiteral("F"), 10, exampleMap());
        QVERIFY(text.endsWith("\r\n"));
        // Equal counts mean that no LF lacks its CR and no CR stands alone.
        QCOMPARE(text.count("\n"), text.count("\r\n"));
        QCOMPARE(text.count("\r"), text.count("\r\n"));
    }

    void faceAndIdAreTakenAsTheyAre_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("face");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("array");
        QTest::newRow("percent in the face")
            << 12 << QStringLiteral("100% Sans") << QByteArray("//100% Sans 10")
            << QByteArray("const char fontmap12[1536] = {");
        // The accented letter must come out as the single Latin-1 byte E9, not as UTF-8, and the
        // minus sign goes into the names unchanged.
        QTest::newRow("negative id")
            << -1 << QString::fromUtf8("Sans é") << QByteArray("//Sans \xE9 10")
            << QByteArray("const char fontmap-1[1536] = {");
    }
    void faceAndIdAreTakenAsTheyAre() {
        QFETCH(int, id);
        QFETCH(QString, face);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, array);
        const QByteArrayList lines = header(id, face, 10, exampleMap()).split('\n');
        QCOMPARE(lines[0], first + '\r');
        QCOMPARE(lines[6], array + '\r');
        QCOMPARE(lines[265], "tFONTBIN fontbin" + QByteArray::number(id) + " = {\r");
        QCOMPARE(FontMapFileName(id), QStringLiteral("fontmap%1.h").arg(id));
    }

    void emptyFontHeader() {
        FakeRaster raster(7, 5, {});
        const FontMap map = BuildFontMap(raster, QStringLiteral("Blank"), 8, {});
        // With zero bytes per character the 256 data lines are left out, so the closing brace
        // directly follows the array line. The width is still the cell's 7.
        QCOMPARE(header(0, QStringLiteral("Blank"), 8, map),
                 QByteArray("//Blank 8\r\n//bytes/char = 0\r\n//width = 7\r\n//height = 0\r\n"
                            "//first char = 0\r\n//last char = 255\r\n"
                            "const char fontmap0[0] = {\r\n};\r\n \r\n"
                            "tFONTBIN fontbin0 = {\r\n    .bpc = 0,\r\n    .width = 7,\r\n"
                            "    .height = 0,\r\n    .first = 0,\r\n    .last = 255,\r\n"
                            "    .pfont = fontmap0\r\n};\r\n \r\n"));
    }

    void writeFailureCarriesTheReason() {
        // This Linux device opens normally but fails every write with "no space left". Unbuffered
        // mode makes the failure appear during the write call and not at a later flush.
        QFile full(QStringLiteral("/dev/full"));
        QVERIFY(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        try {
            WriteFontMapHeader(full, 0, QStringLiteral("F"), 10, exampleMap());
            QFAIL("no error");
        } catch (const std::runtime_error& e) {
            QVERIFY2(QByteArray(e.what()).contains("No space left"), e.what());
        }
    }

    // The real raster with a font of the test's own: plausible glyphs, pure black ink.
    void realRaster() {
        ImageGlyphRaster raster;
        QTemporaryDir dir;
        const QString image = dir.filePath(QStringLiteral("campo.bmp"));
        // Passing a path makes the build save its debug image, which is read back below. The
        // temporary directory must live until then.
        const FontMap map = BuildFontMap(raster, mono_, 12, image);
        // 12 points at 96 dpi are 16 pixels: a mono cell about 10 wide, 19 high.
        QVERIFY2(map.width >= 9 && map.width <= 11, qPrintable(QString::number(map.width)));
        QVERIFY2(map.rasterHeight >= 17 && map.rasterHeight <= 20,
                 qPrintable(QString::number(map.rasterHeight)));
        QVERIFY(map.height > 10 && map.top + map.height <= map.rasterHeight);
        const int bpr = (map.width + 7) / 8;
        QCOMPARE(map.bytesPerChar, bpr * map.height);

        // Rows of one character as text, '#' for a set bit.
        const auto rows = [&](int code) {
            QStringList result;
            for (int r = 0; r < map.height; ++r) {
                QString row;
                // Runs over all bits of the row's bytes, not just the cell's width, so that stray
                // padding bits can be found. A 10-pixel cell has 16 columns here, 6 of them
                // padding.
                for (int x = 0; x < bpr * 8; ++x) {
                    // The leftmost pixel is the top bit of the first byte: x = 9 is byte 1, mask
                    // 0x40.
                    const auto byte = uchar(map.data[code * map.bytesPerChar + r * bpr + x / 8]);
                    row += byte & (0x80 >> (x % 8)) ? u'#' : u'.';
                }
                result << row;
            }
            return result;
        };
        for (int code = 0; code < 256; ++code) {
            for (const QString& row : rows(code))
                QVERIFY2(!row.mid(map.width).contains(u'#'), "a bit right of the cell");
        }
        // A blank space also shows that no ink is left over from other characters.
        QVERIFY(!rows(' ').join(QString()).contains(u'#'));
        // "L": one stem column down to a foot that is its widest row.
        const QStringList l = rows('L');
        QStringList inked;
        for (const QString& row : l) {
            if (row.contains(u'#'))
                inked << row;
        }
        // Also guards the first() and last() calls below, which need a list that is not empty.
        QVERIFY(inked.size() >= 8);
        const qsizetype stem = inked.first().indexOf(u'#');
        for (const QString& row : inked)
            QCOMPARE(row.indexOf(u'#'), stem);
        QVERIFY(inked.last().count(u'#') >= 4 + inked.first().count(u'#'));
        // ".": ink only in the lower half.
        const QStringList dot = rows('.');
        QVERIFY(!dot.mid(0, map.height / 2).join(QString()).contains(u'#'));
        // Without this, a dot that was never drawn would pass the check above.
        QVERIFY(dot.join(QString()).contains(u'#'));

        // The debug image: an 8-bit BMP of the cell, black, white and red only, the red
        // marks in column 0 of the rows outside the kept ones.
        const QByteArray bmp = [&] {
            // If the file cannot be opened the result is empty, and the "BM" check fails before
            // byte 28 is read.
            QFile f(image);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(bmp.startsWith("BM"));
        // In a BMP the bits per pixel stand at byte 28, after the 14-byte file header and 14 bytes
        // of the info header.
        QCOMPARE(int(uchar(bmp[28])), 8);
        const QImage saved(image);
        QCOMPARE(saved.size(), QSize(map.width, map.rasterHeight));
        for (int y = 0; y < saved.height(); ++y) {
            const bool kept = y >= map.top && y < map.top + map.height;
            for (int x = 0; x < saved.width(); ++x) {
                // pixel() returns alpha in the top byte; it is masked off because the raster
                // colours hold only red, green and blue.
                const QRgb c = saved.pixel(x, y) & 0xFFFFFF;
                QVERIFY(c == kRasterBlack || c == kRasterWhite || c == kRasterRed);
                // Tests both directions: each row outside the kept ones has its mark, and red
                // occurs nowhere else.
                QCOMPARE(c == kRasterRed, x == 0 && !kept);
            }
        }
    }
};

// Provides the application object that font drawing needs. The moc output is included afterwards
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestFontMap)
#include "test_fontmap.moc"
