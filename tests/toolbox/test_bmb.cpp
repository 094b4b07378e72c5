/*
 * Checks the conversion of picture sheets into BMB data: 48 x 48 tiles stored one after another as
 * plain RGB bytes. Sheets are either built in memory or written to a temporary BMP, read with
 * LoadBmbSheet() and passed to ConvertToBmb(), whose bytes are then compared. Run-length files are
 * assembled by hand, which allows incomplete pixel data and very large dimensions in small files.
 * The remaining tests cover error texts and the name of the output file.
 */
#include "support/testfiles.h"
#include "toolbox/imaging/bmb.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every pixel tells where it is: red its column, green its row, blue its tile.
QImage sheet(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    // The tile number counts along a row of tiles first: in a 96 x 96 sheet, pixel (50, 60) gives
    // 1 + 1 * 2 = 3. Red and green hold one byte, so positions are unique only for sides up to
    // 256.
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x, y, x / 48 + y / 48 * (width / 48)));
    }
    return image;
}

// A BMP of 8-bit run-length data (a grey palette) holding the given runs.
QByteArray rle8Sheet(const QByteArray& runs, int width = 48, int height = 48) {
    QByteArray palette;
    // Four bytes an entry: blue, green, red and a zero. Equal colour parts mean that pixel value 7
    // reads back as 7, 7, 7.
    for (int i = 0; i < 256; ++i)
        palette += QByteArray(3, char(i)) + '\0';
    // BMP headers store numbers with the lowest byte first: 1078 in four bytes becomes 36 04 00
    // 00.
    const auto le = [](quint32 v, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out += char(v >> (8 * i));
        return out;
    };
    // Pixel data starts after the 14-byte file header, the 40-byte info header and the 1024-byte
    // palette, at 1078.
    const int offset = 14 + 40 + int(palette.size());
    return "BM" + le(offset + runs.size(), 4) + le(0, 4) + le(offset, 4) + le(40, 4) +
           le(width, 4) + le(height, 4) + le(1, 2) + le(8, 2) + le(1, 4) + le(runs.size(), 4) +
           le(2835, 4) + le(2835, 4) + le(256, 4) + le(0, 4) + palette + runs;
}

// Rows of 48 pixels of value 7, each as one run and an end of line.
QByteArray rleRows(int rows) {
    // 0x30 is the run length of 48, 0x07 the pixel value, and 00 00 ends the line. The length 4 is
    // given because the zeros would otherwise end the literal early.
    QByteArray runs;
    for (int i = 0; i < rows; ++i)
        runs += QByteArray("\x30\x07\x00\x00", 4);
    return runs;
}

} // namespace

