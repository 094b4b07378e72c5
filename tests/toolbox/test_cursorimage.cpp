/*
 * Checks how a 64 x 64 cursor image is cleared, stamped with patterns, written as a C header, and
 * saved to and loaded from a binary file. Expected files are put together by small helpers and
 * compared whole or at worked-out offsets. The two formats differ: the header runs row by row and
 * keeps two bits of a pixel, the binary runs column by column and keeps all 32. The tests share
 * one temporary folder, so a file written for one data row is overwritten by the next.
 */
#include "support/testfiles.h"
#include "toolbox/core/cursorimage.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <climits>
#include <functional>
#include <sys/stat.h>

// Registers the enum with Qt's meta-type system, through which addColumn() and QFETCH store and
// check values.
Q_DECLARE_METATYPE(CursorPattern)

namespace {

using Pixel = std::tuple<int, int, int32_t>; // x, y, value

// Every pixel holds 2 afterwards, the ground on which the header and pattern tests build their
// expected values.
CursorPixels cleared() {
    CursorPixels pixels;
    ClearCursor(pixels);
    return pixels;
}

// The header of a cleared image: every data line sixteen 0xAA items.
QByteArrayList clearedHeaderLines() {
    // 4096 pixels at four to a byte make 1024 bytes, 16 for each of the 64 lines. The cleared
    // value 2 is binary 10, and four of them give 10101010, which is 0xAA.
    QByteArrayList lines{"const unsigned char cursor[1024] = {"};
    for (int y = 0; y < 64; ++y)
        lines << QByteArray("0xAA,").repeated(16);
    lines << "};";
    return lines;
}

// join() puts breaks only between lines, so the last line gets its own.
QByteArray crlfJoined(const QByteArrayList& lines) {
    return lines.join("\r\n") + "\r\n";
}

QByteArray littleEndian(std::initializer_list<uint32_t> values) {
    QByteArray bytes;
    for (uint32_t v : values) {
        // Lowest byte first, the cast to char dropping the higher bits: 0x12345678 becomes 78 56
        // 34 12.
        for (int b = 0; b < 4; ++b)
            bytes.append(char(v >> (8 * b)));
    }
    return bytes;
}

} // namespace

class TestCursorImage : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // The folder belongs to the test object, so files stay until all tests have run.
    QString path(const char* name) const { return dir_.filePath(QLatin1String(name)); }

