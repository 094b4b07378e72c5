// The LVGL and GFX files fontmap writes compile as strict C99 against the documented
// structures, and a string drawn from them by a small C program has exactly the pixels
// of the same string drawn from lv_font_conv's glyphs.

#include "support/fontsourcereader.h"
#include "support/programrun.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a font with fontmap, compiles it with the fixture draw.c and runs the result on kText,
// which prints its pixels as numbers. The same text is drawn here from glyphs that lv_font_conv
// made of the same font file, and the two canvases must agree in each pixel. readCanvas parses the
// program's output and drawReference makes the expected picture. Each data row goes through the
// whole chain again, overwriting the files of the row before.
const char kFont[] = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
// Given to both tools. It must cover every character of kText, because drawReference looks up each
// one in the reference font.
const char kCharacters[] = "0x20-0x7E,0xA0-0xFF,0x400-0x45F";
const char kFixtures[] = TARVIK_FIXTURES "/displayfont";
// Kerned pairs (AV, To, Wa), accents, Cyrillic.
const QString kText = QStringLiteral("AVATAR To Wave, Jürgen! ÀÉÎõü Привет 0123");

using Canvas = QList<QList<int>>;

// The C program's output: "WIDTH HEIGHT", then the rows.
Canvas readCanvas(const QByteArray& out) {
    // Trimming removes the last newline, which would otherwise give an extra row holding a single
    // 0.
    QList<QByteArray> lines = out.trimmed().split('\n');
    Canvas canvas;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QList<int> row;
        for (const QByteArray& v : lines[i].split(' '))
            row << v.toInt();
        canvas << row;
    }
    return canvas;
}

// The same drawing from glyphs read out of a font file: the pen moves by the rounded
// advance plus kerning, each glyph at its offsets from the baseline.
Canvas drawReference(const ReadFont& font, const QString& text, int height, int baseline,
                     bool kerning) {
    // Glyphs and kerning pairs are keyed by code point, so the text is not walked in UTF-16 units.
    const QList<uint> codes = text.toUcs4();
    int width = 0;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        // The last character has no right neighbour, and a pair without an entry counts as 0.
        const int kern =
            kerning && i + 1 < codes.size() ? font.kerning.value({codes[i], codes[i + 1]}) : 0;
        // Advances and kerning are in sixteenths of a pixel; adding 8 before the shift rounds to
        // the nearest pixel. They are summed first: 136 - 5 = 131 gives 139 >> 4 = 8, whereas 136
        // rounded alone would give 9.
        width += (font.glyphs[codes[i]].advance16 + kern + 8) >> 4;
    }
    Canvas canvas(height, QList<int>(width, 0));
    int pen = 0;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const ReadGlyph& g = font.glyphs[codes[i]];
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                const int cx = pen + g.offsetX + x;
                // offsetY is the height of the glyph's bottom edge above the baseline, while rows
                // count downwards. With baseline 15, offsetY -3 and height 10, the glyph fills
                // rows 8 to 17.
                const int cy = baseline - g.offsetY - g.height + y;
                // A glyph may reach past the canvas, for instance with a negative offsetX at the
                // start, and is clipped. Where two glyphs overlap, the stronger value stays; they
                // are not added.
                if (cx >= 0 && cx < width && cy >= 0 && cy < height)
                    canvas[cy][cx] = std::max(canvas[cy][cx], g.pixels[size_t(y * g.width + x)]);
            }
        const int kern =
            kerning && i + 1 < codes.size() ? font.kerning.value({codes[i], codes[i + 1]}) : 0;
        // Must stay the same sum as in the width loop, so that the pen ends exactly at width.
        pen += (g.advance16 + kern + 8) >> 4;
    }
    return canvas;
}

} // namespace

class TestFontmapDraw : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString gcc_;

    QString path(const QString& name) const { return dir_.filePath(name); }

