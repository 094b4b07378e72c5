/*
 * Checks the arithmetic behind a thermistor calculator: three pairs of temperature and resistance
 * are solved into the constants of 1/T = A + B ln R + C ln^3 R, which then turn a resistance into
 * kelvin. The datasheet points run through most of this, from solving to converting back, so an
 * error in the solver shows in several tests at once. Input without a finite result must end in an
 * exception whose text is compared whole. The remaining tests cover the Beta value, the check that
 * a fit does not turn back on itself, and the number text shown to the user.
 */
#include "common/format.h"
#include "common/qtnumbertext.h"
#include "toolbox/engine/steinhartsolver.h"

#include <QTest>
#include <cmath>

// QFETCH moves column values through QVariant, so a type used as a test column has to be known to
// Qt's meta-type system.
Q_DECLARE_METATYPE(CalibrationPoints)
Q_DECLARE_METATYPE(SteinhartHartConstants)

namespace {

// The datasheet points the calculator starts with.
constexpr CalibrationPoints kDatasheet = {{{-20, 1103073}, {12.5, 183079}, {45, 41316.1}}};

// The tolerance scales with the expected value: 1e-5 of 8.33778e-4 allows a difference of about
// 8.3e-9. An expected value of 0 would accept nothing but 0, and NaN never passes.
bool near(double actual, double expected, double relative) {
    return std::fabs(actual - expected) <= std::fabs(expected) * relative;
}

} // namespace

class TestSteinhart : public QObject {
    Q_OBJECT

private slots:
    void datasheetConstants() {
        const SteinhartHartConstants c = SolveSteinhartHart(kDatasheet);
        // The numbers are checked first with some tolerance, and printed with 17 digits on
        // failure, so that a wrong solution can be told from a mere formatting difference in the
        // texts below.
        QVERIFY2(near(c.A, 8.33778e-4, 1e-5), qPrintable(QString::number(c.A, 'g', 17)));
        QVERIFY2(near(c.B, 2.07865e-4, 1e-5), qPrintable(QString::number(c.B, 'g', 17)));
        QVERIFY2(near(c.C, 8.32737e-8, 1e-5), qPrintable(QString::number(c.C, 'g', 17)));
        QVERIFY(c.calculated());
        // The boxes, to the last digit: C needs the exponent form, A and B stay plain.
        QCOMPARE(GeneralText(c.A, u'.'), QStringLiteral("0.000833777969165095"));
        // To 15 significant digits B ends in ...7180; the trailing zero is dropped, which leaves
        // 14 digits.
        QCOMPARE(GeneralText(c.B, u'.'), QStringLiteral("0.00020786481370718"));
        QCOMPARE(GeneralText(c.C, u'.'), QStringLiteral("8.32737350948285E-8"));
    }

    // Testing the datasheet's own constants gives its temperatures back.
    void kelvinOfDatasheetConstants_data() {
        QTest::addColumn<double>("ohms");
        QTest::addColumn<QString>("kelvin");
        QTest::addColumn<QString>("celsius");
        // The texts are padded on the left to ten characters, so the four or five leading spaces
        // are part of what is compared.
        QTest::newRow("100 kohm") << 100000.0 << "    298.15"
                                  << "     25.00";
        QTest::newRow("first point") << 1103073.0 << "    253.15"
                                     << "    -20.00";
        QTest::newRow("last point") << 41316.1 << "    318.15"
                                    << "     45.00";
    }
    void kelvinOfDatasheetConstants() {
        QFETCH(double, ohms);
        QFETCH(QString, kelvin);
        QFETCH(QString, celsius);
        // Solving and converting back are tested together: at 100000 ohms the curve gives 298.15
        // K, and 298.15 - 273.15 is 25.00 degrees.
        const double k = SteinhartHartKelvin(SolveSteinhartHart(kDatasheet), ohms);
        QCOMPARE(Format(u"%10.2f", {k}), kelvin);
        QCOMPARE(Format(u"%10.2f", {KelvinToCelsius(k)}), celsius);
    }

