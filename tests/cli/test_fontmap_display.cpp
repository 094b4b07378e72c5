// fontmap --format lvgl|gfx from the outside: characters from sources, what lacks,
// --strict, names and usage.

#include "support/fontsourcereader.h"
#include "support/programrun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the built fontmap program with one command line per case and checks its exit code, its
// error text and the files it leaves. The exit codes expected are 0 for success, 1 for input that
// cannot be used and 2 for a wrong command line. Written fonts are parsed back with ReadLvglFont
// or ReadGfxFont, so glyphs are compared, while names and table entries are looked for in the raw
// text. The tests share one folder, and menu.c must be in it before the source tests run.
const char kSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Calls without -o that may write a file pass a folder, and the default output is then looked for
// there.
ProgramRun fontmap(const QStringList& arguments, const QString& folder = {}) {
    ProgramCall call;
    call.folder = folder;
    return RunProgram(QStringLiteral(TARVIK_BIN_DIR "/fontmap"), arguments, call);
}

// A file that cannot be opened reads as empty, just like an empty one. Tests that compare two
// files therefore check the content of one first, or two missing files would count as equal.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY needs a void function, and by default its failure returns only from here: the calling
// test goes on. The file is closed on return, so fontmap, started later, sees all the bytes.
void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// DejaVu Sans has no CJK: U+4E2D is missing.
const QByteArray kSource = "// the menu: \"ignored 😀\"\n"
                           "static const char *items[] = {\n"
                           "    \"Temp \\xC2\\xB0\" \"C\",\n"
                           "    u8\"\\u4E2D ok\", /* first use of the face */\n"
                           "    \"\\xE4\\xB8\\xAD again\",\n"
                           "};\n";

} // namespace

// dir_ lasts as long as the test object, so files from one test are still there in the next. Give
// each test its own file names.
class TestFontmapDisplay : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    QString path(const QString& name) const { return dir_.filePath(name); }

