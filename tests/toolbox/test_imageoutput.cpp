/*
 * Checks the way from a picture to encoded bytes, from there to C source, and back. Repeatable
 * noise serves as the picture in the round trips, and outside witnesses confirm results where they
 * can: a C compiler for the source text, Qt's decoders for image files. Other tests pin what is
 * refused and with which message: option sets, sizes, names, malformed array text and broken
 * picture files. The tests share a temporary folder, and those that compile write their inputs
 * into it anew, so they do not rely on an order.
 */
#include "support/peakmemory.h"
#include "support/testfiles.h"
#include "toolbox/engine/arraytext.h"
#include "toolbox/engine/imagefiles.h"
#include "toolbox/engine/imageoutput.h"
#include "toolbox/engine/testpattern.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A linear congruential generator with a fixed seed, so a given size yields the same picture on
// every run. The state wraps at 32 bits, which is well defined for an unsigned type. Bits 16 to 23
// are used because the low bits of such a generator repeat after short periods. Alpha is noise as
// well.
PixelImage noise(int width, int height) {
    PixelImage image{width, height, {}};
    uint32_t state = 12345;
    for (int i = 0; i < width * height * 4; ++i) {
        state = state * 1103515245 + 12345;
        image.rgba.push_back(uint8_t(state >> 16));
    }
    return image;
}

// Copies row by row because a QImage places its rows by its own stride, while the pixels of a
// PixelImage follow each other without gaps.
QImage ToQImageForTest(const PixelImage& image) {
    QImage out(image.width, image.height, QImage::Format_RGBA8888);
    for (int y = 0; y < image.height; ++y)
        std::copy_n(&image.rgba[size_t(y) * size_t(image.width) * 4], size_t(image.width) * 4,
                    out.scanLine(y));
    return out;
}

// Makes a copy, so the result may outlive the vector. It also lets QCOMPARE print the bytes when
// they differ.
QByteArray bytesOf(const std::vector<uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Only a view: the text must live as long as the span is used. A temporary passed within a call
// expression lasts until that call has returned.
std::span<const uint8_t> spanOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Just enough of LVGL's image types for the descriptors to compile; the values are ours.
const char kLvglStandIn[] = R"(#include <stdint.h>
#define LV_ATTRIBUTE_MEM_ALIGN
#ifndef LV_COLOR_DEPTH
#define LV_COLOR_DEPTH 16
#endif
#define LV_COLOR_16_SWAP 0
#if LVGL_VERSION_MAJOR == 8
enum { LV_IMG_CF_TRUE_COLOR = 4, LV_IMG_CF_TRUE_COLOR_ALPHA, LV_IMG_CF_INDEXED_1BIT = 7,
       LV_IMG_CF_INDEXED_2BIT, LV_IMG_CF_INDEXED_4BIT, LV_IMG_CF_INDEXED_8BIT,
       LV_IMG_CF_ALPHA_1BIT, LV_IMG_CF_ALPHA_2BIT, LV_IMG_CF_ALPHA_4BIT, LV_IMG_CF_ALPHA_8BIT };
typedef struct { uint32_t cf : 5; uint32_t always_zero : 3; uint32_t reserved : 2;
                 uint32_t w : 11; uint32_t h : 11; } lv_img_header_t;
typedef struct { lv_img_header_t header; uint32_t data_size; const uint8_t* data; } lv_img_dsc_t;
#define DESCRIPTOR lv_img_dsc_t
#else
#define LV_IMAGE_HEADER_MAGIC 0x19
enum { LV_COLOR_FORMAT_L8 = 6, LV_COLOR_FORMAT_I1, LV_COLOR_FORMAT_I2, LV_COLOR_FORMAT_I4,
       LV_COLOR_FORMAT_I8, LV_COLOR_FORMAT_A1, LV_COLOR_FORMAT_A2, LV_COLOR_FORMAT_A4,
       LV_COLOR_FORMAT_A8, LV_COLOR_FORMAT_RGB888, LV_COLOR_FORMAT_ARGB8888,
       LV_COLOR_FORMAT_XRGB8888, LV_COLOR_FORMAT_RGB565, LV_COLOR_FORMAT_RGB565_SWAPPED = 0x1B };
typedef struct { uint32_t magic : 8; uint32_t cf : 8; uint32_t flags : 16; uint32_t w : 16;
                 uint32_t h : 16; uint32_t stride : 16; uint32_t reserved_2 : 16; } lv_image_header_t;
typedef struct { lv_image_header_t header; uint32_t data_size; const uint8_t* data;
                 const void* reserved; } lv_image_dsc_t;
#define DESCRIPTOR lv_image_dsc_t
#endif
)";