    // A flat curve: the constants count as not calculated.
    void equalTemperatures() {
        // With 1/T the same at the three points, nothing depends on R: B and C vanish and A is
        // 1/298.15.
        const SteinhartHartConstants c =
            SolveSteinhartHart({{{25, 10000}, {25, 5000}, {25, 2000}}});
        // QCOMPARE allows doubles a small relative difference, but against 0 that leaves no room,
        // so B and C must be exactly zero.
        QCOMPARE(c.B, 0.0);
        QCOMPARE(c.C, 0.0);
        QCOMPARE(c.A, 1 / 298.15);
        QCOMPARE(GeneralText(c.B, u'.'), QStringLiteral("0"));
        QCOMPARE(GeneralText(c.C, u'.'), QStringLiteral("0"));
        // A is not zero here, so a filled A alone must not make the constants count as calculated.
        QVERIFY(!c.calculated());
    }

    void solveFailures_data() {
        QTest::addColumn<CalibrationPoints>("points");
        QTest::addColumn<QString>("error");
        const QString byZero = QStringLiteral("Floating point division by zero");
        const QString invalid = QStringLiteral("Invalid floating point operation");
        // Equal resistances have equal logarithms, so a difference used as a divisor is 0 while
        // the temperatures still differ: a nonzero number over zero.
        QTest::newRow("R1 = R2") << CalibrationPoints{{{-20, 5000}, {10, 5000}, {45, 400}}}
                                 << byZero;
        QTest::newRow("R2 = R3") << CalibrationPoints{{{-20, 5000}, {10, 900}, {45, 900}}}
                                 << byZero;
        QTest::newRow("R1 = R3") << CalibrationPoints{{{-20, 900}, {10, 5000}, {45, 900}}}
                                 << byZero;
        // Here the temperature differences are 0 too, and 0/0 is an invalid operation rather than
        // a division by zero.
        QTest::newRow("all equal")
            << CalibrationPoints{{{25, 900}, {25, 900}, {25, 900}}} << invalid;
        // ln 1 is 0, and a point with that logarithm is refused even though the three resistances
        // differ.
        QTest::newRow("R1 of 1 ohm")
            << CalibrationPoints{{{-20, 1}, {10, 5000}, {45, 900}}} << byZero;
        QTest::newRow("R2 below 1 ohm")
            << CalibrationPoints{{{-20, 90000}, {10, 0.5}, {45, 900}}} << invalid;
        // The logarithms are about 4.61, 2.30 and -20.72, which add up to -13.82.
        QTest::newRow("log sum negative")
            << CalibrationPoints{{{-20, 100}, {10, 10}, {45, 1e-9}}} << invalid;
        // The logarithm has a pole at 0, reported as a division by zero, while for a negative
        // number it is undefined, reported as an invalid operation in the next row.
        QTest::newRow("R3 zero") << CalibrationPoints{{{-20, 100}, {10, 10}, {45, 0}}} << byZero;
        QTest::newRow("R3 negative")
            << CalibrationPoints{{{-20, 100}, {10, 10}, {45, -5}}} << invalid;
    }
    void solveFailures() {
        QFETCH(CalibrationPoints, points);
        QFETCH(QString, error);
        try {
            const SteinhartHartConstants c = SolveSteinhartHart(points);
            // Reached when the solver returns instead of throwing; the A it found goes into the
            // failure text.
            QFAIL(qPrintable(QStringLiteral("no error, A = %1").arg(c.A)));
        } catch (const std::exception& e) {
            QCOMPARE(QString::fromUtf8(e.what()), error);
        }
    }

