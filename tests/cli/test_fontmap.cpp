/*
 * Runs the built fontmap program in a temporary folder and compares its header, warnings and
 * remaining files with what BuildFontMap and WriteFontMapHeader give when called directly.
 * initTestCase loads the main test font into this process once, so engineHeader and engineWarnings
 * can draw the face that the tool is given by file or by family name. init makes a new folder
 * before each case and each data row, and files() lists it afterwards to show what the run left
 * there. One case goes further and compiles a generated header with a C compiler to read the
 * glyphs back.
 */
#include "support/testfiles.h"
#include "support/testfonts.h"
#include "toolbox/imaging/fontmap.h"

#include "support/programrun.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Run = ProgramRun;

// Runs the tool with folder as its current one, so relative names and the default header land
// there. A standardOutput sends the tool's output to that file, which is how /dev/full gets
// tested. The variables are inserted after the headless environment and so win over it.
Run fontmap(const QStringList& arguments, const QString& folder, const QString& standardOutput = {},
            const QHash<QString, QString>& variables = {}) {
    // Whatever the test runs under, the tool must find its own way without a display.
    ProgramCall call;
    call.folder = folder;
    call.standardOutputFile = standardOutput;
    call.environment = HeadlessEnvironment();
    for (auto v = variables.begin(); v != variables.end(); ++v)
        call.environment.insert(v.key(), v.value());
    return RunProgram(QStringLiteral(TARVIK_BIN_DIR "/fontmap"), arguments, call);
}

} // namespace

class TestFontmapTool : public QObject {
    Q_OBJECT
    QString family_;
    // The tool is given this path, while the engine is given family_, the name that loading the
    // same file returned.
    QString fontFile_;
    // Replaced by init(); the assignment destroys the previous QTemporaryDir, which deletes its
    // folder and the files in it.
    std::unique_ptr<QTemporaryDir> dir_;

    // What the toolbox's engine writes for a face; by default the test family's regular one.
    QByteArray engineHeader(int id, int points, const QString& family = {},
                            const QString& style = {}, const QString& name = {}) {
        // The name written into the header can differ from the family that is drawn: the bold file
        // is drawn as family "DejaVu Sans" with style "Bold" but named "DejaVu Sans Bold". Left
        // empty, the name is the family.
        const QString face = family.isEmpty() ? family_ : family;
        ImageGlyphRaster raster(style);
        const FontMap map = BuildFontMap(raster, face, points, {});
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        WriteFontMapHeader(buffer, id, name.isEmpty() ? face : name, points, map);
        return buffer.data();
    }
    // What fontmap says on standard error of the test family's cut glyphs at that size.
    QByteArray engineWarnings(const QString& font, int points) {
        // font only goes into the prefix and must be the very argument the tool was given, a path
        // or a family name; the glyphs are drawn from family_ in either case.
        ImageGlyphRaster raster;
        QByteArray text;
        for (const QString& line : FontMapWarnings(BuildFontMap(raster, family_, points, {})))
            text += "fontmap: " + font.toUtf8() + ": warning: " + line.toUtf8() + '\n';
        return text;
    }
    QString path(const QString& name) const { return dir_->filePath(name); }
    QStringList files() const { return QDir(dir_->path()).entryList(QDir::Files); }

private slots:
    void initTestCase() {
        fontFile_ = testFontFile("DejaVuSansMono.ttf");
        family_ = loadTestFont("DejaVuSansMono.ttf");
        // A failure in initTestCase makes Qt Test skip the other cases, so a font that did not
        // load is reported once and not as a mismatch in each of them.
        QVERIFY(!family_.isEmpty());
    }
    void init() { dir_ = std::make_unique<QTemporaryDir>(); }