private slots:
    void initTestCase() { write(path("menu.c"), kSource); }

    // The characters of the source's literals, nothing from its comments; the one the
    // font lacks named with the line of its first use; the rest written.
    void symbolsFromSource() {
        const ProgramRun run = fontmap({"--format", "lvgl", "--px", "14", "--symbols-from",
                                        path("menu.c"), "-o", path("menu_font.c"), kSans});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, "fontmap: " + path("menu.c").toUtf8() +
                              ":4: warning: U+4E2D '中' is not in the font\n");
        const ReadFont font = ReadLvglFont(readAll(path("menu_font.c")));
        QVERIFY(font.error.isEmpty());
        QList<uint> expected;
        // The thirteen different characters of the literals, without U+4E2D. Reading the comments
        // too would add letters such as u and r. A U"" literal ends in a zero, which the loop
        // skips.
        for (const char32_t c : U" CTa\u00B0egikmnop")
            if (c)
                expected << uint(c);
        // The degree sign is in the middle of the literal, but 0xB0 belongs after p, 0x70, in the
        // ascending order of the keys.
        std::sort(expected.begin(), expected.end());
        QCOMPARE(font.glyphs.keys(), expected);
    }

    // --strict: exit 1, the place named, nothing written, an old file left as it was.
    void strictStopsOnMissing() {
        const QString out = path("strict.c");
        write(out, "old");
        // Listed after strict.c is written, so the later comparison fails on any extra file, such
        // as a temporary one left behind.
        const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
        const ProgramRun run =
            fontmap({"--format", "gfx", "--px", "14", "--strict", "--symbols-from", path("menu.c"),
                     "--symbols", "\u2603", "-o", out, kSans});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(path("menu.c").toUtf8() + ":4: U+4E2D '中' is not in the font\n"),
                 run.err.constData());
        QVERIFY(!run.err.contains("warning"));
        QCOMPARE(readAll(out), QByteArray("old"));
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), before);
    }

    void sourceErrors_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("message");
        // \xC3 opens a two-byte sequence, and "(" is 0x28, not a continuation byte from 0x80 to
        // 0xBF. The literal is on the second line, hence ":2:".
        QTest::newRow("invalid UTF-8") << QByteArray("int a;\nconst char *s = \"\\xC3(\";\n")
                                       << QByteArray(":2: invalid UTF-8 in a literal\n");
        QTest::newRow("unclosed") << QByteArray("\n\nputs(\"abc);\n")
                                  << QByteArray(":3: a string literal that is not closed\n");
    }
    void sourceErrors() {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, message);
        // Each row overwrites bad.c, and no row may create bad_font.c, since it would stay for the
        // next one.
        write(path("bad.c"), source);
        const ProgramRun run = fontmap({"--format", "lvgl", "--px", "12", "--symbols-from",
                                        path("bad.c"), "-o", path("bad_font.c"), kSans});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, "fontmap: " + path("bad.c").toUtf8() + message);
        QVERIFY(!QFile::exists(path("bad_font.c")));
    }

    // A family name is its regular face's file; the name and file follow the family.
    void familyNameAndDefaults() {
        const ProgramRun byName =
            fontmap({"--format", "lvgl", "--px", "12", "DejaVu Sans"}, dir_.path());
        QCOMPARE(byName.exitCode, 0);
        // With neither -o nor --name, "DejaVu Sans" at 12 pixels gives dejavu_sans_12 for both the
        // file and the C variable.
        const QByteArray named = readAll(path("dejavu_sans_12.c"));
        QVERIFY(named.contains("const lv_font_t dejavu_sans_12 = {"));
        QVERIFY(
            fontmap({"--format", "lvgl", "--px", "12", "-o", path("byfile.c"), kSans}).exitCode ==
            0);
        // Equal bytes mean that the variable keeps the family's name even when -o says byfile.c.
        QCOMPARE(named, readAll(path("byfile.c")));
        const ProgramRun unknown = fontmap({"--format", "lvgl", "--px", "12", "No Such Family Xy"});
        QCOMPARE(unknown.exitCode, 1);
        QVERIFY(unknown.err.startsWith("fontmap: No Such Family Xy: no such font family"));
    }

    // A GFX font spans first to last; code points between them not asked for are empty.
    void gfxGapsAreEmpty() {
        const QString out = path("gap.h");
        QCOMPARE(fontmap({"--format", "gfx", "--px", "20", "--symbols", "A°", "--name", "gap", "-o",
                          out, kSans})
                     .exitCode,
                 0);
        const QByteArray text = readAll(out);
        const ReadFont font = ReadGfxFont(text);
        QVERIFY(font.error.isEmpty());
        QCOMPARE(font.glyphs.keys(), (QList<uint>{0x41, 0xB0}));
        QVERIFY(text.contains("const GFXfont gap PROGMEM = {(uint8_t *)gap_Bitmaps, "
                              "(GFXglyph *)gap_Glyphs, 65, 176, "));
        // The table runs from 65 to 176, which is 112 entries. Two are real glyphs, so 176 - 65 -
        // 1 = 110 must be empty.
        QCOMPARE(text.count("{0, 0, 0, 0, 0, 0}"), 0xB0 - 0x41 - 1);
        QVERIFY(font.glyphs[0x41].pixels.size() > 50);
    }

    // Each row has a fault of its own, and the message is only a fragment of the error text. In "a
    // SIZE too", --px already sets the size, so the last 12 is one argument too many.
    void usage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("no --px") << QStringList{"--format", "lvgl", kSans} << QByteArray("--px");
        QTest::newRow("a SIZE too")
            << QStringList{"--format", "lvgl", "--px", "12", kSans, "12"} << QByteArray("one FONT");
        QTest::newRow("bpp 3") << QStringList{"--format", "lvgl", "--px", "12", "--bpp", "3", kSans}
                               << QByteArray("--bpp must be 1, 2, 4 or 8");
        QTest::newRow("px without format") << QStringList{"--px", "12", kSans, "12"}
                                           << QByteArray("--px needs --format lvgl or gfx");
        QTest::newRow("gfx bpp") << QStringList{"--format", "gfx", "--px", "12",
                                                "--bpp",    "4",   kSans}
                                 << QByteArray("1 bit a pixel");
        QTest::newRow("bad name") << QStringList{"--format", "lvgl", "--px", "12",
                                                 "--name",   "2x",   kSans}
                                  << QByteArray("--name needs a letter");
        QTest::newRow("reserved name")
            << QStringList{"--format", "lvgl", "--px", "12", "--name", "static", kSans}
            << QByteArray("reserved word in C");
        QTest::newRow("bad format") << QStringList{"--format", "bdf", "--px", "12", kSans}
                                    << QByteArray("--format must be lvgl, gfx or tfontbin");
        QTest::newRow("id with lvgl")
            << QStringList{"--format", "lvgl", "--px", "12", "--id", "2", kSans}
            << QByteArray("--id and --debug-image");
        QTest::newRow("px too small")
            << QStringList{"--format", "lvgl", "--px", "3", kSans} << QByteArray("--px");
    }
    void usage() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        // A fresh folder for each row, because no row gives -o: a file written under a default
        // name would show up here, and dir_ already holds other files.
        QTemporaryDir folder;
        const ProgramRun run = fontmap(arguments, folder.path());
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), run.err.constData());
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    // --format tfontbin is the documented header, byte for byte as without --format.
    void tfontbinIsTheHeader() {
        QCOMPARE(fontmap({"-o", path("a.h"), kSans, "10"}).exitCode, 0);
        QCOMPARE(fontmap({"--format", "tfontbin", "-o", path("b.h"), kSans, "10"}).exitCode, 0);
        // Checked before the comparison, so that two unreadable files cannot pass as equal.
        QVERIFY(readAll(path("a.h")).contains("tFONTBIN"));
        QCOMPARE(readAll(path("a.h")), readAll(path("b.h")));
    }
};

QTEST_GUILESS_MAIN(TestFontmapDisplay)
#include "test_fontmap_display.moc"