// Prints what the compiled source holds: the size it declares, then its bytes.
const char kPlainMain[] = R"(#include <stdio.h>
#include SOURCE
int main(void) {
    printf("%d %d\n", pic_width, pic_height);
    fwrite(pic, 1, sizeof pic, stdout);
    return 0;
}
)";
// The descriptor's data is a pointer, so sizeof would give the pointer's size; the length is taken
// from data_size, which puts that field under test as well.
const char kLvglMain[] = R"(#include <stdio.h>
#include SOURCE
int main(void) {
    printf("%d %d\n", (int)pic.header.w, (int)pic.header.h);
    fwrite(pic.data, 1, pic.data_size, stdout);
    return 0;
}
)";

} // namespace

// Lets PixelFormat be used as a column type in the test tables.
Q_DECLARE_METATYPE(PixelFormat)

class TestImageOutput : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    // The text compiles as C99 without a warning and holds exactly the encoded bytes.
    void sourceCompilesToItsBytes_data() {
        QTest::addColumn<PixelFormat>("format");
        // 0 asks for a plain array; 8 and 9 ask for the image descriptor of that LVGL major
        // version.
        QTest::addColumn<int>("lvgl");
        QTest::addColumn<bool>("header");
        QTest::addColumn<int>("strideAlign");
        QTest::newRow("rgb565 .c") << PixelFormat::Rgb565 << 0 << false << 1;
        QTest::newRow("mono-pages .h") << PixelFormat::MonoPages << 0 << true << 1;
        QTest::newRow("index4 lvgl 8") << PixelFormat::Index4 << 8 << false << 1;
        QTest::newRow("rgb565 lvgl 8") << PixelFormat::Rgb565 << 8 << false << 1;
        // A row of 13 pixels at 3 bytes is 39 bytes, so an alignment of 4 makes padding necessary
        // (40 bytes). This row of the table is the one that covers a stride.
        QTest::newRow("bgr888 lvgl 9") << PixelFormat::Bgr888 << 9 << false << 4;
        QTest::newRow("alpha2 lvgl 9") << PixelFormat::Alpha2 << 9 << true << 1;
    }
    void sourceCompilesToItsBytes() {
        QFETCH(PixelFormat, format);
        QFETCH(int, lvgl);
        QFETCH(bool, header);
        QFETCH(int, strideAlign);
        const QString cc = QStandardPaths::findExecutable(QStringLiteral("cc"));
        if (cc.isEmpty())
            QSKIP("no C compiler");
        ImageOutputOptions options;
        options.format = format;
        options.lvgl = lvgl;
        options.header = header;
        options.pixels.strideAlign = strideAlign;
        options.name = "pic";
        // Neither side is a multiple of 8, 4 or 2, so formats that pack several pixels into a byte
        // end on a part-filled one. At 4 bits a pixel, 13 pixels need 6.5 bytes and therefore
        // occupy 7.
        const PixelImage image = noise(13, 11);
        const QString source = dir_.filePath(header ? "pic.h" : "pic.c");
        writeFile(source, QByteArray::fromStdString(ImageSourceText(image, options)));
        // Found through the -I option below, so the descriptors compile without LVGL being
        // installed.
        writeFile(dir_.filePath("lvgl.h"), kLvglStandIn);
        writeFile(dir_.filePath("main.c"), lvgl ? kLvglMain : kPlainMain);
        QProcess compile;
        compile.setProcessChannelMode(QProcess::MergedChannels);
        // -Werror turns a warning into a failed build, which is what holds the text to clean C99.
        // The quotation marks inside the SOURCE definition belong to its value, since the main
        // program uses it as the operand of #include.
        compile.start(cc, {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror",
                           QString("-DLVGL_VERSION_MAJOR=%1").arg(lvgl),
                           QString("-DSOURCE=\"%1\"").arg(source), "-I", dir_.path(), "-o",
                           dir_.filePath("main"), dir_.filePath("main.c")});
        QVERIFY(compile.waitForFinished(30000));
        // The compiler's messages become the failure text; merging the channels above is what
        // brings its error output into readAll().
        QVERIFY2(compile.exitCode() == 0, compile.readAll().constData());
        QProcess run;
        run.start(dir_.filePath("main"));
        QVERIFY(run.waitForFinished(10000));
        // The bytes pass through a real compiler and not through ReadArrayText(), so an error
        // shared by our writer and our reader would still show here.
        QCOMPARE(run.readAllStandardOutput(), "13 11\n" + bytesOf(EncodeImage(image, options)));
    }

    // The LVGL 8 descriptor stops a build whose colour depth reads the bytes otherwise.
    void lvgl8GuardsItsColourDepth() {
        const QString cc = QStandardPaths::findExecutable(QStringLiteral("cc"));
        if (cc.isEmpty())
            QSKIP("no C compiler");
        ImageOutputOptions options;
        options.lvgl = 8;
        options.name = "pic";
        const QString source = dir_.filePath("guarded.c");
        writeFile(source, QByteArray::fromStdString(ImageSourceText(noise(2, 2), options)));
        writeFile(dir_.filePath("lvgl.h"), kLvglStandIn);
        QProcess compile;
        compile.setProcessChannelMode(QProcess::MergedChannels);
        // Defining the depth as 32 on the command line wins over the 16 in the header, which is
        // set only if nothing else has done so. With -c nothing is linked, so the source needs no
        // main().
        compile.start(cc, {"-c", "-DLVGL_VERSION_MAJOR=8", "-DLV_COLOR_DEPTH=32", "-I", dir_.path(),
                           "-o", dir_.filePath("guarded.o"), source});
        QVERIFY(compile.waitForFinished(30000));
        QVERIFY(compile.exitCode() != 0);
        // A build can fail for many reasons. Looking for the message shows that it was the guard
        // that stopped this one.
        QVERIFY2(compile.readAll().contains("LV_COLOR_DEPTH 16 and LV_COLOR_16_SWAP 0"),
                 "no reason");
    }

    // One bit for each of 20 pixels needs 3 bytes a row, and 3 rows make the 9 bytes named in the
    // heading and in the array's size.
    void plainSourceShape() {
        ImageOutputOptions options;
        options.format = PixelFormat::Mono;
        options.name = "logo";
        const std::string text = ImageSourceText(noise(20, 3), options);
        QVERIFY(QByteArray::fromStdString(text).startsWith(
            "/* logo: 20x3 pixels as mono, 9 bytes\r\n"));
        for (const char* line : {"#define logo_width 20\r\n", "#define logo_height 3\r\n",
                                 "\r\nconst uint8_t logo[9] = {\r\n", "is at or above 128.",
                                 "the leftmost in the highest bits"})
            QVERIFY2(text.find(line) != std::string::npos, line);
        // The first line feed must come directly after the first carriage return, so the text
        // opens with a CR LF line end. A lone line feed before it would give a smaller position on
        // the left.
        QCOMPARE(text.find('\n', 0), text.find("\r\n") + 1);
        QVERIFY(text.ends_with(",\r\n};\r\n"));
    }

    // Combinations that would write bytes a reader takes for something else.
    void refusedOptions_data() {
        QTest::addColumn<PixelFormat>("format");
        QTest::addColumn<int>("lvgl");
        // A key word that refusedOptions() turns into one extra setting; when it is empty, the
        // format and the LVGL version are tested alone.
        QTest::addColumn<QString>("option");
        // A part of the expected message. Empty means that the combination must be accepted.
        QTest::addColumn<QString>("problem");
        QTest::newRow("gray4 in lvgl 9") << PixelFormat::Gray4 << 9 << ""
                                         << "LVGL 9 holds no gray4";
        QTest::newRow("rgb888 in lvgl 9") << PixelFormat::Rgb888 << 9 << ""
                                          << "LVGL 9 holds no rgb888";
        QTest::newRow("gray8 in lvgl 8") << PixelFormat::Gray8 << 8 << ""
                                         << "LVGL 8 holds no gray8";
        QTest::newRow("bgr565 in lvgl 8") << PixelFormat::Bgr565 << 8 << ""
                                          << "LVGL 8 holds no";
        QTest::newRow("lvgl with tiles") << PixelFormat::Rgb565 << 9 << "tiles"
                                         << "--tiles";
        // The version 8 header has no field for a stride, while the version 9 header has one, so
        // padded rows could not be described to version 8.
        QTest::newRow("lvgl 8 with stride") << PixelFormat::Rgb565 << 8 << "stride"
                                            << "no stride";
        QTest::newRow("lsb first in lvgl") << PixelFormat::Alpha1 << 9 << "lsb"
                                           << "--lsb-first";
        // A gray8 pixel fills a whole byte, which leaves no order of pixels within a byte to
        // choose.
        QTest::newRow("lsb first in bytes") << PixelFormat::Gray8 << 0 << "lsb"
                                            << "--lsb-first";
        QTest::newRow("dither in colour") << PixelFormat::Rgb565 << 0 << "dither"
                                          << "--dither";
        QTest::newRow("invert in grey") << PixelFormat::Gray1 << 0 << "invert"
                                        << "--invert";
        QTest::newRow("pages aligned") << PixelFormat::MonoPages << 0 << "stride"
                                       << "no rows";
        // This row and the next are accepted ones, so the test would notice a check that refuses
        // too much. LVGL 9 keeps its 24-bit pixels blue first, which is why bgr888 passes where
        // rgb888 does not.
        QTest::newRow("bgr888 in lvgl 9") << PixelFormat::Bgr888 << 9 << ""
                                          << "";
        QTest::newRow("index2 in lvgl 8") << PixelFormat::Index2 << 8 << ""
                                          << "";
    }
    void refusedOptions() {
        QFETCH(PixelFormat, format);
        QFETCH(int, lvgl);
        QFETCH(QString, option);
        QFETCH(QString, problem);
        ImageOutputOptions options;
        options.format = format;
        options.lvgl = lvgl;
        if (option == "tiles")
            options.tileWidth = options.tileHeight = 8;
        // An alignment of 1 asks for no padding, so rows without the "stride" key word leave this
        // option neutral.
        options.pixels.strideAlign = option == "stride" ? 4 : 1;
        options.pixels.lsbFirst = option == "lsb";
        options.pixels.invert = option == "invert";
        options.pixels.dither = option == "dither" ? Dither::Ordered : Dither::None;
        const QString said = QString::fromStdString(OptionsProblem(options));
        // An empty expectation needs its own branch: every string contains the empty string, so
        // contains() alone would accept any refusal.
        QVERIFY2(problem.isEmpty() ? said.isEmpty() : said.contains(problem), qPrintable(said));
    }

    void sizeAndNameProblems() {
        ImageOutputOptions options;
        options.tileWidth = 16, options.tileHeight = 8;
        QVERIFY(SizeProblem(32, 16, options).empty());
        // 32x16 divides into 2 x 2 tiles of 16x8, but a width of 40 gives two and a half.
        QVERIFY(SizeProblem(40, 16, options).find("whole number of 16x8 tiles") !=
                std::string::npos);
        // Clears the tile size, which would otherwise be judged together with the LVGL limit
        // below.
        options = {};
        options.lvgl = 8;
        // The version 8 header stores the width in 11 bits, so 2^11 - 1 = 2047 is the largest and
        // 2048 is the first to be refused.
        QVERIFY(SizeProblem(2048, 10, options).find("2047") != std::string::npos);
        QVERIFY(NameProblem("logo_2").empty());
        // The name becomes the array's identifier in the source, so it may not start with a digit,
        // contain a hyphen or be a C keyword.
        QVERIFY(!NameProblem("2logo").empty());
        QVERIFY(!NameProblem("my-logo").empty());
        QVERIFY(NameProblem("int").find("keyword") != std::string::npos);
    }

    // Tiles are cut row by row, each encoded as a picture of its own, and put back.
    void tiles() {
        ImageOutputOptions options;
        options.format = PixelFormat::Index1;
        options.tileWidth = 4, options.tileHeight = 2;
        const PixelImage sheet = noise(8, 4);
        // Cuts a 4x2 tile out of the 8-pixel-wide sheet and encodes it alone. For left 4 and top 2
        // the first row starts at pixel 2 x 8 + 4 = 20, which is byte 80.
        const auto tile = [&](int left, int top) {
            PixelImage part{4, 2, {}};
            for (int y = top; y < top + 2; ++y)
                part.rgba.insert(part.rgba.end(), &sheet.rgba[size_t(y * 8 + left) * 4],
                                 &sheet.rgba[size_t(y * 8 + left + 4) * 4]);
            return EncodePixels(part, options.format, options.pixels);
        };
        // The tiles are joined left to right and then downwards: (0,0), (4,0), (0,2), (4,2).
        std::vector<uint8_t> wanted;
        for (const auto& [x, y] :
             {std::pair(0, 0), std::pair(4, 0), std::pair(0, 2), std::pair(4, 2)}) {
            const std::vector<uint8_t> part = tile(x, y);
            wanted.insert(wanted.end(), part.begin(), part.end());
        }
        const std::vector<uint8_t> bytes = EncodeImage(sheet, options);
        QCOMPARE(bytesOf(bytes), bytesOf(wanted));
        QCOMPARE(bytes.size(), ImageBytes(8, 4, options));
        const PixelImage back = DecodeImageBytes(bytes, 8, 4, options);
        // Index1 cannot hold the colours of the noise, so the decoded picture differs from the
        // sheet. What must hold is that encoding it again gives the same bytes, which also shows
        // that every tile went back to its place.
        QCOMPARE(bytesOf(EncodeImage(back, options)), bytesOf(bytes));
        const std::string text = PixelSourceText(bytes, 8, 4, options);
        QVERIFY(text.find("4 tiles of 4x2 pixels, row by row from a 8x4 sheet") !=
                std::string::npos);
        QVERIFY(text.find("#define image_count 4") != std::string::npos);
    }

    // Every literal form C has for a byte, between comments, in the first initializer.
    void readsMixedLiterals() {
        // The text sets traps around the values: braces in a comment, "= {" inside a string, a
        // commented-out 0x00 and a second array after the first. Any of them taken for data would
        // change the bytes.
        const ArrayText text = ReadArrayText(
            "/* { not this } */ #define x_width 3\n#define x_height 3\n"
            "static const char* s = \"= {\";\n"
            "const unsigned char x[] = { 0x1F, 31, 037, 0b11111, '\\x1f', '\\037', 0X1Fu,\n"
            "  // 0x00,\n  'A', '\\n', '\\'', 255UL, 0, 1'0 };\n"
            "int later[] = {1};\n");
        // The first seven literals are all 31 written in different ways, and 1'0 is 10 with a
        // digit separator. The length 13 is given because the expected bytes include a zero. The
        // string is split before the A, which would otherwise be read as a further digit of the
        // \x1F escape.
        QCOMPARE(bytesOf(text.bytes), QByteArray("\x1F\x1F\x1F\x1F\x1F\x1F\x1F"
                                                 "A\n'\xFF\x00\x0A",
                                                 13));
        QCOMPARE(text.size, (std::optional<std::pair<int, int>>(std::pair(3, 3))));
    }

    void readsItsOwnOutput_data() {
        QTest::addColumn<int>("lvgl");
        QTest::newRow("plain") << 0;
        QTest::newRow("lvgl 8") << 8;
        QTest::newRow("lvgl 9") << 9;
    }
    // The reader does not compile anything, so it has to find both the bytes and the size in the
    // text alone, in the plain form as well as in both descriptor forms.
    void readsItsOwnOutput() {
        QFETCH(int, lvgl);
        ImageOutputOptions options;
        options.format = PixelFormat::Argb8888;
        options.lvgl = lvgl;
        const PixelImage image = noise(7, 5);
        const ArrayText text = ReadArrayText(ImageSourceText(image, options));
        QCOMPARE(bytesOf(text.bytes), bytesOf(EncodeImage(image, options)));
        QCOMPARE(text.size, (std::optional<std::pair<int, int>>(std::pair(7, 5))));
    }

    void badArrayText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("too big") << QByteArray("x[] = {\n1,\n256 };") << 3
                                 << "'256' is more than a byte";
        QTest::newRow("not a number")
            << QByteArray("x[] = { 1, two };") << 1 << "'two' is not a number";
        // A leading 0 makes the number octal, and 9 is not an octal digit.
        QTest::newRow("bad digit") << QByteArray("x[] = {\n 09 };") << 2 << "'09' is not a number";
        QTest::newRow("nested") << QByteArray("x[2][1] = { {1}, {2} };") << 1 << "nested";
        QTest::newRow("no list") << QByteArray("int x = 3;\n") << 2 << "no array initializer";
        QTest::newRow("open list") << QByteArray("x[] = { 1, 2\n") << 2 << "not closed";
        QTest::newRow("missing comma") << QByteArray("x[] = { 1 2 }") << 1 << "after a value";
        QTest::newRow("negative") << QByteArray("x[] = { -1 }") << 1 << "'-'";
        // Hexadecimal 123 is 291, above the 255 a byte can hold.
        QTest::newRow("wide escape") << QByteArray("x[] = { '\\x123' }") << 1 << "more than a byte";
        QTest::newRow("open comment")
            << QByteArray("\n/* x[] = {1};") << 2 << "comment is not closed";
    }
    void badArrayText() {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        QFETCH(QString, message);
        try {
            ReadArrayText(text.toStdString());
            // Reached only if no error was thrown. An exception of another type is not caught here
            // and fails the test too.
            QFAIL("read");
        } catch (const ArrayTextError& e) {
            QVERIFY2(QString(e.what()).contains(message), e.what());
            QCOMPARE(e.line(), line);
        }
    }

    // A header that claims a huge picture is refused from the header alone: no memory
    // for its pixels is taken. Broken and empty files are refused too.
    void badPictures_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        // Builds a 24-bit BMP header of 54 bytes with the given sides and no pixels after it, so a
        // file can claim any size at no cost.
        const auto bmp = [](int32_t width, int32_t height) {
            QByteArray b("BM");
            // Appends the lowest n bytes of v, least significant first, as BMP requires: 54 in
            // four bytes becomes 36 00 00 00 in hexadecimal.
            const auto le = [&b](uint32_t v, int n) {
                for (int i = 0; i < n; ++i)
                    b.append(char(v >> (8 * i)));
            };
            le(54, 4), le(0, 4), le(54, 4), le(40, 4), le(uint32_t(width), 4),
                le(uint32_t(height), 4), le(1, 2), le(24, 2), le(0, 4), le(0, 4);
            le(2835, 4), le(2835, 4), le(0, 4), le(0, 4);
            return b;
        };
        // Just 40,000 pixels in all, so it is the limit on a single side that refuses this one.
        QTest::newRow("too wide") << bmp(20000, 2) << "20000x2 pixels; at most 16384 a side";
        // Both sides are below 16384, so the limit on the total has to catch these 81 million
        // pixels.
        QTest::newRow("too many pixels") << bmp(9000, 9000) << "9000x9000 pixels";
        QTest::newRow("no pixels") << bmp(0, 5) << "the picture has no pixels";
        QTest::newRow("empty") << QByteArray() << "the file is empty";
        QTest::newRow("not a picture")
            << QByteArray("hello, world\n") << "not a picture img2c reads";
        const std::string png = EncodePng(noise(40, 30));
        // The first half still carries a valid header of modest size, so the file passes the size
        // checks and fails in the decoding itself.
        QTest::newRow("truncated PNG")
            << QByteArray::fromStdString(png.substr(0, png.size() / 2)) << "cannot be decoded";
        // 40 pixels make rows of 120 bytes, and 30 rows need 3,600; here there are 100.
        QTest::newRow("truncated BMP") << bmp(40, 30) + QByteArray(100, 'x') << "cannot be decoded";
    }
    void badPictures() {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        // A peak never falls again, so the difference below also shows memory that was taken and
        // released in between. The allowance is 16 MiB, far below what the pixels of the huge
        // picture would need.
        const long before = peakKib();
        try {
            DecodeImage(spanOf(file.toStdString()), "pic");
            QFAIL("decoded");
        } catch (const std::runtime_error& e) {
            // The name passed to DecodeImage() must open the message, so that a user can tell
            // which file was refused.
            QVERIFY2(QString(e.what()).startsWith("pic: ") && QString(e.what()).contains(message),
                     e.what());
        }
        // 9000x9000 would take 243 MB before the decoder found the pixels missing.
        QVERIFY2(peakKib() - before < 16 * 1024, qPrintable(QString::number(peakKib() - before)));
    }

    // Grey, grey and alpha, RGB and RGBA files, as Qt's own decoder reads them.
    void everyChannelLayout_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("grey PNG") << int(QImage::Format_Grayscale8) << QByteArray("PNG");
        QTest::newRow("16-bit grey PNG") << int(QImage::Format_Grayscale16) << QByteArray("PNG");
        QTest::newRow("RGB PNG") << int(QImage::Format_RGB888) << QByteArray("PNG");
        QTest::newRow("RGBA PNG") << int(QImage::Format_ARGB32) << QByteArray("PNG");
        QTest::newRow("palette PNG") << int(QImage::Format_Indexed8) << QByteArray("PNG");
        QTest::newRow("BMP") << int(QImage::Format_RGB32) << QByteArray("BMP");
    }
    void everyChannelLayout() {
        QFETCH(int, format);
        QFETCH(QByteArray, type);
        // The noise is converted before it is saved, so that the file really has the channel
        // layout named in the row.
        QImage source = ToQImageForTest(noise(13, 7)).convertToFormat(QImage::Format(format));
        QByteArray file;
        QBuffer buffer(&file);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(source.save(&buffer, type.constData()));
        const PixelImage ours = DecodeImage(spanOf(file.toStdString()), "pic");
        QImage theirs;
        // Qt's reading of the same file is the reference, not the noise: turning it grey or into a
        // palette has already lost colours.
        QVERIFY(theirs.loadFromData(file, type.constData()));
        theirs = theirs.convertToFormat(QImage::Format_RGBA8888);
        QCOMPARE(QSize(ours.width, ours.height), theirs.size());
        // The rows are compared one at a time because Qt's may be spaced by a stride, while ours
        // are 13 x 4 = 52 bytes apart. The failure text is the number of the row.
        for (int y = 0; y < theirs.height(); ++y)
            QVERIFY2(std::equal(theirs.constScanLine(y), theirs.constScanLine(y) + 13 * 4,
                                &ours.rgba[size_t(y) * 13 * 4]),
                     qPrintable(QString::number(y)));
    }

    // Our PNG, read by Qt's decoder, is the picture; the decoder reads back what it wrote.
    void pngBothWays() {
        PixelImage image = noise(9, 5);
        const std::string png = EncodePng(image);
        QImage read;
        QVERIFY(read.loadFromData(QByteArray::fromStdString(png), "PNG"));
        // PNG and this format both keep colour separate from alpha, so no rounding by
        // premultiplication occurs and the noise must come back exactly.
        read = read.convertToFormat(QImage::Format_RGBA8888);
        QCOMPARE(read.size(), QSize(9, 5));
        // 36 bytes are one row: 9 pixels of 4 bytes.
        for (int y = 0; y < 5; ++y)
            QVERIFY(std::equal(read.constScanLine(y), read.constScanLine(y) + 36,
                               &image.rgba[size_t(y) * 36]));
        QVERIFY(DecodeImage(spanOf(png), "pic").rgba == image.rgba);
    }

    // Bars of pure colour, each labelled in the contrasting shade, over a ramp.
    void testPattern() {
        // At a width of 200 each of the five bars is 40 pixels wide. The bars take rows 0 to 59
        // and the ramp starts at row 60.
        const PixelImage p = TestPattern(200, 90);
        // Alpha is read along with the colour, so comparing with a named Qt colour also demands an
        // opaque pixel.
        const auto at = [&p](int x, int y) {
            const uint8_t* q = &p.rgba[(size_t(y) * 200 + size_t(x)) * 4];
            return QColor(q[0], q[1], q[2], q[3]);
        };
        const QList<QColor> bars = {Qt::red, Qt::green, Qt::blue, Qt::white, Qt::black};
        const QList<QColor> text = {Qt::white, Qt::black, Qt::white, Qt::black, Qt::white};
        for (int i = 0; i < 5; ++i) {
            // Two pixels in from the bar's corner, where the label must not reach.
            QCOMPARE(at(i * 40 + 2, 2), bars[i]);
            // Counts the pixels in the label's colour over the whole bar. Asking for more than 10
            // proves that something was drawn without tying the test to the shapes of the letters.
            int labelled = 0;
            for (int y = 0; y < 60; ++y)
                for (int x = i * 40; x < i * 40 + 40; ++x)
                    labelled += at(x, y) == text[i];
            QVERIFY2(labelled > 10, qPrintable(QString::number(i)));
        }
        QCOMPARE(at(0, 89), QColor(Qt::black));
        QCOMPARE(at(199, 60), QColor(Qt::white));
        // The ramp takes 199 steps from black to white, so x = 100 gives 100 x 255 / 199 = 128.1,
        // stored as 128.
        QCOMPARE(at(100, 70).red(), 128);
    }
};

// Images and colours work without a GUI application, so these tests run where no display exists.
QTEST_GUILESS_MAIN(TestImageOutput)
#include "test_imageoutput.moc"
