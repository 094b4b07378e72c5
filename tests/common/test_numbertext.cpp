/*
 * Pins down how numbers typed as text are read, how they are written in binary and how powers are
 * computed. Reading is tested through calls that take a fallback, so each bad text must give back
 * exactly that fallback; whole numbers are also parsed without one, where a bad text gives an
 * empty result. Decimals depend on a separator passed in by the caller, and a separate step can
 * swap a point or comma for it beforehand. The power function reports bases it cannot handle by
 * exceptions whose wording is checked too.
 */
#include "common/base/power.h"
#include "common/qtnumbertext.h"

#include <QTest>
#include <cmath>

class TestNumberText : public QObject {
    Q_OBJECT
private slots:
    // Blanks may lead but not trail, and a sign must touch its number. The value in a row marked
    // false is a filler that is not compared.
    void integers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("decimal") << "42" << true << 42;
        QTest::newRow("leading blanks") << "   42" << true << 42;
        QTest::newRow("plus") << "+7" << true << 7;
        QTest::newRow("minus") << "-7" << true << -7;
        QTest::newRow("blank after sign") << "- 7" << false << 0;
        QTest::newRow("trailing blank") << "42 " << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blanks only") << "   " << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("decimal point") << "1.5" << false << 0;
        QTest::newRow("int max") << "2147483647" << true << INT32_MAX;
        QTest::newRow("int min") << "-2147483648" << true << INT32_MIN;
        // One above the largest int is refused in decimal, though the same amount written in hex
        // is accepted below as a bit pattern.
        QTest::newRow("above max") << "2147483648" << false << 0;
        QTest::newRow("below min") << "-2147483649" << false << 0;
        QTest::newRow("huge") << "99999999999999999999" << false << 0;
        QTest::newRow("dollar hex") << "$FF" << true << 255;
        QTest::newRow("x hex") << "x1f" << true << 31;
        QTest::newRow("X hex") << "X1F" << true << 31;
        QTest::newRow("0x hex") << "0x3" << true << 3;
        QTest::newRow("0X hex") << "0X3" << true << 3;
        // Hex digits fill the 32 bits directly, so the top bit becomes the sign: 0x80000000 is the
        // smallest int and $FFFFFFFF is -1.
        QTest::newRow("hex two's complement") << "0x80000000" << true << INT32_MIN;
        QTest::newRow("hex all ones") << "$FFFFFFFF" << true << -1;
        // This needs a 33rd bit. The next row has nine digits as well and passes, so the limit is
        // on the value and not on the length.
        QTest::newRow("hex nine digits") << "0x100000000" << false << 0;
        QTest::newRow("hex leading zeros") << "0x000000001" << true << 1;
        // The sign stands before the prefix and negates the result: hex 10 is 16, giving -16.
        QTest::newRow("negative hex") << "-$10" << true << -16;
        QTest::newRow("prefix alone") << "0x" << false << 0;
        QTest::newRow("dollar alone") << "$" << false << 0;
        QTest::newRow("bad hex digit") << "$1G" << false << 0;
        QTest::newRow("zero") << "0" << true << 0;
        // U+FF11 is a digit one in Unicode, but only the ASCII digits count.
        QTest::newRow("full-width digit") << "\uFF11" << false << 0;
    }
    void integers() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        const auto parsed = ParseInt32(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(*parsed, value);
        // No row has -99 as its value, so getting it back can only mean that the fallback was
        // used.
        QCOMPARE(StrToIntDef(text, -99), valid ? value : -99);
    }

    void decimals_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<double>("expected"); // NaN: not a number
        // NaN is both the mark for a bad row and the fallback passed in, so a refused text comes
        // back as NaN.
        const double bad = std::nan("");
        QTest::newRow("point") << "12.5" << QChar(u'.') << 12.5;
        QTest::newRow("comma") << "41316,1" << QChar(u',') << 41316.1;
        QTest::newRow("wrong separator") << "12.5" << QChar(u',') << bad;
        // Thousands separators are not skipped: with a comma as the decimal separator, the point
        // makes the whole text invalid.
        QTest::newRow("group separator") << "1.000,5" << QChar(u',') << bad;
        QTest::newRow("negative") << "-20" << QChar(u'.') << -20.0;
        // Unlike whole numbers, decimals allow a trailing blank.
        QTest::newRow("blanks around") << " 3.5 " << QChar(u'.') << 3.5;
        QTest::newRow("exponent") << "1e3" << QChar(u'.') << 1000.0;
        QTest::newRow("leading separator") << ".5" << QChar(u'.') << 0.5;
        QTest::newRow("empty") << "" << QChar(u'.') << bad;
        QTest::newRow("sign only") << "-" << QChar(u'.') << bad;
        QTest::newRow("letters") << "abc" << QChar(u'.') << bad;
        // Beyond the range of a double, the fallback is returned and not infinity.
        QTest::newRow("overflow") << "1e999" << QChar(u'.') << bad;
    }
    void decimals() {
        QFETCH(QString, text);
        QFETCH(QChar, separator);
        QFETCH(double, expected);
        const double got = StrToFloatDef(text, separator, std::nan(""));
        // NaN is unequal even to itself, so it is recognised with isnan.
        if (std::isnan(expected))
            QVERIFY(std::isnan(got));
        else
            QCOMPARE(got, expected);
    }

    void normalize_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("point to comma") << "12.5" << QChar(u',') << "12,5";
        QTest::newRow("comma kept") << "41316,1" << QChar(u',') << "41316,1";
        // Just one character changes and the text is not checked as a number: "1.000,5" becomes
        // "1,000,5", with two commas.
        QTest::newRow("only first point") << "1.000,5" << QChar(u',') << "1,000,5";
        QTest::newRow("comma to point") << "41316,1" << QChar(u'.') << "41316.1";
        QTest::newRow("two points") << "1.5.6" << QChar(u'.') << "1.5.6";
        QTest::newRow("empty") << "" << QChar(u',') << "";
        QTest::newRow("integer") << "20" << QChar(u',') << "20";
    }
    void normalize() {
        QFETCH(QString, text);
        QFETCH(QChar, separator);
        QFETCH(QString, expected);
        QCOMPARE(NormalizeDecimalSeparator(text, separator), expected);
    }

    void intToBin_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("expected");
        QTest::newRow("5") << 5 << 5 << "00101";
        QTest::newRow("31") << 31 << 5 << "11111";
        QTest::newRow("0") << 0 << 5 << "00000";
        // A negative value gives all zeros, not its two's complement bits, which would be "11111".
        QTest::newRow("-1") << -1 << 5 << "00000";
        // 0xA5 is 165, that is 128 + 32 + 4 + 1.
        QTest::newRow("8 digits") << 0xA5 << 8 << "10100101";
    }
    void intToBin() {
        QFETCH(int, value);
        QFETCH(int, digits);
        QFETCH(QString, expected);
        QCOMPARE(IntToBin(value, digits), expected);
    }

    void raiseToPower() {
        // The tolerance is relative: eps is multiplied by the expected result, 8 or 2, so a result
        // need not be exact to the last bit.
        const long double eps = 8 * std::numeric_limits<long double>::epsilon();
        QVERIFY(std::fabs(RaiseToPower(2, 3) - 8) <= 8 * eps);
        QVERIFY(std::fabs(RaiseToPower(4, 0.5L) - 2) <= 2 * eps);
        // Caught by hand because the message matters as well as the type. Zero squared has a plain
        // answer, yet base 0 is refused whatever the exponent's sign suggests.
        try {
            RaiseToPower(0, 2);
            QFAIL("base 0 must fail");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("Floating point division by zero"));
        }
        try {
            // A whole exponent does not help either: -2 squared would be 4, but a negative base
            // fails with a message of its own.
            RaiseToPower(-2, 2);
            QFAIL("negative base must fail");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("Invalid floating point operation"));
        }
    }
};

QTEST_GUILESS_MAIN(TestNumberText)
#include "test_numbertext.moc"
