/*
 * Runs the img2c program as a child process and checks its output files, streams, exit codes and
 * messages. Most expected bytes come from the engine, called directly: the same small picture
 * reaches img2c as a PNG and the engine as pixels in memory, and both results must be equal.
 * Decoding is checked by loading the PNG that img2c writes with Qt. One temporary folder serves
 * all tests, and the input PNG is put there before the first of them runs.
 */
#include "support/testfiles.h"
#include "support/toolpath.h"
#include "toolbox/engine/imagefiles.h"
#include "toolbox/engine/imageoutput.h"
#include "toolbox/engine/testpattern.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Feeds `input` to img2c's standard input, closes it and waits up to 30 seconds. A crash, a
// timeout or a failed start leaves the exit code at -1, which no test here accepts. With no input
// given, img2c sees an empty stream.
Run img2c(const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start(ToolPath("img2c"), arguments);
    process.write(input);
    process.closeWriteChannel();
    Run run;
    if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Channels vary differently with x and y, so swapped channels or axes show up. At 11x6 nothing
// wraps, and alpha falls from 255 to 165; at 30x20 values wrap in uint8_t, red 29 * 20 = 580
// becoming 68. The casts are needed because braces allow no narrowing from int.
PixelImage picture(int width, int height) {
    PixelImage image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.rgba.insert(image.rgba.end(), {uint8_t(x * 20), uint8_t(y * 30), uint8_t(x * y),
                                                 uint8_t(255 - x * 9)});
    return image;
}

QByteArray bytesOf(const std::vector<uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

} // namespace

class TestImg2c : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString png_;
    // Eleven columns don't fill whole bytes at 1, 2 or 4 bits a pixel (11, 22 and 44 bits), so
    // rows of such formats end inside a byte.
    PixelImage image_ = picture(11, 6);

    QString path(const char* name) const { return dir_.filePath(name); }

private slots:
    void initTestCase() {
        png_ = path("in.png");
        writeFile(png_, QByteArray::fromStdString(EncodePng(image_)));
    }

    // Silent on success; the file is the engine's text, the name taken from the output.
    void writesTheEngineText_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("lvgl");
        // The default name is the output's base name made into a C identifier, my-logo.c giving
        // my_logo; the last row sets the name with --name instead.
        QTest::newRow("c") << QStringList{"-F", "mono-pages"} << "my-logo.c" << 0;
        QTest::newRow("header") << QStringList{"-F", "gray4", "--dither", "ordered"} << "logo.h"
                                << 0;
        QTest::newRow("lvgl 9") << QStringList{"--format", "index2", "--lvgl", "9", "--name", "pic"}
                                << "x.c" << 9;
    }
    void writesTheEngineText() {
        QFETCH(QStringList, options);
        QFETCH(QString, output);
        QFETCH(int, lvgl);
        const QString out = dir_.filePath(output);
        const Run run = img2c(options + QStringList{png_, "-o", out});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.isEmpty() && run.out.isEmpty());
        ImageOutputOptions o;
        // The format name is read from options[1], so each row has to begin with -F or --format
        // and its value.
        o.format = *FindPixelFormat(options[1].toStdString());
        o.header = output.endsWith(".h");
        o.lvgl = lvgl;
        o.pixels.dither = options.contains("ordered") ? Dither::Ordered : Dither::None;
        o.name = lvgl ? "pic" : output == "my-logo.c" ? "my_logo" : "logo";
        QCOMPARE(readFile(out), QByteArray::fromStdString(ImageSourceText(image_, o)));
    }

    void rawAndStandardStreams() {
        const Run raw = img2c({"-F", "rgb565-swap", png_, "-o", path("x.bin")});
        QCOMPARE(raw.exitCode, 0);
        ImageOutputOptions o;
        o.format = PixelFormat::Rgb565Swap;
        QCOMPARE(readFile(path("x.bin")), bytesOf(EncodeImage(image_, o)));
        // With - as output there is no extension to ask for raw bytes, and C source with the name
        // image comes out, while x.bin above got the bare bytes.
        const Run piped = img2c({"-F", "rgb565-swap", "-", "-o", "-"}, readFile(png_));
        QCOMPARE(piped.exitCode, 0);
        o.name = "image";
        QCOMPARE(piped.out, QByteArray::fromStdString(ImageSourceText(image_, o)));
    }

    // The PNG written is what the bytes hold, as Qt's own decoder reads it.
    void decodeWritesThePicture_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("input");
        QTest::newRow("argb8888 from C") << "argb8888"
                                         << "pic.c";
        QTest::newRow("bgr565 raw") << "bgr565"
                                    << "pic.bin";
        QTest::newRow("index4 from C") << "index4"
                                       << "pic.h";
        QTest::newRow("alpha2 raw") << "alpha2"
                                    << "pic.raw";
    }
    void decodeWritesThePicture() {
        QFETCH(QString, format);
        QFETCH(QString, input);
        const QString in = dir_.filePath(input);
        // For the .raw row the bytes are written as pic.bin and copied under the other name, so
        // only the decoder meets the .raw suffix. QFile::copy does not replace an existing file,
        // hence the remove.
        const QString encoded = input.endsWith(".raw") ? path("pic.bin") : in;
        QCOMPARE(img2c({"-F", format, png_, "-o", encoded}).exitCode, 0);
        if (encoded != in) {
            QFile::remove(in);
            QVERIFY(QFile::copy(encoded, in));
        }
        // C source declares its size; raw bytes need --size.
        QStringList size;
        if (!input.endsWith(".c") && !input.endsWith(".h"))
            size = {"--size", "11x6"};
        const Run run =
            img2c(QStringList{"--decode", format} + size + QStringList{in, "-o", path("back.png")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.isEmpty());
        ImageOutputOptions o;
        o.format = *FindPixelFormat(format.toStdString());
        // Formats such as bgr565 lose colour depth, so the PNG can't be compared with the original
        // picture. The engine's own encoding and decoding gives a picture with the same loss.
        const PixelImage wanted = DecodeImageBytes(EncodeImage(image_, o), 11, 6, o);
        QImage back(path("back.png"));
        QCOMPARE(back.size(), QSize(11, 6));
        // The conversion fixes the layout to four bytes a pixel in R, G, B, A order, as in
        // wanted.rgba, whatever the PNG stored. A row is then 11 * 4 = 44 bytes.
        back = back.convertToFormat(QImage::Format_RGBA8888);
        for (int y = 0; y < 6; ++y)
            QVERIFY(std::equal(back.constScanLine(y), back.constScanLine(y) + 44,
                               &wanted.rgba[size_t(y) * 44]));
    }

    // Every format: the PNG --decode writes encodes to the same bytes again.
    void everyFormatRoundTrips_data() {
        QTest::addColumn<QString>("format");
        // Rows come from the engine's table, so a format added there is tested without a change
        // here.
        for (const PixelFormatInfo& info : PixelFormats())
            QTest::newRow(info.name) << QString::fromLatin1(info.name);
    }
    void everyFormatRoundTrips() {
        QFETCH(QString, format);
        const QString bytes = path("round.bin"), png = path("round.png"), again = path("again.bin");
        QCOMPARE(img2c({"-F", format, png_, "-o", bytes}).exitCode, 0);
        QCOMPARE(img2c({"--decode", format, "--size", "11x6", bytes, "-o", png}).exitCode, 0);
        // The first encoding may lose colours, but this one starts from colours the format can
        // hold and so must give the same bytes. Indexed formats are compared as pictures further
        // down.
        QCOMPARE(img2c({"-F", format, png, "-o", again}).exitCode, 0);
        if (!format.startsWith("index")) // a palette may come out in another order
            QCOMPARE(readFile(again), readFile(bytes));
        QCOMPARE(
            img2c({"--decode", format, "--size", "11x6", again, "-o", path("again.png")}).exitCode,
            0);
        QCOMPARE(QImage(path("again.png")), QImage(png));
    }

    // A hand-written C file with every literal form, its size given.
    void decodesMixedLiterals() {
        // The values in order are 0, 255, octal 0200 = 128, binary 0b1000000 = 64, '@' = 64,
        // '\x10' = 16, 0X20u = 32 and 1'2 = 12 with a digit separator. The digits in the comment
        // line must not count as data.
        writeFile(path("hand.c"), "// a 4x2 gray8 picture\n"
                                  "const unsigned char hand[] = {\n"
                                  "  0x00, 255, 0200, 0b1000000, '@', '\\x10', 0X20u, 1'2 };\n");
        QCOMPARE(
            img2c({"--decode", "gray8", "--size", "4x2", path("hand.c"), "-o", path("hand.png")})
                .exitCode,
            0);
        const QImage back = QImage(path("hand.png")).convertToFormat(QImage::Format_Grayscale8);
        const QList<int> wanted = {0, 255, 128, 64, 64, 16, 32, 12};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(int(back.constScanLine(i / 4)[i % 4]), wanted[i]);
    }

    void testPattern() {
        const Run run = img2c({"--test-pattern", "64x32", "-F", "rgb332", "-o", path("p.bin")});
        QCOMPARE(run.exitCode, 0);
        ImageOutputOptions o;
        o.format = PixelFormat::Rgb332;
        QCOMPARE(readFile(path("p.bin")), bytesOf(EncodeImage(TestPattern(64, 32), o)));
    }

    // Wrong usage: exit 2, "img2c: reason" and the hint, nothing written.
    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // @in stands for the input PNG and @NAME for a file in the temporary folder; usageErrors
        // puts the real paths in.
        QTest::newRow("format") << QStringList{"-F", "rgb555", "@in", "-o", "@out.c"}
                                << "needs a pixel format";
        QTest::newRow("no output") << QStringList{"@in"} << "give the output with -o";
        QTest::newRow("extension")
            << QStringList{"@in", "-o", "@out.txt"} << "must end in .c or .h";
        QTest::newRow("lvgl raw") << QStringList{"--lvgl", "9", "@in", "-o", "@out.bin"}
                                  << "--lvgl writes C";
        QTest::newRow("lvgl format")
            << QStringList{"--lvgl", "9", "-F", "rgb888", "@in", "-o", "@out.c"}
            << "LVGL 9 holds no rgb888";
        QTest::newRow("threshold")
            << QStringList{"--threshold", "9", "@in", "-o", "@out.c"} << "--threshold";
        QTest::newRow("range") << QStringList{"-F",  "mono", "--threshold", "256",
                                              "@in", "-o",   "@out.c"}
                               << "from 0 to 255";
        QTest::newRow("size") << QStringList{"--size", "3x3", "@in", "-o", "@out.c"}
                              << "--size goes with";
        // 0x4 means width 0 and height 4 here, not a hex number.
        QTest::newRow("bad size") << QStringList{"--test-pattern", "0x4", "-o", "@out.c"}
                                  << "from 1 to 16384";
        QTest::newRow("name") << QStringList{"--name", "for", "@in", "-o", "@out.c"} << "C keyword";
        QTest::newRow("background")
            << QStringList{"--background", "red", "@in", "-o", "@out.c"} << "RRGGBB";
        QTest::newRow("unknown") << QStringList{"--bogus", "@in", "-o", "@out.c"}
                                 << "unknown option '--bogus'";
        QTest::newRow("decode size")
            << QStringList{"--decode", "gray8", "@in", "-o", "@out.c"} << "--size";
    }
    void usageErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QFile::remove(path("out.c"));
        for (QString& a : arguments)
            a = a == "@in" ? png_ : a.startsWith('@') ? dir_.filePath(a.mid(1)) : a;
        const Run run = img2c(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith("img2c: ") && run.err.contains(message.toUtf8()) &&
                     run.err.contains("Try 'img2c --help'"),
                 run.err.constData());
        QVERIFY(!QFileInfo::exists(path("out.c")));
    }

    // Data and file errors: exit 1, "img2c: FILE: reason", an existing output kept.
    void dataErrors_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        const QByteArray png = QByteArray::fromStdString(EncodePng(picture(30, 20)));
        // Cutting 30 bytes takes away the closing 12-byte IEND chunk and part of what comes before
        // it.
        QTest::newRow("truncated") << png.left(png.size() - 30) << QStringList()
                                   << "the picture cannot be decoded (outofdata)";
        QTest::newRow("empty") << QByteArray() << QStringList() << "the file is empty";
        QTest::newRow("tiles") << png << QStringList{"--tiles", "8x8"}
                               << "a 30x20 picture is not a whole number of 8x8 tiles";
        QTest::newRow("short bytes")
            << QByteArray(10, 'x') << QStringList{"--decode", "gray8", "--size", "4x4"}
            << "holds 10 bytes; a 4x4 gray8 picture takes 16";
        QTest::newRow("bad literal") << QByteArray("x[] = {\n 1, 300 };")
                                     << QStringList{"--decode", "gray8", "--size", "2x1"}
                                     << "@:2: '300' is more than a byte";
    }
    void dataErrors() {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        // The bad literal row, the one with size 2x1, needs a .c name to be read as C source; the
        // other rows use bad.png even for raw bytes.
        const QString in = path(options.contains("2x1") ? "bad.c" : "bad.png");
        writeFile(in, input);
        const QString out = path(options.contains("--decode") ? "kept.png" : "kept.c");
        // The output exists before the run, so the last check shows that a failed run leaves its
        // content alone.
        writeFile(out, "old");
        const Run run = img2c(options + QStringList{in, "-o", out});
        QCOMPARE(run.exitCode, 1);
        const QString wanted = message.startsWith('@') ? in + message.mid(1) : in + ": " + message;
        QCOMPARE(QString::fromUtf8(run.err), "img2c: " + wanted + "\n");
        QCOMPARE(readFile(out), QByteArray("old"));
    }

    // The first run makes own.bin a valid picture of 11 * 6 * 2 = 132 bytes, so the refusal comes
    // from the equal paths and not from bad data.
    void refusesItsOwnInput() {
        QCOMPARE(img2c({"-F", "rgb565", png_, "-o", path("own.bin")}).exitCode, 0);
        const Run run =
            img2c({"--decode", "rgb565", "--size", "11x6", path("own.bin"), "-o", path("own.bin")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("would replace its own input"));
    }

    // The temporary folder itself is the input, a path that exists but is no file. That counts as
    // a file error with exit code 1, not as wrong usage.
    void refusesAFolder() {
        const Run run = img2c({dir_.path(), "-o", path("dir.c")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(("img2c: " + dir_.path()).toUtf8()), run.err.constData());
        QVERIFY(!QFileInfo::exists(path("dir.c")));
    }
};

// QImage needs no QGuiApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestImg2c)
#include "test_img2c.moc"
