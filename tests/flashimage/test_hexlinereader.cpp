/*
 * Tests HexLineReader, which splits bytes into lines and shortens very long ones. In each case a
 * QBuffer feeds a QtByteSource, which feeds the reader, so the buffer has to be open before the
 * first next() and has to outlive both. Rows come from the _data functions, which Qt Test runs
 * before the test of the same name. Short texts are checked against the lines written in the row;
 * overlong ones are checked by decoding both the shortened and the whole line.
 */
#include "common/qtbytes.h"
#include "flashimage/engine/hexlinereader.h"
#include "flashimage/engine/hexrecord.h"
#include "support/hextext.h"

#include <QBuffer>
#include <QTest>

using Lines = QList<QByteArray>;

class TestHexLineReader : public QObject {
    Q_OBJECT
private slots:
    // Every case runs with tiny blocks too, so each terminator and the byte order mark
    // also fall across block boundaries.
    void split_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Lines>("lines");
        QTest::newRow("empty") << QByteArray() << Lines{};
        QTest::newRow("no final terminator") << QByteArray("ab\r\ncd") << Lines{"ab", "cd"};
        QTest::newRow("final terminator opens no line")
            << QByteArray("ab\r\ncd\r\n") << Lines{"ab", "cd"};
        QTest::newRow("mixed terminators")
            << QByteArray("a\rbb\nccc\r\n\r\nd") << Lines{"a", "bb", "ccc", "", "d"};
        QTest::newRow("lone terminator") << QByteArray("\r\n") << Lines{""};
        QTest::newRow("LF CR is two") << QByteArray("a\n\rb") << Lines{"a", "", "b"};
        QTest::newRow("blank last line") << QByteArray("a\n\n") << Lines{"a", ""};
        QTest::newRow("CR at the end") << QByteArray("abc\r") << Lines{"abc"};
        QTest::newRow("byte order mark")
            << QByteArray("\xEF\xBB\xBF:00\r\n:01") << Lines{":00", ":01"};
        QTest::newRow("byte order mark alone") << QByteArray("\xEF\xBB\xBF") << Lines{};
        QTest::newRow("mark later is text")
            << QByteArray("a\n\xEF\xBB\xBF") << Lines{"a", "\xEF\xBB\xBF"};
        // The runs before the terminators are 16, 10, 8 and 15 characters long, so each terminator
        // lies at a different offset. The closing LF CR ends the fourth line and then an empty
        // fifth one, since only CR LF counts as a pair.
        QTest::newRow("terminators at every place of a word")
            << QByteArray("0123456789abcdef\r0123456789\n01234567\r\n012345678901234\n\r")
            << Lines{"0123456789abcdef", "0123456789", "01234567", "012345678901234", ""};
        QTest::newRow("partial mark is text") << QByteArray("\xEF\xBB") << Lines{"\xEF\xBB"};
    }
    void split() {
        QFETCH(QByteArray, text);
        QFETCH(Lines, lines);
        // Size 1 splits each CR LF and the three-byte mark, while 1 << 20 holds a row's whole text
        // in one block. The lines must come out the same for each size.
        for (qsizetype blockSize : {1, 2, 3, 4, 5, 7, 1 << 20}) {
            QBuffer buffer(&text);
            QVERIFY(buffer.open(QIODevice::ReadOnly));
            QtByteSource source(buffer);
            HexLineReader reader(source, blockSize);
            Lines got;
            std::string_view line;
            // The view is copied at once, so got keeps the text whatever the next call does to the
            // reader's storage.
            while (reader.next(line))
                got << QByteArray(line.data(), qsizetype(line.size()));
            QCOMPARE(got, lines);
            // The count covers the input, not the lines: for "\r\n" it is 2 although the one line
            // is empty.
            QCOMPARE(reader.bytesRead(), uint64_t(text.size()));
            QVERIFY(!reader.next(line)); // stays at the end
        }
    }

    // Reading is lazy: lines after the one the caller stops at are never asked for.
    void readsOnlyWhatIsAsked() {
        QByteArray text = "first\n" + QByteArray(3000, 'x');
        QBuffer buffer(&text);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QtByteSource source(buffer);
        HexLineReader reader(source, 1024);
        std::string_view line;
        QVERIFY(reader.next(line));
        QCOMPARE(line, std::string_view("first"));
        // The text has 6 + 3000 = 3006 bytes and "first" ends inside the first block, so a total
        // of 1024 proves that just one block was fetched.
        QCOMPARE(reader.bytesRead(), uint64_t(1024));
    }

    // A line that spans blocks is kept in bounded memory, yet decodes as the whole
    // line: every pair to its end still counts in the checksum.
    void overlongLineDecodesAlike_data() {
        QTest::addColumn<QByteArray>("line");
        const QByteArray eof = ":00000001FF";
        const QByteArray zeros = QByteArray(4000, '0');
        // With 255 data bytes the line has 1 + 2 * (255 + 5) = 521 characters, so more of it
        // matters to the decoder than in the short rows.
        const QByteArray record = HexRecordLine(0, 0x100, QByteArray(255, '\x5A'));
        QTest::newRow("zero pairs after the record") << eof + zeros;
        QTest::newRow("and a final digit") << eof + zeros + "0";
        QTest::newRow("pairs that break the sum") << eof + zeros + "01" + zeros;
        QTest::newRow("final digit breaks the sum") << eof + zeros + "7";
        // F0 + 0F + 01 = 0x100, which leaves the low byte of the sum as it was; the lone 01 two
        // rows up raises it by one.
        QTest::newRow("pairs that keep the sum") << eof + zeros + "F00F01" + zeros;
        QTest::newRow("non-digit far away") << eof + zeros + "x" + zeros;
        QTest::newRow("longest record, then zeros") << record + zeros;
        QTest::newRow("no start code") << "0" + eof + zeros;
    }
    void overlongLineDecodesAlike() {
        QFETCH(QByteArray, line);
        const std::string_view whole(line.data(), size_t(line.size()));
        uint8_t expectedData[kMaxRecordBytes];
        int32_t expectedCount = -1;
        int32_t expectedAddress = -1;
        // Decoding the untouched line gives the reference, so the rows need no expected result of
        // their own.
        const uint8_t expected =
            DecodeHexRecord(whole, expectedCount, expectedAddress, expectedData);
        // The long line is ended once by the end of input and once by CR LF. The short line in
        // front makes it begin 12 bytes into a 64-byte block.
        for (const bool last : {false, true}) {
            QByteArray text = ":00000001FF\n" + line + (last ? "" : "\r\n:0000\r\n");
            QBuffer buffer(&text);
            QVERIFY(buffer.open(QIODevice::ReadOnly));
            QtByteSource source(buffer);
            HexLineReader reader(source, 64);
            std::string_view got;
            QVERIFY(reader.next(got));
            QVERIFY(reader.next(got));
            QVERIFY(got.size() <= HexLineReader::kMaxKept + 2);
            uint8_t data[kMaxRecordBytes];
            int32_t count = -1;
            int32_t address = -1;
            QCOMPARE(DecodeHexRecord(got, count, address, data), expected);
            // For results from hrBadContent on, only the result code is compared, not the outputs.
            if (expected < hrBadContent) {
                QCOMPARE(count, expectedCount);
                QCOMPARE(address, expectedAddress);
                QVERIFY(std::equal(data, data + count, expectedData));
            }
            if (!last) { // the next line starts afresh
                QVERIFY(reader.next(got));
                QCOMPARE(got, std::string_view(":0000"));
            }
            QVERIFY(!reader.next(got));
        }
    }

    void readErrorThrows() {
        QBuffer closed; // reading a device that is not open fails
        QtByteSource source(closed);
        HexLineReader reader(source);
        std::string_view line;
        // The failure has to surface from next() as an exception; a plain false would look like
        // the end of the text.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, reader.next(line));
    }
};

QTEST_GUILESS_MAIN(TestHexLineReader)
#include "test_hexlinereader.moc"