private slots:
    // A missing tool is a failure, not a skip, and QTest then runs none of the drawing rows.
    void initTestCase() {
        gcc_ = QStandardPaths::findExecutable(QStringLiteral("gcc"));
        QVERIFY(!gcc_.isEmpty());
        QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("lv_font_conv")).isEmpty());
    }

    void drawsAsReference_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("bpp");
        QTest::addColumn<bool>("compress");
        QTest::addColumn<QString>("version"); // LVGL's major.minor the file is built for
        QTest::newRow("lvgl 4bpp, LVGL 9") << "lvgl" << 4 << false << "9.1";
        QTest::newRow("lvgl 4bpp compressed, LVGL 8") << "lvgl" << 4 << true << "8.3";
        QTest::newRow("lvgl 2bpp compressed, LVGL 9") << "lvgl" << 2 << true << "9.1";
        QTest::newRow("lvgl 8bpp, LVGL 8.1") << "lvgl" << 8 << false << "8.1";
        QTest::newRow("lvgl 1bpp, LVGL 9") << "lvgl" << 1 << false << "9.1";
        QTest::newRow("lvgl 1bpp compressed, LVGL 9") << "lvgl" << 1 << true << "9.1";
        // The version is empty because the GFX branch does not use it. The 1 still matters: it
        // sets the bits of the reference glyphs.
        QTest::newRow("gfx") << "gfx" << 1 << false << "";
    }
    void drawsAsReference() {
        QFETCH(QString, format);
        QFETCH(int, bpp);
        QFETCH(bool, compress);
        QFETCH(QString, version);
        const bool gfx = format == u"gfx";
        const QString ours = path(gfx ? "font.h" : "font.c");
        QStringList arguments = {"--format", format,      "--px",   "16",
                                 "--range",  kCharacters, "--name", "font_under_test",
                                 "-o",       ours,        kFont};
        if (!gfx)
            arguments << "--bpp" << QString::number(bpp);
        if (compress)
            arguments << "--compress";
        const ProgramRun made = RunProgram(QStringLiteral(TARVIK_BIN_DIR "/fontmap"), arguments);
        QVERIFY2(made.exitCode == 0, made.err.constData());

        // The font compiles on its own (LVGL) or in the program (GFX, a header).
        QStringList cc = {"-std=c99",
                          "-Wall",
                          "-Wextra",
                          "-pedantic",
                          "-Werror",
                          "-I" + QString(kFixtures),
                          "-DFONT=font_under_test",
                          "-o",
                          path("draw"),
                          QString(kFixtures) + "/draw.c"};
        if (gfx) {
            QFile wrapper(path("gfxfont_unit.c"));
            QVERIFY(wrapper.open(QIODevice::WriteOnly));
            // A header cannot be handed to gcc as a unit of its own here, so this small source
            // includes the structures first and then the font.
            wrapper.write("#include \"gfxfont.h\"\n#include \"" + ours.toUtf8() + "\"\n");
            // wrapper is still in scope when gcc runs, so the bytes must be flushed by closing it
            // now.
            wrapper.close();
            cc << "-DGFX" << wrapper.fileName();
        } else {
            // "8.3" becomes major 8 and minor 3, the macros that tell the font file which LVGL it
            // is compiled for.
            const QStringList parts = version.split(u'.');
            cc << "-DLV_LVGL_H_INCLUDE_SIMPLE"
               << "-DLVGL_VERSION_MAJOR=" + parts[0] << "-DLVGL_VERSION_MINOR=" + parts[1] << ours;
        }
        const ProgramRun compiled = RunProgram(gcc_, cc);
        QVERIFY2(compiled.exitCode == 0, compiled.err.constData());

        // The reference: lv_font_conv's glyphs of the same font and bits.
        const QString theirsPath = path("theirs.c");
        // The reference has the same bits per pixel, so values can be compared exactly, and is
        // never compressed: the compressed rows must unpack to the same pixels.
        const ProgramRun converted = RunProgram(QStringLiteral("lv_font_conv"),
                                                {"--font", kFont, "-r", kCharacters, "--size", "16",
                                                 "--bpp", QString::number(bpp), "--format", "lvgl",
                                                 "--no-compress", "-o", theirsPath});
        QVERIFY2(converted.exitCode == 0, converted.err.constData());
        QFile theirsFile(theirsPath);
        QVERIFY(theirsFile.open(QIODevice::ReadOnly));
        const ReadFont theirs = ReadLvglFont(theirsFile.readAll());
        QVERIFY(theirs.error.isEmpty());
        // LVGL counts baseLine up from the bottom of the line, the drawing counts rows from the
        // top. A line height of 19 and a baseLine of 4 give row 15.
        const int baseline = theirs.lineHeight - theirs.baseLine;

        QStringList drawArguments = {kText};
        // The GFX structures hold no baseline, so the program is told where to put it.
        if (gfx)
            drawArguments << QString::number(baseline);
        const ProgramRun drawn = RunProgram(path("draw"), drawArguments);
        QCOMPARE(drawn.exitCode, 0);
        const Canvas canvas = readCanvas(drawn.out);
        // Kerning is left out for GFX, whose format has no place for it.
        const Canvas reference = drawReference(theirs, kText, theirs.lineHeight, baseline, !gfx);
        // Comes before the loop, which indexes canvas by the rows of the reference.
        QCOMPARE(canvas.size(), reference.size());
        QVERIFY(reference.first().size() > 200);
        int inked = 0;
        for (qsizetype y = 0; y < reference.size(); ++y) {
            QCOMPARE(canvas[y], reference[y]);
            inked += int(std::count_if(reference[y].begin(), reference[y].end(),
                                       [](int v) { return v > 0; }));
        }
        // Together with the width check, this keeps two blank or tiny pictures from passing as
        // equal.
        QVERIFY(inked > 500);
    }
};

QTEST_GUILESS_MAIN(TestFontmapDraw)
#include "test_fontmap_draw.moc"