    // Silent; the header in the current folder, named by the ID; no debug image.
    void defaultOutput_data() {
        // The rows give the ID as a default, as a separate word and in hex after '='; 0x0C must
        // come out as 12.
        QTest::addColumn<QStringList>("idOption");
        QTest::addColumn<int>("id");
        QTest::newRow("default id") << QStringList{} << 0;
        QTest::newRow("--id 7") << QStringList{"--id", "7"} << 7;
        QTest::newRow("--id=0x0C") << QStringList{"--id=0x0C"} << 12;
    }
    void defaultOutput() {
        QFETCH(QStringList, idOption);
        QFETCH(int, id);
        const Run run = fontmap(idOption + QStringList{fontFile_, "12"}, dir_->path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, engineWarnings(fontFile_, 12));
        QCOMPARE(run.out, QByteArray());
        // The ID shows in two places, the file name (fontmap12.h for 12) and the header's own
        // text, and both are checked. Comparing the full list of names also catches an extra file
        // beside the header.
        const QString name = QStringLiteral("fontmap%1.h").arg(id);
        QCOMPARE(files(), QStringList{name});
        QCOMPARE(readFile(path(name)), engineHeader(id, 12));
    }

    // A family name, or its file; to standard output or a named file.
    void fontAndOutput_data() {
        QTest::addColumn<bool>("byFile");
        QTest::addColumn<bool>("toStdout");
        QTest::newRow("family to standard output") << false << true;
        QTest::newRow("file to a named output") << true << false;
    }
    void fontAndOutput() {
        QFETCH(bool, byFile);
        QFETCH(bool, toStdout);
        const QString out = path(QStringLiteral("font.h"));
        // The file exists beforehand in both rows. For the named output, a run that overwrote only
        // the beginning would leave x's after the header; for standard output, the file is simply
        // still there, so the same listing is expected at the end.
        writeFile(out, QByteArray(300000, 'x'));
        const Run run =
            fontmap({"-o", toStdout ? QStringLiteral("-") : out, byFile ? fontFile_ : family_, "9"},
                    dir_->path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, engineWarnings(byFile ? fontFile_ : family_, 9));
        QCOMPARE(toStdout ? run.out : readFile(out), engineHeader(0, 9));
        QCOMPARE(files(), QStringList{"font.h"});
    }

    // A file of a family's bold face renders bold, not the family's regular face.
    void fontFileGivesItsOwnFace() {
        // Both files load under the same family name, so the family alone cannot tell them apart
        // and the tool must take the face from the file. Loading them here also lets engineHeader
        // draw them.
        QCOMPARE(loadTestFont("DejaVuSans.ttf"), QStringLiteral("DejaVu Sans"));
        QCOMPARE(loadTestFont("DejaVuSans-Bold.ttf"), QStringLiteral("DejaVu Sans"));
        const Run regular =
            fontmap({"-o", "-", testFontFile("DejaVuSans.ttf"), "12"}, dir_->path());
        const Run bold =
            fontmap({"-o", "-", testFontFile("DejaVuSans-Bold.ttf"), "12"}, dir_->path());
        QCOMPARE(regular.exitCode, 0);
        QCOMPARE(bold.exitCode, 0);
        QCOMPARE(regular.out, engineHeader(0, 12, QStringLiteral("DejaVu Sans")));
        QCOMPARE(bold.out,
                 engineHeader(0, 12, QStringLiteral("DejaVu Sans"), QStringLiteral("Bold"),
                              QStringLiteral("DejaVu Sans Bold")));
        // The bits differ too, not only the name in the first line.
        QVERIFY(bold.out.mid(bold.out.indexOf('\n')) != regular.out.mid(regular.out.indexOf('\n')));
    }

