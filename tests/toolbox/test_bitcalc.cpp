/*
 * Checks the two calculations behind the bit panel without opening a window. ComputeBitViews turns
 * one 32-bit value into fifteen texts, which are joined into one string so that a row can state
 * them all at once. ByteFromInput goes the other way and reads typed text into a single byte.
 */
#include "toolbox/core/bitcalc.h"

#include <QTest>

namespace {

// The fifteen texts in the order the panel writes them, joined for one comparison.
QString inWritingOrder(const BitViews& v) {
    // Each word comes right after the upper of its two bytes, and the double word comes last.
    return QStringList{v.lowNibble[0],  v.highNibble[0], v.byte[0],      v.lowNibble[1],
                       v.highNibble[1], v.byte[1],       v.word[0],      v.lowNibble[2],
                       v.highNibble[2], v.byte[2],       v.lowNibble[3], v.highNibble[3],
                       v.byte[3],       v.word[1],       v.doubleWord}
        .join(u'|');
}

} // namespace

class TestBitCalc : public QObject {
    Q_OBJECT
private slots:
    void views_data() {
        QTest::addColumn<uint>("value");
        QTest::addColumn<QString>("texts");
        QTest::newRow("zero") << 0u
                              << "0|0|0x00 (0)|0|0|0x00 (0)|0x0000 (0)|0|0|0x00 (0)|0|0|0x00 (0)|"
                                 "0x0000 (0)|0x00000000 (0)";
        QTest::newRow("bit 0") << 1u
                               << "1|0|0x01 (1)|0|0|0x00 (0)|0x0001 (1)|0|0|0x00 (0)|0|0|0x00 (0)|"
                                  "0x0000 (0)|0x00000001 (1)";
        // Byte 0 is the lowest: 0x78 gives low nibble 8 and high nibble 7, and word 0 is 0x5678.
        // As the nibbles all differ, a mixed-up position shows.
        QTest::newRow("every byte differs")
            << 0x12345678u
            << "8|7|0x78 (120)|6|5|0x56 (86)|0x5678 (22136)|4|3|0x34 (52)|2|1|0x12 (18)|"
               "0x1234 (4660)|0x12345678 (305419896)";
        QTest::newRow("byte 1 A5") << 0xA500u
                                   << "0|0|0x00 (0)|5|A|0xA5 (165)|0xA500 (42240)|0|0|0x00 (0)|0|"
                                      "0|0x00 (0)|0x0000 (0)|0x0000A500 (42240)";
        // Only the double word is signed in decimal: 0xFFFF stays 65535 while 0xFFFFFFFF reads -1.
        QTest::newRow("all bits: signed double word")
            << 0xFFFFFFFFu
            << "F|F|0xFF (255)|F|F|0xFF (255)|0xFFFF (65535)|F|F|0xFF (255)|F|F|0xFF (255)|"
               "0xFFFF (65535)|0xFFFFFFFF (-1)";
        QTest::newRow("bit 31 alone")
            << 0x80000000u
            << "0|0|0x00 (0)|0|0|0x00 (0)|0x0000 (0)|0|0|0x00 (0)|0|8|0x80 (128)|"
               "0x8000 (32768)|0x80000000 (-2147483648)";
        QTest::newRow("largest positive")
            << 0x7FFFFFFFu
            << "F|F|0xFF (255)|F|F|0xFF (255)|0xFFFF (65535)|F|F|0xFF (255)|F|7|0x7F (127)|"
               "0x7FFF (32767)|0x7FFFFFFF (2147483647)";
    }
    void views() {
        QFETCH(uint, value);
        QFETCH(QString, texts);
        QCOMPARE(inWritingOrder(ComputeBitViews(value)), texts);
    }

    // Integer text, 0 when unreadable, then only the low eight bits.
    void byteInput_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("byte");
        QTest::newRow("decimal") << "165" << 0xA5;
        QTest::newRow("dollar hex") << "$A5" << 0xA5;
        QTest::newRow("lower-case hex") << "0xa5" << 0xA5;
        QTest::newRow("x hex") << "X7f" << 0x7F;
        QTest::newRow("leading zero") << "012" << 12;
        QTest::newRow("leading blanks") << "  12" << 12;
        QTest::newRow("256 clears") << "256" << 0;
        // 300 is 0x12C, and the low eight bits are 0x2C.
        QTest::newRow("300 keeps its low bits") << "300" << 0x2C;
        QTest::newRow("-1 sets all") << "-1" << 0xFF;
        // -0x5B is -91, whose low eight bits are 256 - 91 = 165, or 0xA5.
        QTest::newRow("negative hex") << "-$5B" << 0xA5;
        // Eight hex digits may fill all 32 bits, sign bit included.
        QTest::newRow("eight hex digits") << "$FFFFFF80" << 0x80;
        // More than 32 bits counts as unreadable, so the result is 0 and not the low byte A5.
        QTest::newRow("nine hex digits") << "$1000000A5" << 0;
        QTest::newRow("nine digits, one a leading zero") << "$0000000A5" << 0xA5;
        // Decimal text above the signed 32-bit range is unreadable too; its low bits would have
        // given 0xFF.
        QTest::newRow("beyond 32 bits") << "4294967295" << 0;
        QTest::newRow("prefix alone") << "0x" << 0;
        QTest::newRow("letters") << "abc" << 0;
        // Blanks are skipped in front of the number but not accepted after it.
        QTest::newRow("trailing blank") << "12 " << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void byteInput() {
        QFETCH(QString, text);
        QFETCH(int, byte);
        // Both sides are compared as int, so a failure prints numbers.
        QCOMPARE(int(ByteFromInput(text)), byte);
    }
};

QTEST_GUILESS_MAIN(TestBitCalc)
#include "test_bitcalc.moc"
