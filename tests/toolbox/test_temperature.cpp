/*
 * Checks ConvertTemperature as a plain function from text to text, with no window involved. A row
 * gives the source scale, the typed text, the number of decimals and the decimal separator, and
 * convert() compares the pair of strings that comes back. The pair holds the other two scales in
 * the order Celsius, Fahrenheit, Kelvin with the source left out. The rows pin down rounding, the
 * separator, and what becomes of text that is no number.
 */
#include "toolbox/core/temperature.h"

#include <QTest>

// QTest keeps row values as metatypes, so both enums are declared as such before they serve as
// column types.
Q_DECLARE_METATYPE(TemperatureScale)
Q_DECLARE_METATYPE(TemperatureDecimals)

class TestTemperature : public QObject {
    Q_OBJECT
private slots:
    void convert_data() {
        QTest::addColumn<TemperatureScale>("source");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TemperatureDecimals>("decimals");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        const auto C = TemperatureScale::Celsius;
        const auto F = TemperatureScale::Fahrenheit;
        const auto K = TemperatureScale::Kelvin;
        const auto one = TemperatureDecimals::One;
        const auto two = TemperatureDecimals::Two;
        // Typed as QChar because a streamed value must have its column's type; a bare u'.' is a
        // char16_t.
        const QChar point = u'.';
        const QChar comma = u',';
        QTest::newRow("0 C") << C << "0" << one << point << "32.0"
                             << "273.2";
        QTest::newRow("100 C") << C << "100" << one << point << "212.0"
                               << "373.2";
        QTest::newRow("100 C, two") << C << "100" << two << point << "212.00"
                                    << "373.15";
        QTest::newRow("-40 C") << C << "-40" << one << point << "-40.0"
                               << "233.2";
        // 32 + 0.25 * 1.8 = 32.45, a tie at one decimal that has to become 32.5.
        QTest::newRow("0.25 C: half rounds up") << C << "0.25" << one << point << "32.5"
                                                << "273.4";
        QTest::newRow("0.25 C, two") << C << "0.25" << two << point << "32.45"
                                     << "273.40";
        QTest::newRow("-273.15 C: no minus zero") << C << "-273.15" << one << point << "-459.7"
                                                  << "0.0";
        QTest::newRow("-273.15 C, two") << C << "-273.15" << two << point << "-459.67"
                                        << "0.00";
        QTest::newRow("-0.01 C rounds to zero") << C << "-0.01" << one << point << "32.0"
                                                << "273.1";
        QTest::newRow("100 F") << F << "100" << one << point << "37.8"
                               << "310.9";
        QTest::newRow("100 F, two") << F << "100" << two << point << "37.78"
                                    << "310.93";
        // (31.99 - 32) / 1.8 is about -0.006, so the sign has to go once the digits round to zero.
        QTest::newRow("31.99 F: Celsius rounds to zero") << F << "31.99" << one << point << "0.0"
                                                         << "273.1";
        // Ties go away from zero: -273.15 becomes -273.2, not -273.1.
        QTest::newRow("0 K") << K << "0" << one << point << "-273.2"
                             << "-459.7";
        QTest::newRow("0 K, two") << K << "0" << two << point << "-273.15"
                                  << "-459.67";
        QTest::newRow("300 K") << K << "300" << one << point << "26.9"
                               << "80.3";
        QTest::newRow("300 K, two") << K << "300" << two << point << "26.85"
                                    << "80.33";
        QTest::newRow("comma 1,5 C") << C << "1,5" << one << comma << "34,7"
                                     << "274,7";
        QTest::newRow("comma 100 F, two") << F << "100" << two << comma << "37,78"
                                          << "310,93";
        // Only the given separator counts. With a comma expected, "1.5" is no number and converts
        // as 0 rather than as 1.5 or 15.
        QTest::newRow("point under a comma locale") << C << "1.5" << one << comma << "32,0"
                                                    << "273,2";
        QTest::newRow("letters") << C << "abc" << one << point << "32.0"
                                 << "273.2";
        // Empty text counts as 0 in the source scale, here 0 K, so the result equals that of the
        // "0 K" row.
        QTest::newRow("empty Kelvin") << K << "" << one << point << "-273.2"
                                      << "-459.7";
        QTest::newRow("second separator") << C << "1.5.6" << one << point << "32.0"
                                          << "273.2";
        QTest::newRow("exponent") << C << "1e2" << one << point << "212.0"
                                  << "373.2";
    }
    void convert() {
        QFETCH(TemperatureScale, source);
        QFETCH(QString, text);
        QFETCH(TemperatureDecimals, decimals);
        QFETCH(QChar, separator);
        QFETCH(QString, first);
        QFETCH(QString, second);
        const auto [a, b] = ConvertTemperature(source, text, decimals, separator);
        QCOMPARE(a, first);
        QCOMPARE(b, second);
    }
};

QTEST_GUILESS_MAIN(TestTemperature)
#include "test_temperature.moc"
