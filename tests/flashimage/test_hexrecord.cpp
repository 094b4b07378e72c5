/*
 * Runs DecodeHexRecord over single colon-led lines and checks its result along with the count,
 * address and data it writes through its arguments. The result is the record type, or 255 for a
 * line without a leading colon, 254 for a bad sum and 253 for a bad digit or a line too short. Qt
 * Test feeds the table's rows one by one to the function that shares its name, so column names and
 * types must match what that function fetches. A separate case builds the longest record by
 * computation.
 */
#include "flashimage/engine/hexrecord.h"

#include <QTest>
#include <array>

namespace {
// Preset in both outputs before each decode. No byte count reaches it and it differs from the -1
// some rows expect, so an output that was written shows.
constexpr int32_t kUntouched = 0x5A5A;
}

class TestHexRecord : public QObject {
    Q_OBJECT
private slots:
    void decode_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("byteCount");
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("data");

        const QByteArray sample = QByteArray::fromHex("214601360121470136007EFE09D21901");
        // With no data expected, the check past the data falls on buffer[0], so these rows also
        // prove that nothing was stored.
        const QByteArray none;
        // Errors found before the fields are read leave the outputs as they were.
        const int u = kUntouched;
        QTest::newRow("end of file") << QByteArray(":00000001FF") << 1 << 0 << 0 << none;
        QTest::newRow("data") << QByteArray(":10010000214601360121470136007EFE09D2190140") << 0
                              << 16 << 0x100 << sample;
        QTest::newRow("lower case") << QByteArray(":10010000214601360121470136007efe09d2190140")
                                    << 0 << 16 << 0x100 << sample;
        QTest::newRow("type 4") << QByteArray(":020000040800F2") << 4 << 2 << 0
                                << QByteArray("\x08\x00", 2);
        QTest::newRow("type 2") << QByteArray(":020000021000EC") << 2 << 2 << 0
                                << QByteArray("\x10\x00", 2);
        QTest::newRow("empty") << QByteArray() << 255 << u << u << none;
        QTest::newRow("leading blank") << QByteArray(" :00000001FF") << 255 << u << u << none;
        QTest::newRow("trailing blank") << QByteArray(":00000001FF ") << 253 << u << u << none;
        QTest::newRow("inner blank") << QByteArray(":0000 0001FF") << 253 << u << u << none;
        QTest::newRow("non-ascii") << QByteArray(":00000001F\xC3\xA9") << 253 << u << u << none;
        QTest::newRow("bad checksum") << QByteArray(":00000001FE") << 254 << u << u << none;
        QTest::newRow("bad digit before sum") << QByteArray(":0000000GFF") << 253 << u << u << none;
        QTest::newRow("trailing pair") << QByteArray(":00000001FF00") << 1 << 0 << 0 << none;
        QTest::newRow("trailing digit") << QByteArray(":00000001FF0") << 1 << 0 << 0 << none;
        QTest::newRow("trailing pair breaks sum")
            << QByteArray(":00000001FF01") << 254 << u << u << none;
        // A lone last digit enters the sum as its own value: 01 + FE + 1 = 0x100, which is 0 in
        // eight bits.
        QTest::newRow("odd final digit counts")
            << QByteArray(":00000001FE1") << 1 << 0 << 0 << none;
        QTest::newRow("surplus data not copied")
            << QByteArray(":010000001122CC") << 0 << 1 << 0 << QByteArray("\x11", 1);
        // One data byte is missing, so EE serves both as data and in the sum: 02 + 10 + EE =
        // 0x100.
        QTest::newRow("checksum taken as last byte")
            << QByteArray(":0200000010EE") << 0 << 2 << 0 << QByteArray("\x10\xEE", 2);
        // The sum holds here too (03 + 10 + ED = 0x100), so the shortage is found only after the
        // fields and the bytes present were stored.
        QTest::newRow("two bytes short")
            << QByteArray(":0300000010ED") << 253 << 3 << 0 << QByteArray("\x10\xED", 2);
        QTest::newRow("start code alone") << QByteArray(":") << 253 << -1 << -1 << none;
        QTest::newRow("no record type") << QByteArray(":0000") << 253 << 0 << 0 << none;
        QTest::newRow("one-digit address") << QByteArray(":000") << 253 << 0 << 0 << none;
        QTest::newRow("eight characters") << QByteArray(":0000000") << 0 << 0 << 0 << none;
        QTest::newRow("one-digit type") << QByteArray(":00FF001") << 1 << 0 << 0xFF00 << none;
        // The result alone can't tell this from an error; the sum is right and the outputs are
        // set.
        QTest::newRow("type FD reads as error value")
            << QByteArray(":000000FD03") << 253 << 0 << 0 << none;
        QTest::newRow("type 3") << QByteArray(":0000000300FD") << 3 << 0 << 0 << none;
    }
    void decode() {
        QFETCH(QByteArray, line);
        QFETCH(int, result);
        QFETCH(int, byteCount);
        QFETCH(int, address);
        QFETCH(QByteArray, data);

        // Must stay longer than any row's data, since the byte after the data is read below.
        std::array<uint8_t, kMaxRecordBytes> buffer;
        buffer.fill(0x5A);
        int32_t count = kUntouched;
        int32_t addr = kUntouched;
        QCOMPARE(int(DecodeHexRecord(std::string_view(line.constData(), size_t(line.size())), count,
                                     addr, buffer.data())),
                 result);
        QCOMPARE(count, byteCount);
        QCOMPARE(addr, address);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(buffer.data()), data.size()), data);
        // Nothing past the stated data is written.
        QCOMPARE(buffer[size_t(data.size())], uint8_t(0x5A));
    }

    // A full record of 255 bytes: a line of 521 characters.
    void largestRecord() {
        QByteArray body("\xFF\x12\x34\x00", 4);
        // 7 is odd, so the 255 values differ modulo 256 and a misplaced byte shows.
        for (int i = 0; i < 255; ++i)
            body += char(i * 7);
        uint8_t sum = 0;
        for (char c : body)
            sum = uint8_t(sum + uint8_t(c));
        // The sum is 0xCC here, so 0x34 is added to bring the total to 0 modulo 256.
        body += char(uint8_t(-sum));
        const QByteArray line = ':' + body.toHex();
        QCOMPARE(line.size(), 521);

        std::array<uint8_t, kMaxRecordBytes> buffer{};
        int32_t count = 0;
        int32_t address = 0;
        QCOMPARE(int(DecodeHexRecord(std::string_view(line.constData(), size_t(line.size())), count,
                                     address, buffer.data())),
                 0);
        QCOMPARE(count, 255);
        QCOMPARE(address, 0x1234);
        for (int i = 0; i < 255; ++i)
            QCOMPARE(buffer[size_t(i)], uint8_t(i * 7));
    }
};

QTEST_GUILESS_MAIN(TestHexRecord)
#include "test_hexrecord.moc"
