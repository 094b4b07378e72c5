/*
 * Checks both directions between typed quantities and exact decimals: reading text with a unit
 * into digits and a power of ten, and writing such a pair as plain decimal text. No floating point
 * takes part in the comparisons, so a value like 62.5 ns is held exactly. Input that cannot be
 * read gives an empty optional, not a zero.
 */
#include "toolbox/engine/quantitytext.h"

#include <QTest>

// Lets the test table hold this type in a column; it must stand before the first use of that
// column.
Q_DECLARE_METATYPE(std::optional<ExactDecimal>)

namespace {

std::optional<ExactDecimal> value(int64_t digits, int exponent) {
    return ExactDecimal{digits, exponent};
}

} // namespace

class TestQuantityText : public QObject {
    Q_OBJECT
private slots:
    // Frequencies in hertz, periods in seconds; a bare clock is Hz, a bare period ms.
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("period");
        QTest::addColumn<std::optional<ExactDecimal>>("expected");
        const std::optional<ExactDecimal> none;
        // The value is digits * 10^exponent with trailing zeros moved to the exponent: 8,000,000
        // becomes 8 and 6.
        QTest::newRow("bare clock") << "8000000" << false << value(8, 6);
        // 7.3728 is 73728 * 10^-4; MHz adds 6 to the exponent, leaving 2.
        QTest::newRow("crystal in MHz") << "7.3728MHz" << false << value(73728, 2);
        QTest::newRow("blanks around") << "  7.3728 MHz\t" << false << value(73728, 2);
        QTest::newRow("watch crystal") << "32.768 kHz" << false << value(32768, 0);
        QTest::newRow("decimal comma") << "7,3728 MHz" << false << value(73728, 2);
        QTest::newRow("leading point") << ".5 Hz" << false << value(5, -1);
        QTest::newRow("trailing point") << "16. MHz" << false << value(16, 6);
        QTest::newRow("zeros dropped") << "0016.000 MHz" << false << value(16, 6);
        // Zero has one form, exponent 0, whatever its unit or decimals.
        QTest::newRow("zero") << "0.000 kHz" << false << value(0, 0);
        QTest::newRow("negative") << "-8 MHz" << false << value(-8, 6);
        QTest::newRow("plus sign") << "+8 MHz" << false << value(8, 6);
        // The longest number accepted; the row with 16 digits below is refused.
        QTest::newRow("15 digits") << "123456789012345" << false << value(123456789012345, 0);
        // Without a unit this is 0.25 ms: 25 * 10^-2 * 10^-3. The next three rows write the same
        // period in microseconds.
        QTest::newRow("bare period") << "0.25" << true << value(25, -5);
        QTest::newRow("us") << "250us" << true << value(25, -5);
        QTest::newRow("micro sign") << "250 \u00B5s" << true << value(25, -5);
        QTest::newRow("Greek mu") << "250 \u03BCs" << true << value(25, -5);
        // 625 * 10^-1 * 10^-9 gives exponent -10.
        QTest::newRow("ns") << "62.5 ns" << true << value(625, -10);
        QTest::newRow("ms") << "10 ms" << true << value(1, -2);
        QTest::newRow("s") << "1.5 s" << true << value(15, -1);

        QTest::newRow("empty") << "" << false << none;
        QTest::newRow("blanks") << "   " << true << none;
        QTest::newRow("unit alone") << "MHz" << false << none;
        QTest::newRow("sign alone") << "- ms" << true << none;
        QTest::newRow("point alone") << "." << true << none;
        QTest::newRow("two points") << "7.37.28 MHz" << false << none;
        QTest::newRow("unknown unit") << "8 GHz" << false << none;
        QTest::newRow("period unit on a clock") << "8 ms" << false << none;
        QTest::newRow("clock unit on a period") << "1 kHz" << true << none;
        QTest::newRow("prefix case matters") << "8 mhz" << false << none;
        QTest::newRow("two units") << "1 ms s" << true << none;
        QTest::newRow("exponent") << "8e6" << false << none;
        QTest::newRow("hexadecimal") << "0x7A1200" << false << none;
        QTest::newRow("16 digits") << "1234567890123456" << false << none;
        // A comma is a decimal separator here, so two of them are refused just like two points.
        QTest::newRow("thousands") << "8,000,000" << false << none;
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(bool, period);
        QFETCH(std::optional<ExactDecimal>, expected);
        // The last argument is the power of ten for a number without a unit: -3 makes it
        // milliseconds, 0 hertz.
        const std::optional<ExactDecimal> read =
            period ? ParseQuantity(text.toStdString(), kPeriodUnits, -3)
                   : ParseQuantity(text.toStdString(), kFrequencyUnits, 0);
        // Must come first: a mismatch ends the test here, so expected is never dereferenced while
        // empty.
        QCOMPARE(read.has_value(), expected.has_value());
        if (read)
            QCOMPARE(*read, *expected);
    }

    void text_data() {
        QTest::addColumn<qint64>("digits");
        QTest::addColumn<int>("exponent");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << qint64(7372800) << 0 << "7372800";
        QTest::newRow("zeros appended") << qint64(8) << 6 << "8000000";
        QTest::newRow("fraction") << qint64(25) << -2 << "0.25";
        // 25 * 10^-5 needs three zeros between the point and the digits.
        QTest::newRow("leading zeros") << qint64(25) << -5 << "0.00025";
        QTest::newRow("point inside") << qint64(73728) << -4 << "7.3728";
        QTest::newRow("needless zeros") << qint64(1500) << -3 << "1.5";
        // 1000 * 10^-3 is 1: once the zeros after the point are dropped, the point goes too.
        QTest::newRow("whole after all") << qint64(1000) << -3 << "1";
        QTest::newRow("negative") << qint64(-25) << -1 << "-2.5";
        // The exponent adds no zeros to a zero.
        QTest::newRow("zero") << qint64(0) << 3 << "0";
    }
    void text() {
        QFETCH(qint64, digits);
        QFETCH(int, exponent);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(ExactDecimalText({digits, exponent})), text);
    }

    void textTakesTheSeparator() {
        QCOMPARE(ExactDecimalText({73728, -4}, ','), std::string("7,3728"));
    }
};

QTEST_GUILESS_MAIN(TestQuantityText)
#include "test_quantitytext.moc"