private slots:
    void clearedImageExport() {
        SaveCursorHeader(cleared(), path("cleared.h"));
        QCOMPARE(readFile(path("cleared.h")), crlfJoined(clearedHeaderLines()));
    }

    // One pixel changed on a cleared image changes one item of one data line.
    void exportPacking_data() {
        QTest::addColumn<QList<Pixel>>("pixels");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("item");
        QTest::addColumn<QByteArray>("text");
        // The leftmost of four pixels takes the highest two bits: 00 01 10 11 is 0x1B.
        QTest::newRow("0 1 2 3 at the start of a row")
            << QList<Pixel>{{0, 5, 0}, {1, 5, 1}, {2, 5, 2}, {3, 5, 3}} << 5 << 0
            << QByteArray("0x1B,");
        // 7 is binary 111 and keeps 11, so the byte is 11 10 10 10, or 0xEA.
        QTest::newRow("value 7 takes its two low bits")
            << QList<Pixel>{{0, 0, 7}} << 0 << 0 << QByteArray("0xEA,");
        // All bits of -1 are set, so the second pair becomes 11: 10 11 10 10 is 0xBA.
        QTest::newRow("negative value")
            << QList<Pixel>{{1, 0, -1}} << 0 << 0 << QByteArray("0xBA,");
        // INT_MIN has only its top bit set, so its low pair is 00: 10 10 00 10 is 0xA2.
        QTest::newRow("multiple of four is 0")
            << QList<Pixel>{{2, 0, INT_MIN}} << 0 << 0 << QByteArray("0xA2,");
        // x / 4 gives the item and x % 4 the pair within it, so x = 4 is the first pair of item 1:
        // 01 10 10 10 is 0x6A.
        QTest::newRow("x picks the item")
            << QList<Pixel>{{4, 0, 1}} << 0 << 1 << QByteArray("0x6A,");
        QTest::newRow("y picks the row")
            << QList<Pixel>{{0, 4, 1}} << 4 << 0 << QByteArray("0x6A,");
        // 63 / 4 is 15 with remainder 3, so the lowest pair of the last item becomes 00.
        QTest::newRow("last pixel") << QList<Pixel>{{63, 63, 0}} << 63 << 15 << QByteArray("0xA8,");
    }
    void exportPacking() {
        QFETCH(QList<Pixel>, pixels);
        QFETCH(int, row);
        QFETCH(int, item);
        QFETCH(QByteArray, text);
        CursorPixels image = cleared();
        for (const auto& [x, y, value] : pixels)
            SetCursorPixel(image, x, y, value);
        SaveCursorHeader(image, path("packed.h"));
        QByteArrayList expected = clearedHeaderLines();
        expected[1 + row].replace(item * 5, 5, text);
        QCOMPARE(readFile(path("packed.h")), crlfJoined(expected));
    }

    // The file holds the elements column by column, little-endian, and comes back whole.
    void binaryRoundTrip() {
        CursorPixels image = cleared();
        SetCursorPixel(image, 0, 0, INT_MIN);
        SetCursorPixel(image, 1, 2, 0x12345678);
        SetCursorPixel(image, 63, 0, -1);
        SetCursorPixel(image, 63, 63, INT_MAX);
        SetCursorPixel(image, 7, 9, 3);
        SaveCursorBinary(image, path("image.bin"));
        const QByteArray bytes = readFile(path("image.bin"));
        QCOMPARE(bytes.size(), 16384);
        // The second element is pixel (0, 1), not (1, 0), because y runs fastest; it still holds
        // the 2 of the cleared image.
        QCOMPARE(bytes.left(8), littleEndian({0x80000000u, 2}));
        // Pixel (x, y) is element x * 64 + y, here 66, which starts at byte 264.
        QCOMPARE(bytes.mid((1 * 64 + 2) * 4, 4), littleEndian({0x12345678u}));
        QCOMPARE(bytes.mid((63 * 64) * 4, 4), littleEndian({0xFFFFFFFFu}));
        QCOMPARE(bytes.right(4), littleEndian({0x7FFFFFFFu}));

        CursorPixels loaded;
        LoadCursorBinary(loaded, path("image.bin"));
        QVERIFY(loaded == image);
    }

    // The file's bytes go over the image's bytes from the start; the rest stays.
    void load_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<int32_t>>("firstElements"); // expected, the rest unchanged
        QTest::newRow("4 bytes set pixel (0, 0)")
            << QByteArray("\x01\x02\x03\x84", 4) << QList<int32_t>{int32_t(0x84030201u)};
        // The bytes FF EE replace the low bytes D4 C3 of the 0xA1B2C3D4 that load() puts into
        // every element, which leaves 0xA1B2EEFF.
        QTest::newRow("6 bytes: low half of the second element")
            << littleEndian({5}) + QByteArray("\xFF\xEE", 2)
            << QList<int32_t>{5, int32_t(0xA1B2EEFFu)};
        QTest::newRow("empty file") << QByteArray() << QList<int32_t>{};
        QList<int32_t> all;
        QByteArray whole;
        for (int i = 0; i < 4096; ++i) {
            // No two elements are equal, so one loaded into the wrong place is noticed.
            all << -i;
            whole += littleEndian({uint32_t(-i)});
        }
        QTest::newRow("bytes after the image are ignored")
            << whole + QByteArray(100, '\x7F') << all;
    }
    void load() {
        QFETCH(QByteArray, file);
        QFETCH(QList<int32_t>, firstElements);
        writeFile(path("load.bin"), file);
        CursorPixels image;
        // Four different bytes, so a partly overwritten element shows which of its bytes were
        // kept.
        image.elements.fill(int32_t(0xA1B2C3D4u));
        CursorPixels expected = image;
        std::copy(firstElements.begin(), firstElements.end(), expected.elements.begin());
        LoadCursorBinary(image, path("load.bin"));
        QVERIFY(image == expected);
    }

    void patterns_data() {
        QTest::addColumn<CursorPattern>("pattern");
        QTest::addColumn<std::function<bool(int, int)>>("covers");
        // A value streamed into a row must have exactly its column's type, so the lambda is
        // wrapped in std::function here. It copies a and b, which are gone once this helper
        // returns.
        const auto lines = [](int a, int b) {
            return std::function<bool(int, int)>(
                [=](int x, int y) { return x == a || x == b || y == a || y == b; });
        };
        // 31 and 32 are the two middle lines of 0 to 63. The lines of the next pattern mirror each
        // other as well: 63 - 21 = 42.
        QTest::newRow("+") << CursorPattern::Cross << lines(31, 32);
        QTest::newRow("#") << CursorPattern::Hash << lines(21, 42);
        QTest::newRow("X") << CursorPattern::Diagonals
                           << std::function<bool(int, int)>(
                                  [](int x, int y) { return x == y || x == 63 - y; });
    }
    void patterns() {
        QFETCH(CursorPattern, pattern);
        QFETCH(std::function<bool(int, int)>, covers);
        CursorPixels image = cleared();
        // The 0 is the value stamped; pixels outside the pattern have to keep their 2.
        StampCursorPattern(image, pattern, 0);
        for (int x = 0; x < 64; ++x) {
            for (int y = 0; y < 64; ++y)
                QCOMPARE(image.at(x, y), covers(x, y) ? 0 : 2);
        }
    }

    // Failures name the file and carry the system's reason; a failed load leaves the image
    // as it was, and a save over a folder leaves the folder.
    void failures_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("start"); // @ stands for the path
        QTest::addColumn<QString>("reason");
        QTest::newRow("load missing") << "load"
                                      << "missing.bin"
                                      << "@: "
                                      << "No such file";
        QTest::newRow("load folder") << "load"
                                     << "folder"
                                     << "@: "
                                     << "directory";
        // Refused, not waited on.
        QTest::newRow("load FIFO") << "load"
                                   << "fifo"
                                   << "@: "
                                   << "not a regular file";
        QTest::newRow("header into missing folder") << "header"
                                                    << "nowhere/c.h"
                                                    << "@: "
                                                    << "No such file";
        QTest::newRow("binary over a folder") << "binary"
                                              << "folder"
                                              << "@: "
                                              << "directory";
    }
    void failures() {
        QFETCH(QString, operation);
        QFETCH(QString, name);
        QFETCH(QString, start);
        QFETCH(QString, reason);
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("folder")));
        // mkfifo() fails when the name exists, and the folder is kept between data rows, so each
        // row removes the FIFO at its end. mkpath() accepts a folder that is already there.
        QVERIFY(mkfifo(QFile::encodeName(dir_.filePath(QStringLiteral("fifo"))), 0600) == 0);
        const QString target = dir_.filePath(name);
        CursorPixels image = cleared();
        // Makes the image differ from a cleared one, so a failed load that had cleared it would be
        // noticed.
        SetCursorPixel(image, 3, 4, 1);
        const CursorPixels before = image;
        try {
            if (operation == u"load")
                LoadCursorBinary(image, target);
            else if (operation == u"header")
                SaveCursorHeader(image, target);
            else
                SaveCursorBinary(image, target);
            QFAIL("no error");
        } catch (const std::exception& e) {
            const QString text = QString::fromUtf8(e.what());
            // With the path put in for @, the message has to open with the path, a colon and a
            // space; the reason only has to occur somewhere in it.
            QVERIFY2(text.startsWith(start.replace(u'@', target)) && text.contains(reason),
                     qPrintable(text));
        }
        QVERIFY(image == before);
        QVERIFY(QFileInfo(dir_.filePath(QStringLiteral("folder"))).isDir());
        QVERIFY(QFile::remove(dir_.filePath(QStringLiteral("fifo"))));
    }
};

QTEST_GUILESS_MAIN(TestCursorImage)
#include "test_cursorimage.moc"