    void kelvinFailures_data() {
        QTest::addColumn<double>("ohms");
        QTest::addColumn<QString>("error");
        // The constants are good here, so the failure comes from the resistance alone: ln 1 is 0,
        // and below 1 ohm the logarithm is negative.
        QTest::newRow("1 ohm") << 1.0 << "Floating point division by zero";
        QTest::newRow("below 1 ohm") << 0.5 << "Invalid floating point operation";
        QTest::newRow("zero") << 0.0 << "Floating point division by zero";
        QTest::newRow("negative") << -2.0 << "Invalid floating point operation";
    }
    void kelvinFailures() {
        QFETCH(double, ohms);
        QFETCH(QString, error);
        const SteinhartHartConstants c = SolveSteinhartHart(kDatasheet);
        try {
            const double k = SteinhartHartKelvin(c, ohms);
            QFAIL(qPrintable(QStringLiteral("no error, %1 K").arg(k)));
        } catch (const std::exception& e) {
            QCOMPARE(QString::fromUtf8(e.what()), error);
        }
    }

    void beta_data() {
        QTest::addColumn<CalibrationPoints>("points");
        QTest::addColumn<double>("beta"); // NaN: none
        // Beta is ln(R1/R3) / (1/T1 - 1/T3) in kelvin: 3.2846 / 0.00080706 is about 4069.9. The
        // middle point has no part in it.
        QTest::newRow("datasheet") << kDatasheet << 4069.859162128242;
        // 10 k at 25 degrees, B25/85 = 3977 as datasheets give it.
        QTest::newRow("B25/85") << CalibrationPoints{{{25, 10000}, {50, 3588}, {85, 1070.3}}}
                                << 3977.0;
        // Equal end temperatures make the divisor 0, so an empty optional is expected, not an
        // exception.
        QTest::newRow("T1 = T3") << CalibrationPoints{{{25, 10000}, {50, 3588}, {25, 1070.3}}}
                                 << qQNaN();
    }
    void beta() {
        QFETCH(CalibrationPoints, points);
        QFETCH(double, beta);
        const std::optional<double> b = BetaValue(points);
        // NaN is unequal even to itself, so the marker for "no value" must be found with isnan
        // before any comparison.
        if (std::isnan(beta)) {
            QVERIFY(!b);
            return;
        }
        QVERIFY(b);
        // A relative 1e-4 is about 0.4 K at a Beta of 4070.
        QVERIFY2(near(*b, beta, 1e-4), qPrintable(QString::number(*b, 'g', 17)));
    }

    void monotonic_data() {
        QTest::addColumn<SteinhartHartConstants>("constants");
        QTest::addColumn<CalibrationPoints>("points");
        QTest::addColumn<bool>("monotonic");
        QTest::newRow("datasheet") << SolveSteinhartHart(kDatasheet) << kDatasheet << true;
        // An R2 well above the datasheet's 183079 makes the fitted slope negative at the R3 end
        // and positive at the R1 end.
        const CalibrationPoints bent = {{{-20, 1103073}, {12.5, 500000}, {45, 41316.1}}};
        QTest::newRow("R2 far off") << SolveSteinhartHart(bent) << bent << false;
        // An R2 that is too low turns it round: now the R1 end has the negative slope. Looking at
        // one end alone would miss one of these two rows.
        const CalibrationPoints falling = {{{-20, 1103073}, {12.5, 60000}, {45, 41316.1}}};
        QTest::newRow("slope negative at one end")
            << SolveSteinhartHart(falling) << falling << false;
        // ln R from -1 to 1: the slope B + 3 C ln^2 R is 2 at both ends but -1 at 0.
        const CalibrationPoints aroundOneOhm = {
            {{0, std::exp(-1.0)}, {10, 1}, {20, std::exp(1.0)}}};
        // Both ends agree in sign, so a check of the ends passes this curve; the range also has to
        // be tested at ln R = 0, where the slope is just B.
        QTest::newRow("sign change between the ends")
            << SteinhartHartConstants{1e-3, -1, 1} << aroundOneOhm << false;
        // The slope is 1 + 3 = 4 at the ends and 1 in the middle, so crossing ln R = 0 is no
        // reason to refuse a fit.
        QTest::newRow("no sign change around one ohm")
            << SteinhartHartConstants{1e-3, 1, 1} << aroundOneOhm << true;
        // A slope of -4 at the ends and -1 in the middle keeps its sign: the direction does not
        // matter, only that it stays the same.
        QTest::newRow("falling everywhere")
            << SteinhartHartConstants{1e-3, -1, -1} << aroundOneOhm << true;
        // A slope of 0 throughout counts as not monotonic, since a constant curve gives no
        // temperature back.
        QTest::newRow("flat") << SteinhartHartConstants{1e-3, 0, 0} << kDatasheet << false;
    }
    void monotonic() {
        QFETCH(SteinhartHartConstants, constants);
        QFETCH(CalibrationPoints, points);
        QFETCH(bool, monotonic);
        QCOMPARE(FitIsMonotonic(constants, points), monotonic);
    }