class TestBmb : public QObject {
    Q_OBJECT

private slots:
    // Tiles row by row of the sheet; each tile row by row, each pixel red, green, blue.
    void tileOrder_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QList<QPoint>>("tileCorners"); // top-left pixel of tile 0, 1, ...
        QTest::newRow("48 x 48") << 48 << 48 << QList<QPoint>{{0, 0}};
        QTest::newRow("96 x 96: top left, top right, bottom left, bottom right")
            << 96 << 96 << QList<QPoint>{{0, 0}, {48, 0}, {0, 48}, {48, 48}};
        QTest::newRow("144 x 48 strip, left to right")
            << 144 << 48 << QList<QPoint>{{0, 0}, {48, 0}, {96, 0}};
    }
    void tileOrder() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QList<QPoint>, tileCorners);
        const QByteArray bmb = ConvertToBmb(sheet(width, height));
        // A tile takes 48 * 48 * 3 = 6912 bytes and no header is expected, so the size is an exact
        // multiple.
        QCOMPARE(bmb.size(), tileCorners.size() * 6912);
        for (int k = 0; k < tileCorners.size(); ++k) {
            for (int r = 0; r < 48; ++r) {
                for (int c = 0; c < 48; ++c) {
                    // Skips whole tiles, then rows, then pixels: tile 1, row 2, column 3 starts at
                    // 6912 + 99 * 3 = 7209.
                    const qsizetype at = k * 6912 + (r * 48 + c) * 3;
                    // The colour sheet() gave this place: the first pixel of tile 2 in the 96 x 96
                    // sheet is 00 30 02.
                    const char rgb[3] = {char(tileCorners[k].x() + c), char(tileCorners[k].y() + r),
                                         char(k)};
                    if (bmb.mid(at, 3) != QByteArray(rgb, 3))
                        QFAIL(qPrintable(QStringLiteral("tile %1 pixel (%2, %3): %4")
                                             .arg(k)
                                             .arg(c)
                                             .arg(r)
                                             .arg(QString::fromLatin1(bmb.mid(at, 3).toHex()))));
                }
            }
        }
    }

    void sidesMustBeMultiplesOf48_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("100 x 48") << QSize(100, 48);
        QTest::newRow("48 x 50") << QSize(48, 50);
        // Smaller than one tile on both sides.
        QTest::newRow("47 x 47") << QSize(47, 47);
    }
    void sidesMustBeMultiplesOf48() {
        QFETCH(QSize, size);
        const QImage image = sheet(size.width(), size.height());
        QVERIFY(!IsBmbSheet(image));
        // Proves that something is thrown; the try block below would pass silently without an
        // exception and only checks the text.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ConvertToBmb(image));
        try {
            ConvertToBmb(image);
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QString::fromUtf8("Imagem deve estar no padrão 48x48"));
        }
    }

    // The colour as stored, whatever the alpha: from memory and from a 32-bit BMP file.
    void alphaIsDropped() {
        // This format keeps colour and alpha apart. A premultiplied one would lose the colour of
        // the fully transparent pixel set below.
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(qRgba(10, 20, 30, 0x40));
        image.setPixel(47, 47, qRgba(200, 150, 100, 0));
        QByteArray bmb = ConvertToBmb(image);
        QCOMPARE(bmb.left(3), QByteArray("\x0A\x14\x1E"));
        // The last pixel has alpha 0 and must still give 200, 150, 100.
        QCOMPARE(bmb.right(3), QByteArray("\xC8\x96\x64"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("alpha.bmp"));
        QVERIFY(image.save(path, "BMP"));
        bmb = ConvertToBmb(LoadBmbSheet(path));
        QCOMPARE(bmb.left(3), QByteArray("\x0A\x14\x1E"));
    }

    // Sheets of the usual BMP depths read back with their colours.
    void bmpVariants_data() {
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("24-bit") << QImage::Format_RGB888;
        QTest::newRow("8-bit palette") << QImage::Format_Indexed8;
        QTest::newRow("1-bit") << QImage::Format_Mono;
    }
    void bmpVariants() {
        QFETCH(QImage::Format, format);
        // Black and white survive conversion to each of the formats, even 1-bit, so one set of
        // expected bytes serves all rows.
        QImage image(96, 48, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setPixel(48, 0, qRgb(0, 0, 0)); // first pixel of tile 1
        image = image.convertToFormat(format);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.bmp"));
        QVERIFY(image.save(path, "BMP"));
        const QByteArray bmb = ConvertToBmb(LoadBmbSheet(path));
        QCOMPARE(bmb.size(), 2 * 6912);
        QCOMPARE(bmb.mid(0, 3), QByteArray("\xFF\xFF\xFF"));
        // The black pixel opens tile 1 and the white one after it shows that the pixel is not
        // smeared. The length is needed because the literal starts with zeros.
        QCOMPARE(bmb.mid(6912, 6), QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6));
    }

    // Run-length data that stops (or ends the bitmap) before every pixel is set would
    // leave the rest of the image as whatever the memory held.
    void runLengthMustSetEveryPixel_data() {
        QTest::addColumn<QByteArray>("runs");
        QTest::addColumn<bool>("whole");
        // The end-of-bitmap code. Its first byte is zero, hence the explicit length.
        const QByteArray end("\x00\x01", 2);
        QTest::newRow("every row, end of bitmap") << rleRows(48) + end << true;
        QTest::newRow("every row, no end mark") << rleRows(48) << true;
        // The end-of-bitmap code may follow the last pixel directly.
        QTest::newRow("last row without its end of line")
            << rleRows(47) + QByteArray("\x30\x07", 2) + end << true;
        // 00 30 announces 48 literal pixels. That count is even, so no padding byte is needed
        // before the end of line.
        QTest::newRow("rows in absolute runs")
            << (QByteArray("\x00\x30", 2) + QByteArray(48, '\x07') + QByteArray(2, '\0'))
                   .repeated(48)
            << true;
        QTest::newRow("10 of 48 rows") << rleRows(10) << false;
        QTest::newRow("end of bitmap after 10 rows") << rleRows(10) + end << false;
        // The first run sets 0x20 = 32 of 48 pixels, leaving 16 unset although every row has a
        // run.
        QTest::newRow("short row")
            << QByteArray("\x20\x07\x00\x00", 4) + rleRows(47) + end << false;
        // The delta moves 0 columns and 1 row on, so the second row is never set even though the
        // runs hold 48 full rows.
        QTest::newRow("delta skips pixels")
            << rleRows(1) + QByteArray("\x00\x02\x00\x01", 4) + rleRows(47) + end << false;
    }
    void runLengthMustSetEveryPixel() {
        QFETCH(QByteArray, runs);
        QFETCH(bool, whole);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.bmp"));
        writeFile(path, rle8Sheet(runs));
        if (whole) {
            // With the grey palette each pixel of value 7 becomes three bytes of 7.
            QCOMPARE(ConvertToBmb(LoadBmbSheet(path)), QByteArray(6912, '\x07'));
        } else {
            // The loader itself must refuse the file, before any conversion.
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, LoadBmbSheet(path));
        }
    }

    // Qt refuses a picture larger than it reads; the message says so instead of "Unable to
    // read image data". Qt counts at least 4 bytes a pixel against its limit, so 8-bit
    // pictures meet it at a quarter of their own size; a BMP may have a long side if its
    // pixels stay within 16384 x 16384. Run-length data keeps the files small.
    void tooLargeGivesItsSizeAndTheLimit_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("reason"); // empty: it is read
        const QString memory = QStringLiteral(
            "the picture is %1 x %2 pixels, %3 MiB counted at 4 bytes a pixel or more, above "
            "the limit of 128 MiB for one picture");
        QTest::newRow("more pixels than a BMP may have")
            << 30000 << 30000
            << "the picture is 30000 x 30000 pixels, more than the 16384 x 16384 that a BMP is "
               "read up to";
        // Past the pixel limit by one row. The picture is over the memory limit as well, and the
        // pixel limit is the one reported.
        QTest::newRow("one pixel row more than a BMP may have")
            << 16384 << 16385
            << "the picture is 16384 x 16385 pixels, more than the 16384 x 16384 that a BMP is "
               "read up to";
        QTest::newRow("a long side is read") << 30000 << 10 << QString();
        // 260,000,000 pixels are fewer than 16384 * 16384 = 268,435,456, so only the memory limit
        // applies.
        QTest::newRow("long side, more memory than a picture may take")
            << 20000 << 13000 << memory.arg(20000).arg(13000).arg(992);
        QTest::newRow("more memory than a picture may take")
            << 16000 << 16000 << memory.arg(16000).arg(16000).arg(977);
        // MiB are rounded up: 5793 * 5793 * 4 bytes are about 128.02 MiB and read as 129, so the
        // message never claims that 128 is above 128.
        QTest::newRow("a pixel row more than a picture may take")
            << 5793 << 5793 << memory.arg(5793).arg(5793).arg(129);
        // 5792 * 5792 * 4 = 134,189,056 bytes, just under the 134,217,728 of 128 MiB.
        QTest::newRow("within the memory a picture may take") << 5792 << 5792 << QString();
    }
    void tooLargeGivesItsSizeAndTheLimit() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, reason);
        QByteArray row;
        // A run length is one byte, so a row is split into runs of at most 255 pixels: 5793 takes
        // 22 full runs and one of 183.
        for (int left = width; left > 0; left -= 255)
            row += char(std::min(left, 255)) + QByteArray(1, '\x07');
        row += QByteArray(2, '\0');
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("huge.bmp"));
        writeFile(path, rle8Sheet(row.repeated(height), width, height));
        // The limit is shared by the whole process, so it is saved here and set back for the tests
        // that follow.
        const int defaultLimit = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(128);
        QString error;
        try {
            LoadBmbSheet(path);
        } catch (const std::runtime_error& e) {
            error = QString::fromUtf8(e.what());
        }
        // Restored before the comparison, because a failing QCOMPARE returns from the function at
        // once.
        QImageReader::setAllocationLimit(defaultLimit);
        // An empty reason means the file must load without an error; otherwise the text must match
        // in full, path included.
        QCOMPARE(error, reason.isEmpty() ? QString() : path + QStringLiteral(": ") + reason);
    }

    void unreadableFileGivesItsPathAndReason() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.bmp"));
        writeFile(path, "not a picture");
        try {
            LoadBmbSheet(path);
            QFAIL("no error");
        } catch (const std::runtime_error& e) {
            // The wording of the reason is left open: only the path, a colon and some text after
            // them are required.
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(path + QStringLiteral(": ")) &&
                         QString::fromUtf8(e.what()).size() > path.size() + 2,
                     e.what());
        }
    }

    void outputName_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("bmb");
        QTest::newRow("icones") << "/d/icones.bmp"
                                << "/d/icones.bmb";
        QTest::newRow("no extension") << "/d/icons"
                                      << "/d/icons.bmb";
        // A dot in a folder name does not start an extension; cutting at the last dot of the whole
        // path would give "/d.bmb".
        QTest::newRow("dot in the folder") << "/d.v2/icons"
                                           << "/d.v2/icons.bmb";
        // Only the last extension is replaced, and an upper-case one counts too.
        QTest::newRow("two dots") << "/d/a.b.BMP"
                                  << "/d/a.b.bmb";
    }
    void outputName() {
        QFETCH(QString, sheet);
        QFETCH(QString, bmb);
        QCOMPARE(BmbOutputPath(sheet), bmb);
    }
};

// Runs without a GUI application, which is enough because QImage and its reader need no window
// system.
QTEST_GUILESS_MAIN(TestBmb)
#include "test_bmb.moc"