    // The hint style a desktop sets changes no bit, so the window and the tool agree.
    void desktopHintStyleIgnored_data() {
        QTest::addColumn<QString>("hintStyle");
        QTest::newRow("none") << "hintnone";
        QTest::newRow("full") << "hintfull";
    }
    void desktopHintStyleIgnored() {
        QFETCH(QString, hintStyle);
        const QString config = path(QStringLiteral("fonts.conf"));
        // The configuration includes the system's own and then forces one hint style on each font
        // matched. FONTCONFIG_FILE is set only for the child process, so the expected header is
        // drawn without the forced style, and both rows must still equal it.
        writeFile(config,
                  QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                 "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf"
                                 "</include>\n<match target=\"font\"><edit name=\"hintstyle\" "
                                 "mode=\"assign\"><const>%1</const></edit></match>\n"
                                 "</fontconfig>\n")
                      .arg(hintStyle)
                      .toUtf8());
        const Run run = fontmap({"-o", "-", fontFile_, "12"}, dir_->path(), {},
                                {{QStringLiteral("FONTCONFIG_FILE"), config}});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, engineHeader(0, 12));
    }

    // Checks the debug image against the BMP format and against the header of the same run; with
    // "-o -" the image is the only file written.
    void debugImage() {
        const Run run =
            fontmap({"--debug-image", "union.bmp", "-o", "-", fontFile_, "10"}, dir_->path());
        QCOMPARE(run.exitCode, 0);
        const QByteArray bmp = readFile(path(QStringLiteral("union.bmp")));
        QVERIFY(bmp.startsWith("BM"));
        // In a BMP file the bits per pixel stand at offset 28, low byte first, so this asks for an
        // 8-bit image.
        QCOMPARE(int(uchar(bmp[28])), 8);
        const QImage image(path(QStringLiteral("union.bmp")));
        // The image must be as wide as the number on the header's third line, which starts after
        // ten characters. A change to the layout of the header's first lines breaks this check.
        QCOMPARE(image.width(), QByteArray(run.out).split('\n')[2].mid(10).trimmed().toInt());
    }

    // errors() replaces @font, @notes and @sans with real paths, and the message column holds only
    // a part of the expected text. Status 2 means wrong usage, 1 a font or an output that fails.
    void errors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing") << QStringList{} << 2 << "expected a FONT and a SIZE";
        QTest::newRow("no size") << QStringList{"@font"} << 2 << "expected a FONT and a SIZE";
        QTest::newRow("size 0") << QStringList{"@font", "0"} << 2
                                << "SIZE must be a whole number from 1 to 500, not \"0\"";
        // 0 and 501 lie just outside the allowed 1 to 500, so the two rows pin both ends of the
        // range.
        QTest::newRow("size too large") << QStringList{"@font", "501"} << 2 << "not \"501\"";
        QTest::newRow("size 12.5") << QStringList{"@font", "12.5"} << 2 << "not \"12.5\"";
        QTest::newRow("negative id") << QStringList{"--id", "-1", "@font", "12"} << 2
                                     << "--id must be a whole number from 0";
        QTest::newRow("id not a number")
            << QStringList{"--id", "two", "@font", "12"} << 2 << "not \"two\"";
        QTest::newRow("unknown option") << QStringList{"--bold", "@font", "12"} << 2 << "bold";
        // The expected text stops at the opening quote, because the nearest family depends on the
        // fonts installed.
        QTest::newRow("unknown family") << QStringList{"No Such Family", "12"} << 1
                                        << "No Such Family: no such font family (the nearest is \"";
        QTest::newRow("missing font file")
            << QStringList{"missing.ttf", "12"} << 1 << "missing.ttf: No such file";
        QTest::newRow("not a font")
            << QStringList{"@notes", "12"} << 1 << "notes.txt: not a font file that can be read";
        QTest::newRow("output folder missing")
            << QStringList{"-o", "no/such/dir/f.h", "@font", "12"} << 1 << "no/such/dir/f.h: ";
        QTest::newRow("debug image folder missing")
            << QStringList{"--debug-image", "no/x.bmp", "@font", "12"} << 1 << "no/x.bmp: ";
        // The header fails after the debug image was drawn: the image goes too.
        QTest::newRow("output folder missing, with a debug image")
            << QStringList{"--debug-image", "union.bmp", "-o", "no/f.h", "@font", "12"} << 1
            << "no/f.h: ";
        QTest::newRow("--strict refusal, with a debug image")
            << QStringList{"--strict", "--debug-image", "union.bmp", "@sans", "12"} << 1
            << "wider than the ";
        // The same file is named twice in three ways: with equal text, through a folder that does
        // not exist (no/../x.h), and through the default header name that --id 3 gives. Names must
        // therefore be compared by the place they lead to, not as typed, while the message repeats
        // the --debug-image name as typed.
        const QString same = "-o and --debug-image name the same file, ";
        QTest::newRow("both outputs one file")
            << QStringList{"-o", "x.h", "--debug-image", "x.h", "@font", "12"} << 2 << same + "x.h";
        QTest::newRow("both outputs one file, named two ways")
            << QStringList{"-o", "x.h", "--debug-image", "no/../x.h", "@font", "12"} << 2
            << same + "no/../x.h";
        QTest::newRow("both outputs the default header")
            << QStringList{"--id", "3", "--debug-image", "./fontmap3.h", "@font", "12"} << 2
            << same + "./fontmap3.h";
    }
    void errors() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // notes.txt serves as the input that is not a font and as the only file that may remain.
        // The listing at the end thus shows that neither a header nor a debug image drawn before
        // the failure was left behind.
        writeFile(path(QStringLiteral("notes.txt")), "plain text");
        arguments.replaceInStrings(QStringLiteral("@font"), fontFile_);
        arguments.replaceInStrings(QStringLiteral("@notes"), path(QStringLiteral("notes.txt")));
        arguments.replaceInStrings(QStringLiteral("@sans"), testFontFile("DejaVuSans.ttf"));
        const Run run = fontmap(arguments, dir_->path());
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.startsWith("fontmap: ") && run.err.contains(message.toUtf8()),
                 run.err.constData());
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(files(), QStringList{"notes.txt"});
        QCOMPARE(readFile(path(QStringLiteral("notes.txt"))), QByteArray("plain text"));
    }

    // A proportional font in the fixed cell: the cut glyphs are named on standard
    // error; --strict makes that a failure that writes nothing.
    void cutGlyphs_data() {
        QTest::addColumn<bool>("strict");
        QTest::newRow("warning") << false;
        QTest::newRow("--strict") << true;
    }
    // DejaVu Sans is proportional, so wide characters such as W and m do not fit the cell. Both
    // rows must name them on the first line of standard error; only the prefix, the exit status
    // and the files left differ.
    void cutGlyphs() {
        QFETCH(bool, strict);
        const QString sans = testFontFile("DejaVuSans.ttf");
        QStringList arguments{sans, "12"};
        if (strict)
            arguments.prepend(QStringLiteral("--strict"));
        const Run run = fontmap(arguments, dir_->path());
        QCOMPARE(run.exitCode, strict ? 1 : 0);
        const QList<QByteArray> lines = run.err.trimmed().split('\n');
        // A refusal under --strict is an error, so its line lacks the word "warning: " that the
        // same text carries otherwise.
        const QByteArray prefix =
            "fontmap: " + QFile::encodeName(sans) + ": " + (strict ? "" : "warning: ");
        const QByteArray wider = lines.value(0);
        QVERIFY2(wider.startsWith(prefix) && wider.contains(" wider than the "), wider);
        // The cut characters follow the first ": " after the prefix, separated by spaces. The
        // search starts behind the prefix because that holds colons of its own. Splitting into
        // whole words keeps an "m" inside the sentence from counting as a listed glyph.
        const QList<QByteArray> cut = wider.mid(wider.indexOf(": ", prefix.size()) + 2).split(' ');
        for (const char* code : {"W", "m", "@", "%"})
            QVERIFY2(cut.contains(code), code);
        QVERIFY2(!run.err.contains("no glyph"), run.err.constData()); // Latin-1 is all there
        QCOMPARE(files(), strict ? QStringList() : QStringList{"fontmap0.h"});
    }

    // The tFONTBIN of --help (and of the README and the man page) compiles with a
    // generated header as C, pedantic and warning-free, and reads every glyph back.
    void headerCompilesAsC() {
        // The struct is cut out of the tool's own help text, from its typedef to the closing name,
        // so the documented definition is the one that gets compiled. The README and the man page
        // must hold the same bytes, and changing one of the three means changing all.
        const QByteArray help = fontmap({"--help"}, dir_->path()).out;
        const qsizetype begin = help.indexOf("typedef struct {");
        const qsizetype end = help.indexOf("} tFONTBIN;");
        QVERIFY(begin >= 0 && end > begin);
        const QByteArray definition = help.mid(begin, end - begin) + "} tFONTBIN;\n";
        for (const char* doc : {"/README.md", "/man/fontmap.1"})
            QVERIFY2(readFile(QStringLiteral(TARVIK_SOURCE_DIR) + QLatin1String(doc))
                         .contains(definition),
                     doc);

        // ID 3 decides the names that main.c relies on, the file fontmap3.h and the variable
        // fontbin3.
        QCOMPARE(fontmap({"--id", "3", fontFile_, "12"}, dir_->path()).exitCode, 0);
        // The program prints the five numbers of the struct on one line, then each glyph's bytes
        // in hex on a line of its own. The cast to unsigned char matters where char is signed: a
        // byte FF would otherwise be widened to a negative int and print as FFFFFFFF.
        writeFile(path(QStringLiteral("main.c")), definition + R"(
#include "fontmap3.h"
#include <stdio.h>

int main(void) {
    const tFONTBIN *f = &fontbin3;
    printf("%d %d %d %d %d\n", f->bpc, f->width, f->height, f->first, f->last);
    for (int c = f->first; c <= f->last; ++c) {
        const char *glyph = f->pfont + (c - f->first) * f->bpc;
        for (int i = 0; i < f->bpc; ++i)
            printf("%02X", (unsigned char)glyph[i]);
        printf("\n");
    }
    return 0;
}
)");
        QProcess cc;
        cc.setWorkingDirectory(dir_->path());
        // -x c has the file compiled as C even if the compiler named is a C++ driver. C99
        // guarantees string literals only up to 4095 characters, and -pedantic with -Werror would
        // refuse longer ones, so that one warning is turned off.
        cc.start(QStringLiteral(TARVIK_COMPILER),
                 {"-x", "c", "-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror",
                  "-Wno-overlength-strings", "main.c", "-o", "glyphs"});
        QVERIFY(cc.waitForFinished(60000));
        QVERIFY2(cc.exitCode() == 0, cc.readAllStandardError().constData());
        QProcess glyphs;
        glyphs.start(path(QStringLiteral("glyphs")), QStringList());
        QVERIFY(glyphs.waitForFinished(10000));

        ImageGlyphRaster raster;
        const FontMap map = BuildFontMap(raster, family_, 12, {});
        // This is the line main.c prints first; 0 and 255 are the first and last character codes,
        // which makes 256 glyphs.
        QByteArray expected = QStringLiteral("%1 %2 %3 0 255\n")
                                  .arg(map.bytesPerChar)
                                  .arg(map.width)
                                  .arg(map.height)
                                  .toLatin1();
        // Glyph c takes bytesPerChar bytes from offset c * bytesPerChar, the same step main.c
        // makes through pfont. toHex() writes two lower-case digits a byte, so toUpper() is needed
        // to match %02X.
        for (int c = 0; c < 256; ++c)
            expected +=
                map.data.mid(c * map.bytesPerChar, map.bytesPerChar).toHex().toUpper() + '\n';
        QCOMPARE(glyphs.readAllStandardOutput(), expected);
    }

    // A font file is never replaced by the header made from it.
    void outputOntoTheFontFile() {
        // Works on a copy, so a run that did overwrite its input would spoil only a file in the
        // temporary folder.
        const QString copy = path(QStringLiteral("mono.ttf"));
        QVERIFY(QFile::copy(fontFile_, copy));
        const QByteArray before = readFile(copy);
        const Run run = fontmap({"-o", copy, copy, "12"}, dir_->path());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("own input"), run.err.constData());
        QCOMPARE(readFile(copy), before);
    }

    void fullStandardOutput() {
        const Run run = fontmap({"-o", "-", fontFile_, "8"}, dir_->path(), "/dev/full");
        QCOMPARE(run.exitCode, 1);
        // The cut glyphs are reported before the failed write, so both messages appear, in that
        // order.
        QCOMPARE(run.err, engineWarnings(fontFile_, 8) +
                              "fontmap: standard output: No space left on device\n");
    }

    void helpAndVersion() {
        Run run = fontmap({"--help"}, dir_->path());
        QCOMPARE(run.exitCode, 0);
        for (const char* word : {"--id", "--output", "--debug-image", "--strict", "FONT", "SIZE"})
            QVERIFY2(run.out.contains(word), word);
        run = fontmap({"--version"}, dir_->path());
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.startsWith("fontmap "));
        // A help that cannot be written is an error; -v is no version.
        run = fontmap({"--help"}, dir_->path(), "/dev/full");
        QCOMPARE(run.exitCode, 1);
        // No font is drawn for --help, so the write error is the only line expected.
        QCOMPARE(run.err, QByteArray("fontmap: standard output: No space left on device\n"));
        QCOMPARE(fontmap({"-v"}, dir_->path()).exitCode, 2);
    }
};

// Drawing glyphs needs a GUI application object, which QTEST_MAIN creates and the guiless variant
// does not.
QTEST_MAIN(TestFontmapTool)
#include "test_fontmap.moc"