    void generalText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("text");
        QTest::newRow("C") << 8.327373509482851e-08 << QChar(u'.') << "8.32737350948285E-8";
        QTest::newRow("A") << 0.0008337779691650954 << QChar(u'.') << "0.000833777969165095";
        QTest::newRow("trailing zero dropped")
            << 0.00020786481370718043 << QChar(u'.') << "0.00020786481370718";
        QTest::newRow("comma") << 0.0008337779691650954 << QChar(u',') << "0,000833777969165095";
        QTest::newRow("comma in exponent form") << -2.5e-7 << QChar(u',') << "-2,5E-7";
        // The plain form goes down to 0.00001 itself; anything smaller takes the exponent, as the
        // next row shows.
        QTest::newRow("smallest plain") << 0.00001 << QChar(u'.') << "0.00001";
        QTest::newRow("below smallest plain") << 0.0000099 << QChar(u'.') << "9.9E-6";
        QTest::newRow("negative small plain") << -0.00001234 << QChar(u'.') << "-0.00001234";
        QTest::newRow("15 digits") << 999999999999999.0 << QChar(u'.') << "999999999999999";
        QTest::newRow("rounds to 15 digits")
            << 123456789012345.67 << QChar(u'.') << "123456789012346";
        // The form is chosen after rounding to 15 digits: the value is below 1E15, but its rounded
        // text would need 16 digits.
        QTest::newRow("rounds up to 16 digits") << 999999999999999.9 << QChar(u'.') << "1E15";
        QTest::newRow("1E15") << 1e15 << QChar(u'.') << "1E15";
        QTest::newRow("1E16") << 1e16 << QChar(u'.') << "1E16";
        QTest::newRow("negative 1E16") << -1e16 << QChar(u'.') << "-1E16";
        QTest::newRow("big mantissa") << 1.5e20 << QChar(u'.') << "1.5E20";
        QTest::newRow("whole with zeros") << 1e14 << QChar(u'.') << "100000000000000";
        QTest::newRow("third") << 1.0 / 3 << QChar(u'.') << "0.333333333333333";
        QTest::newRow("two thirds") << 2.0 / 3 << QChar(u'.') << "0.666666666666667";
        QTest::newRow("mixed") << -12.5 << QChar(u',') << "-12,5";
        QTest::newRow("kelvin") << 253.15 << QChar(u'.') << "253.15";
        // The sign of a negative zero must not reach the text.
        QTest::newRow("negative zero") << -0.0 << QChar(u'.') << "0";
        // The literal is stored as the smallest positive double, whose first 15 digits are the
        // ones expected.
        QTest::newRow("tiny") << 4.9e-324 << QChar(u'.') << "4.94065645841247E-324";
    }
    void generalText() {
        QFETCH(double, value);
        QFETCH(QChar, separator);
        QFETCH(QString, text);
        QCOMPARE(GeneralText(value, separator), text);
    }
};

QTEST_GUILESS_MAIN(TestSteinhart)
#include "test_steinhart.moc"
