/*
 * Tests the path from calibration text to thermistor model to ADC lookup table: points are parsed,
 * fitted to Steinhart-Hart or Beta constants, searched for the best three, and turned into tables
 * indexed by ADC code. Expected values come from arithmetic kept apart from the code under test: a
 * Newton inversion, Cramer's rule, a divider formula written out again, or constants from an
 * outside fit. The helpers in the unnamed namespace build the point tables and turn exceptions
 * into text. The tests share no mutable state, so each can run alone and in any order.
 */
#include "common/qtnumbertext.h"
#include "toolbox/engine/adctable.h"
#include "toolbox/engine/ntcfit.h"
#include "toolbox/engine/ntcpoints.h"
#include "toolbox/engine/steinhartsolver.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>

using Points = std::vector<CalibrationPoint>;
// Lets a whole vector of points travel through the QVariant-based test table, so that addColumn
// and QFETCH can use it as a column type.
Q_DECLARE_METATYPE(Points)

namespace {

// Long double, so that sums with a double temperature are carried out in long double too.
constexpr long double kOffset = 273.15L;

// The resistance where 1/T = A + B L + C L^3, by Newton's method: independent of the
// model's own inversion.
double shOhms(const SteinhartHartConstants& c, double celsius) {
    const long double y = 1 / (celsius + kOffset);
    // The start is near ln of 8100 ohm, in the middle of the resistances used here. With B and C
    // positive the slope in the divisor is never zero, so the step is always defined. There is no
    // convergence test, only a fixed 60 rounds.
    long double l = 9;
    for (int i = 0; i < 60; ++i)
        l -= (c.A + c.B * l + c.C * l * l * l - y) / (c.B + 3 * c.C * l * l);
    return double(std::exp(l));
}

// The forward direction needs no iteration: the model gives 1/T directly from ln R. It undoes
// shOhms, and the subtraction of the offset still happens in long double before the result is
// narrowed.
double shCelsius(const SteinhartHartConstants& c, double ohms) {
    const long double l = std::log((long double)ohms);
    return double(1 / (c.A + c.B * l + c.C * l * l * l) - kOffset);
}

// A 10 kohm thermistor's constants.
const SteinhartHartConstants kTenK{1.129148e-3, 2.34125e-4, 8.76741e-8};

// The end temperature is included when the step lands on it: -40 to 150 by 10 gives 20 points,
// with 0 degrees at index 4. Points come out in rising temperature, which the error lists below
// rely on.
Points table(const std::function<double(double)>& ohmsAt, int from, int to, int step) {
    Points p;
    for (int t = from; t <= to; t += step)
        p.push_back({double(t), ohmsAt(t)});
    return p;
}

// The 10 kohm table from -40 to 150 degrees, resistances rounded to four significant
// digits as datasheets print them.
Points roundedTable() {
    // Rounding goes through text, because format 'g' with precision 4 counts significant digits
    // whatever the magnitude; the value read back is the one a user would type from a printed
    // table.
    return table(
        [](double t) { return std::stod(QString::number(shOhms(kTenK, t), 'g', 4).toStdString()); },
        -40, 150, 10);
}

// Returns the exception's message, or an empty string if nothing was thrown, so comparing the
// result with an expected message also fails when the error is missing. The message is read as
// UTF-8 because some contain a degree sign.
QString failure(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// The tolerance is absolute and inclusive. A NaN on either side makes the comparison false, so a
// broken fit cannot pass.
bool near(double actual, double expected, double tolerance) {
    return std::fabs(actual - expected) <= tolerance;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named X_data first fills the table whose
// rows X is then run on. Column names and types in the two must match, since QFETCH looks them up
// by name at run time.
class TestNtcFit : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Points>("points");
        // The one expected result for the whole table: each row spells these two points
        // differently. The second has a sign and a fraction in both columns, so a misread
        // separator or decimal mark changes a value or the count.
        const Points two = {{25, 10000}, {-12.5, 62000.5}};
        QTest::newRow("blanks") << "25 10000\n-12.5   62000.5\n" << two;
        QTest::newRow("tabs, CR LF") << "25\t10000\r\n-12.5\t62000.5\r\n" << two;
        QTest::newRow("commas") << "25,10000\n-12.5, 62000.5" << two;
        // With a semicolon between the columns, a comma can only be a decimal mark; the row before
        // uses the same character as the separator.
        QTest::newRow("semicolons, decimal comma") << "25;10000\n-12,5;62000,5" << two;
        QTest::newRow("blanks, decimal comma") << "25 10000\n-12,5 62000,5" << two;
        // Covers a heading without numbers, a comment line, an empty line and a comment after the
        // values. 6.20005e4 is 62000.5, so the exponent form must give the same point.
        QTest::newRow("header and comments")
            << "Temp (°C)\tR (ohm)\n# from the datasheet\n\n25 10000 # nominal\n-12.5 6.20005e4"
            << two;
        QTest::newRow("plus sign") << "+25 +1e4\n-12.5 62000.5" << two;
        // Here CR alone ends a line, and the doubled CR makes an empty line that must not become a
        // point.
        QTest::newRow("CR") << "T R\r25 10000\r\r-12.5 62000.5\r" << two;
        QTest::newRow("CR LF, LF and CR mixed") << "25 10000\r\n\n# c\r-12.5 62000.5" << two;
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(Points, points);
        const Points parsed = ParsePoints(text.toStdString());
        // The size is compared first because QCOMPARE leaves the test on failure, which keeps the
        // loop from indexing past a short result.
        QCOMPARE(parsed.size(), points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            QCOMPARE(parsed[i].celsius, points[i].celsius);
            QCOMPARE(parsed[i].ohms, points[i].ohms);
        }
    }

    void parseErrors_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("text after the first line")
            << "T R\n25 10000\n30 abc" << 3
            << "expected a temperature and a resistance, found '30 abc'";
        QTest::newRow("three columns")
            << "25 10000\n30 8000 8100" << 2
            << "expected a temperature and a resistance, found '30 8000 8100'";
        // A comma cannot be both separator and decimal mark, so this line is refused rather than
        // guessed at.
        QTest::newRow("commas both ways")
            << "25 10000\n1,5,2,5" << 2
            << "expected a temperature and a resistance, found '1,5,2,5'";
        QTest::newRow("zero ohm") << "25 10000\n\n30 0" << 3
                                  << "the resistance 0 ohm is not above 0";
        QTest::newRow("negative ohm") << "25 -5" << 1 << "the resistance -5 ohm is not above 0";
        // The limit itself is excluded: exactly -273.15 would make 1/T infinite in either model.
        QTest::newRow("absolute zero")
            << "25 10000\n-273.15 1e9" << 2
            << "the temperature -273.15 °C is not above absolute zero (-273.15 °C)";
        QTest::newRow("lines ended by CR")
            << "T R\r25 10000\r\r30 x" << 4
            << "expected a temperature and a resistance, found '30 x'";
        // The C library's number parsing accepts "nan", so the parser has to refuse it explicitly
        // or by its syntax.
        QTest::newRow("not a number")
            << "25 10000\nnan 5" << 2 << "expected a temperature and a resistance, found 'nan 5'";
    }
    // A long line is quoted by its start, cut before a character rather than inside one.
    void longLineQuoted_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("quote");
        // The message stays short however long the input is: 60 characters, an ellipsis and the
        // full length in bytes.
        QTest::newRow("10 MB") << QByteArray(10'000'000, 'x')
                               << "'" + QString(60, u'x') + "...' (10000000 bytes)";
        // The degree sign takes two bytes in UTF-8, here the 60th and 61st, so a cut at 60 bytes
        // would split it and the quote stops after 59. The length is 59 + 37 = 96 bytes.
        QTest::newRow("a character at the cut")
            << QByteArray(59, '1') + "°C, then more than the message shows"
            << "'" + QString(59, u'1') + "...' (96 bytes)";
        // Exactly at the limit nothing is cut, so neither the ellipsis nor the byte count appears.
        QTest::newRow("60 bytes whole") << QByteArray(60, 'y') << "'" + QString(60, u'y') + "'";
    }
    void longLineQuoted() {
        QFETCH(QByteArray, line);
        QFETCH(QString, quote);
        // A valid point goes first because an unreadable first line could pass as a heading. The
        // line stays a byte array up to here since the limit and the reported length are in bytes.
        QCOMPARE(failure([&] { ParsePoints("25 10000\r" + line.toStdString()); }),
                 "expected a temperature and a resistance, found " + quote);
    }

    void parseErrors() {
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(QString, message);
        try {
            ParsePoints(text.toStdString());
            QFAIL("no error");
        } catch (const PointsError& e) {
            // The line number is carried by the exception beside the message, not inside it, so
            // the two are checked separately. Only PointsError is caught; another exception type
            // would end the test as unexpected.
            QCOMPARE(e.line(), line);
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }

    // Points made from known constants give them back, with no error left.
    void recoversSteinhartHart() {
        const Points points = table([](double t) { return shOhms(kTenK, t); }, -40, 150, 5);
        const SteinhartHartFit fit = FitSteinhartHart(points);
        // The tolerances follow the size of each constant, from about 1e-3 for A down to 1e-7 for
        // C; one shared tolerance would either fail A or say nothing about C.
        QVERIFY2(near(fit.constants.A, kTenK.A, 1e-12),
                 qPrintable(QString::number(fit.constants.A, 'g', 17)));
        QVERIFY2(near(fit.constants.B, kTenK.B, 1e-13),
                 qPrintable(QString::number(fit.constants.B, 'g', 17)));
        QVERIFY2(near(fit.constants.C, kTenK.C, 1e-15),
                 qPrintable(QString::number(fit.constants.C, 'g', 17)));
        QVERIFY(fit.fit.maxError < 1e-9);
        QVERIFY(fit.falling);
    }

    void recoversBeta() {
        // At 25 degrees the exponent is zero, since 298.15 is 25 + 273.15, so the curve passes
        // through 10000 ohm there. That makes 10000 the r25 the fit must return along with the
        // beta of 3435.
        const auto betaOhms = [](double t) {
            return 10000 * std::exp(3435 * (1 / (t + 273.15) - 1 / 298.15));
        };
        const BetaFit fit = FitBeta(table(betaOhms, -20, 120, 10));
        QVERIFY2(near(fit.beta, 3435, 1e-8), qPrintable(QString::number(fit.beta, 'g', 17)));
        QVERIFY2(near(fit.r25, 10000, 1e-8), qPrintable(QString::number(fit.r25, 'g', 17)));
        QVERIFY(fit.fit.maxError < 1e-9);
    }

    // The reference is a separate 40-digit Gauss-Newton fit of the temperature errors on
    // the normal equations (mpmath).
    void roundedTableErrors() {
        const Points points = roundedTable();
        // Index 4 is 0 degrees. This pins the generated table itself, so a change in its rounding
        // shows up here and not as a puzzling difference in the fits below.
        QCOMPARE(points[4].ohms, 32650.0);
        const SteinhartHartFit sh = FitSteinhartHart(points);
        // Not quite kTenK: rounding the resistances to four digits moves the best fit slightly,
        // which is why these constants come from the separate reference.
        QVERIFY(near(sh.constants.A, 0.0011292497259765293, 1e-15));
        QVERIFY(near(sh.constants.B, 0.00023410770965162032, 1e-16));
        QVERIFY(near(sh.constants.C, 8.7744909541860078e-8, 1e-18));
        QVERIFY(near(sh.fit.maxError, 0.00728925675707, 1e-10));
        QVERIFY(near(sh.fit.rmsError, 0.00301179752857, 1e-10));
        // One signed error per point, in table order from -40 degrees. The largest in size is
        // -0.007289 at index 11, which is 70 degrees, and it matches maxError, which is a
        // magnitude.
        const double shErrors[] = {
            -0.001638302235, -0.0009021919166, -0.001521814091, 0.0006236173807, 0.0001113082402,
            0.003085185897,  0.005747347072,   2.902278888e-5,  -8.301840222e-5, 0.0003576451062,
            0.0011509573,    -0.007289256757,  0.0009947897868, -0.002538599946, -1.669577531e-5,
            0.0006142014385, 0.002699922151,   -0.006694268282, 0.001222673788,  0.004080435949};
        for (size_t i = 0; i < points.size(); ++i)
            QVERIFY2(near(sh.fit.errors[i], shErrors[i], 1e-10), qPrintable(QString::number(i)));

        const BetaFit beta = FitBeta(points);
        // Two parameters cannot follow this curve over 190 degrees, so errors reach 2.2 degrees
        // where Steinhart-Hart stays below 0.01. The fitted r25 is a result of the fit, not a
        // point it must pass through, hence 9688.8 and not 10000.
        QVERIFY2(near(beta.beta, 3964.3402077620955, 1e-8),
                 qPrintable(QString::number(beta.beta, 'g', 17)));
        QVERIFY(near(beta.r25, 9688.8072972122343, 1e-8));
        QVERIFY(near(beta.fit.maxError, 2.22159866309, 1e-10));
        QVERIFY(near(beta.fit.rmsError, 0.966795970873, 1e-10));
        // The first and last errors are at the ends of the range, -40 and 150 degrees; the first
        // is also the largest.
        QVERIFY(near(beta.fit.errors.front(), 2.221598663, 1e-9));
        QVERIFY(near(beta.fit.errors.back(), 1.50738495, 1e-8));
    }

    // Three points are solved the way the three-point page solves them: same digits.
    void threePointsAsThePage() {
        const Points points = {{-20, 1103073}, {12.5, 183079}, {45, 41316.1}};
        const SteinhartHartConstants c = FitSteinhartHart(points).constants;
        // Compared as text with up to 15 significant digits, because the promise is identical
        // printed digits; a numeric tolerance could let the last ones differ.
        QCOMPARE(GeneralText(c.A, u'.'), QStringLiteral("0.000833777969165095"));
        QCOMPARE(GeneralText(c.B, u'.'), QStringLiteral("0.00020786481370718"));
        QCOMPARE(GeneralText(c.C, u'.'), QStringLiteral("8.32737350948285E-8"));
    }

    // Every triple solved by Cramer's rule, apart from the page's arithmetic: the search
    // that skips triples finds the same three, on a datasheet table and on measured
    // points with noise (the best three then lie anywhere).
    void bestThree_data() {
        QTest::addColumn<Points>("points");
        QTest::newRow("rounded datasheet table") << roundedTable();
        // The seed also sets the spread of the noise, from 0.03 to 0.12 degrees, so the four rows
        // differ in how far the points lie off the curve.
        for (const quint32 seed : {1u, 2u, 3u, 4u}) {
            std::mt19937 random(seed);
            std::normal_distribution<double> noise(0, seed * 0.03);
            Points points;
            for (int i = 0; i < 45; ++i) {
                const double t = -40 + 200.0 * i / 44;
                // Noise goes on the temperature only; the resistance is exact for t, so all
                // resistances stay different. The expected answer is computed from these same
                // points, so it does not matter that libraries may draw different normal values.
                points.push_back({t + noise(random), shOhms(kTenK, t)});
            }
            QTest::addRow("45 measured points, seed %u", seed) << points;
        }
        // Longer than the 200 points the search offers: the others still count in the error.
        std::mt19937 random(5);
        std::normal_distribution<double> noise(0, 0.2);
        Points longer;
        for (int i = 0; i < 260; ++i) {
            // Two sweeps of 130 points each, the second shifted by 0.4 degrees. The list is
            // therefore not sorted by temperature, and a selection that took positions in the list
            // for positions on the scale would give other points.
            const double t = -40 + 200.0 * (i % 130) / 129 + (i >= 130 ? 0.4 : 0);
            longer.push_back({t + noise(random), shOhms(kTenK, t)});
        }
        QTest::newRow("260 measured points") << longer;
    }
    void bestThree() {
        QFETCH(Points, points);
        const std::optional<BestThree> best = FindBestThree(points);
        QVERIFY(best);
        std::array<size_t, 3> expected{};
        double least = INFINITY;
        // Of a longer table, 200 points spread evenly over its temperatures.
        std::vector<size_t> offered(points.size());
        std::iota(offered.begin(), offered.end(), size_t(0));
        if (offered.size() > 200) {
            std::vector<size_t> byTemperature = offered;
            // A stable sort keeps points of equal temperature in list order, so the selection
            // below is determined even with ties.
            std::stable_sort(byTemperature.begin(), byTemperature.end(), [&](size_t a, size_t b) {
                return points[a].celsius < points[b].celsius;
            });
            offered.resize(200);
            // Integer division spreads 200 picks from the coldest to the hottest. For 260 points,
            // m = 4 gives 4 * 259 / 199 = 5 and m = 199 gives 259. The stride is above 1, so no
            // point is picked twice.
            for (size_t m = 0; m < 200; ++m)
                offered[m] = byTemperature[m * (points.size() - 1) / 199];
            // Back to list order, so the loops yield triples with i < j < k, the order in which
            // the result's indices are compared.
            std::sort(offered.begin(), offered.end());
        }
        const size_t n = offered.size();
        for (size_t oi = 0; oi < n; ++oi)
            for (size_t oj = oi + 1; oj < n; ++oj)
                for (size_t ok = oj + 1; ok < n; ++ok) {
                    const size_t i = offered[oi], j = offered[oj], k = offered[ok];
                    long double m[3][4];
                    for (int r = 0; r < 3; ++r) {
                        const CalibrationPoint& p = points[r == 0 ? i : r == 1 ? j : k];
                        const long double l = std::log((long double)p.ohms);
                        // One row per point for the unknowns A, B and C: the coefficients 1, L and
                        // L^3, then 1/T as the right-hand side in column 3.
                        m[r][0] = 1, m[r][1] = l, m[r][2] = l * l * l,
                        m[r][3] = 1 / (p.celsius + kOffset);
                    }
                    // The determinant of three chosen columns. Putting column 3 in place of an
                    // unknown's column and dividing by d gives that unknown, so det(3, 1, 2) / d
                    // is A. This needs three different resistances, otherwise d is 0.
                    const auto det = [&](int a, int b, int c) {
                        return m[0][a] * (m[1][b] * m[2][c] - m[1][c] * m[2][b]) -
                               m[0][b] * (m[1][a] * m[2][c] - m[1][c] * m[2][a]) +
                               m[0][c] * (m[1][a] * m[2][b] - m[1][b] * m[2][a]);
                    };
                    const long double d = det(0, 1, 2);
                    const SteinhartHartConstants c{double(det(3, 1, 2) / d),
                                                   double(det(0, 3, 2) / d),
                                                   double(det(0, 1, 3) / d)};
                    double worst = 0;
                    // The triple is judged by its largest error over all points, including those
                    // of a long table that were not offered as candidates.
                    for (const CalibrationPoint& p : points) {
                        worst = std::max(worst, std::fabs(shCelsius(c, p.ohms) - p.celsius));
                        // Without this early exit the longest row would cost 260 evaluations for
                        // each of its 1,313,400 triples. The margin of 1e-9 means a later triple
                        // must be clearly better, so rounding does not decide between near ties
                        // and the earlier triple stays.
                        if (!(worst < least - 1e-9))
                            break; // this triple cannot win
                    }
                    if (worst < least - 1e-9) {
                        least = worst;
                        expected = {i, j, k};
                    }
                }
        QCOMPARE(best->points, expected);
        QVERIFY(near(best->maxError, least, 1e-9));
    }

    void fitErrors_data() {
        QTest::addColumn<Points>("points");
        QTest::addColumn<bool>("beta");
        QTest::addColumn<QString>("message");
        QTest::newRow("two points for Steinhart-Hart")
            << Points{{0, 30000}, {50, 3600}} << false
            << "the Steinhart-Hart model needs at least 3 points, 2 given";
        QTest::newRow("one point for Beta")
            << Points{{0, 30000}} << true << "the Beta model needs at least 2 points, 1 given";
        // Four points are enough by count, but they hold only two different resistances, which
        // cannot fix three constants; the check must look at distinct values.
        QTest::newRow("two resistances")
            << Points{{0, 30000}, {10, 30000}, {50, 3600}, {60, 3600}} << false
            << "the points do not determine the Steinhart-Hart model: it needs three different "
               "resistances";
        QTest::newRow("one temperature")
            << Points{{25, 30000}, {25, 10000}} << true
            << "the points do not determine the Beta model: it needs two different temperatures";
        const Points oneTemperature = {{25, 10000}, {25, 12000}, {25, 15000}, {25, 8000}};
        QTest::newRow("one temperature, three points")
            << Points(oneTemperature.begin(), oneTemperature.begin() + 3) << true
            << "the points do not determine the Beta model: it needs two different temperatures";
        QTest::newRow("one temperature for Steinhart-Hart")
            << oneTemperature << false
            << "the points do not determine the Steinhart-Hart model: it needs two different "
               "temperatures";
        // Exactly three points are solved directly rather than fitted by least squares, so this
        // degenerate case is tested apart from the four-point one above and must give the same
        // message.
        QTest::newRow("one temperature, three points for Steinhart-Hart")
            << Points(oneTemperature.begin(), oneTemperature.begin() + 3) << false
            << "the points do not determine the Steinhart-Hart model: it needs two different "
               "temperatures";
        QTest::newRow("one resistance")
            << Points{{0, 10000}, {50, 10000}} << true
            << "the points do not determine the Beta model: it needs two different resistances";
    }
    void fitErrors() {
        QFETCH(Points, points);
        QFETCH(bool, beta);
        QFETCH(QString, message);
        // Both branches are cast to void because the two fits return different types, which the
        // conditional operator could not combine.
        QCOMPARE(failure([&] { beta ? void(FitBeta(points)) : void(FitSteinhartHart(points)); }),
                 message);
    }

    void adcCode_data() {
        QTest::addColumn<double>("ohms");
        QTest::addColumn<bool>("high");
        QTest::addColumn<int>("code");
        // 10 bits, Rp 10 kohm: 1024 R / (R + Rp), or 1024 Rp / (R + Rp) on the high side.
        QTest::newRow("equal") << 10000.0 << false << 512;
        QTest::newRow("rounds up") << 3000.0 << false << 236;           // 236.3
        QTest::newRow("rounds half up") << 10000.0 / 3 << false << 256; // 256 exactly
        QTest::newRow("high side") << 3000.0 << true << 788;            // 787.7
        // The ratio comes so close to 1 that rounding gives 1024, one more than 10 bits can hold,
        // so the code is limited to 1023.
        QTest::newRow("open: clamped") << 1e30 << false << 1023;
        QTest::newRow("short") << 0.0 << false << 0;
    }
    void adcCode() {
        QFETCH(double, ohms);
        QFETCH(bool, high);
        QFETCH(int, code);
        AdcTableOptions o;
        o.bits = 10;
        o.pullup = 10000;
        o.ntcHigh = high;
        QCOMPARE(int(AdcCode(ohms, o)), code);
    }

    // What the header's lookup returns, checked at every code against the model evaluated
    // here: within the stated error, and within the one asked for; where the table is the
    // fewest, no entry can go without breaking it.
    void lookupWithinTheError_data() {
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("high");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("maxError");
        QTest::addColumn<bool>("fewest");
        // A step of 0 selects the mode that is given a largest error, and a maxError of 0 selects
        // the mode with a fixed step; each row sets exactly one of them.
        QTest::newRow("12 bits, 0.1") << 12 << false << 0.0 << 0.1 << true;
        QTest::newRow("12 bits high side, 0.1") << 12 << true << 0.0 << 0.1 << true;
        QTest::newRow("10 bits, 0.05") << 10 << false << 0.0 << 0.05 << true;
        QTest::newRow("14 bits, 0.2") << 14 << false << 0.0 << 0.2 << true;
        QTest::newRow("16 bits high side, 0.05") << 16 << true << 0.0 << 0.05 << true;
        QTest::newRow("12 bits, search cut short") << 12 << false << 0.0 << 0.5 << false;
        QTest::newRow("12 bits, step 5") << 12 << false << 5.0 << 0.0 << false;
        QTest::newRow("12 bits high side, step 1") << 12 << true << 1.0 << 0.0 << false;
    }
    void lookupWithinTheError() {
        QFETCH(int, bits);
        QFETCH(bool, high);
        QFETCH(double, step);
        QFETCH(double, maxError);
        QFETCH(bool, fewest);
        AdcTableOptions o;
        o.pullup = 4700;
        o.bits = bits;
        o.ntcHigh = high;
        o.from = -40;
        o.to = 150;
        o.step = step;
        o.maxError = maxError;
        // Caps the search so that it gives up early. The table must still keep the error bound,
        // but must no longer claim to be the shortest.
        if (maxError > 0 && !fewest)
            o.maxSearchSteps = 1000;
        const AdcTable t = BuildAdcTable(ThermistorModel(kTenK), o);
        const auto& e = t.entries;
        const double full = std::ldexp(1.0, bits);
        // The divider worked out again without AdcCode. It has no clamp, so it suits only range
        // ends that read within the scale, as they do here.
        const auto codeOf = [&](double celsius) {
            const double r = shOhms(kTenK, celsius);
            return int(std::lround(full * (high ? o.pullup : r) / (r + o.pullup)));
        };
        // On the low side the hot end has the smallest code, on the high side the cold end does;
        // min and max make one check serve both.
        QCOMPARE(int(e.front().code), std::min(codeOf(-40), codeOf(150)));
        QCOMPARE(int(e.back().code), std::max(codeOf(-40), codeOf(150)));
        // Replays the lookup on a list of entries and returns its largest error in degrees over
        // every code between the first and last entry. It takes the list as a parameter so that
        // the shortened tables below can be measured the same way.
        const auto worst = [&](const std::vector<AdcEntry>& entries) {
            double w = 0;
            for (size_t k = 1; k < entries.size(); ++k) {
                const AdcEntry a = entries[k - 1], b = entries[k];
                // Also keeps the interpolation below from dividing by a code difference of zero.
                if (b.code <= a.code)
                    return double(INFINITY); // not strictly by code
                for (int c = a.code; c <= b.code; ++c) {
                    const double x = c / full;
                    // Solves the divider for the resistance. With 4700 ohm and x = 0.25, the low
                    // side gives 4700 * 0.25 / 0.75 = 1567 ohm and the high side 4700 * 0.75 /
                    // 0.25 = 14100 ohm.
                    const double r = high ? o.pullup * (1 - x) / x : o.pullup * x / (1 - x);
                    // The lookup's rise rounds half away from zero, as std::round does.
                    const double v = (a.tenths + std::round(double(b.tenths - a.tenths) *
                                                            (c - a.code) / (b.code - a.code))) /
                                     10.0;
                    w = std::max(w, std::fabs(v - shCelsius(kTenK, r)));
                }
            }
            return w;
        };
        const double w = worst(e);
        QVERIFY2(near(t.maxError, w, 1e-9), qPrintable(QString::number(w)));
        // The stated error may be rounded, but only upwards and by less than 0.001: a figure below
        // the true error would be a false promise.
        QVERIFY(w <= StatedError(t) && StatedError(t) < w + 0.001);
        QVERIFY(maxError == 0 || w <= maxError + 1e-9);
        QCOMPARE(t.fewest, fewest);
        // Only inner entries are removed, because the first and last fix the range. Each removal
        // must push the error over the limit, which shows that no single entry is spare.
        for (size_t k = 1; fewest && k + 1 < e.size(); ++k) {
            std::vector<AdcEntry> fewer = e;
            fewer.erase(fewer.begin() + long(k));
            QVERIFY2(worst(fewer) > maxError + 1e-9, qPrintable(QString::number(k)));
        }
    }

    // A 6-bit ADC cannot tell 1-degree steps apart at the ends: one entry per code, the
    // one nearest the code's own temperature.
    void stepTable() {
        AdcTableOptions o;
        o.pullup = 10000;
        o.bits = 6;
        o.from = -40;
        o.to = 125;
        o.step = 1;
        const ThermistorModel model(kTenK);
        const AdcTable t = BuildAdcTable(model, o);
        // Codes rise while temperatures fall, as the thermistor on the low side loses resistance
        // when it warms.
        for (size_t k = 1; k < t.entries.size(); ++k) {
            QVERIFY(t.entries[k].code > t.entries[k - 1].code);
            QVERIFY(t.entries[k].tenths < t.entries[k - 1].tenths);
        }
        // The first entry has the lowest code and so the hottest temperature, 125 degrees, held as
        // 1250 tenths.
        QCOMPARE(t.entries.front().tenths, 1250);
        for (const AdcEntry& e : t.entries) {
            QCOMPARE(e.tenths % 10, 0);
            const double own = CodeCelsius(e.code, model, o);
            for (int celsius = -40; celsius <= 125; ++celsius) {
                // Looks at each whole degree that reads as this entry's code; none may be nearer
                // to the code's own temperature than the one the table kept. The 1e-9 allows for
                // ties disturbed by rounding.
                if (AdcCode(shOhms(kTenK, celsius), o) == e.code)
                    QVERIFY(std::fabs(celsius - own) >= std::fabs(e.tenths / 10.0 - own) - 1e-9);
            }
        }
    }

    // A range end that reads as code 0 (no resistance, or none that ends on the high side)
    // is that code's temperature: the table still spans the whole range.
    void codeZeroIsTheRangeEnd_data() {
        QTest::addColumn<bool>("ntcHigh");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("maxError");
        QTest::addColumn<int>("end"); // tenths at code 0
        // With 4 bits and 10 kohm, code 0 covers resistances below about 323 ohm on the low side
        // and above 310 kohm on the high side. Inverting it would give 0 ohm or an infinite
        // resistance, so the expected value is the range end, 300 degrees as 3000 tenths.
        QTest::newRow("hot end, step") << false << 0.0 << 300.0 << 10.0 << 0.0 << 3000;
        QTest::newRow("hot end, fewest") << false << 0.0 << 300.0 << 0.0 << 1.0 << 3000;
        QTest::newRow("cold end, high side") << true << -55.0 << 50.0 << 5.0 << 0.0 << -550;
    }
    void codeZeroIsTheRangeEnd() {
        QFETCH(bool, ntcHigh);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, step);
        QFETCH(double, maxError);
        QFETCH(int, end);
        AdcTableOptions o;
        o.pullup = 10000;
        o.bits = 4;
        o.ntcHigh = ntcHigh;
        o.from = from;
        o.to = to;
        o.step = step;
        o.maxError = maxError;
        const AdcTable t = BuildAdcTable(ThermistorModel(kTenK), o);
        QCOMPARE(int(t.entries.front().code), 0);
        QCOMPARE(int(t.entries.front().tenths), end);
        for (size_t k = 1; k < t.entries.size(); ++k)
            QVERIFY(t.entries[k].code > t.entries[k - 1].code);
    }

    void betaTableUsesBeta() {
        AdcTableOptions o;
        o.pullup = 10000;
        o.bits = 10;
        o.from = 0;
        o.to = 50;
        o.step = 25;
        const AdcTable t = BuildAdcTable(ThermistorModel(3950, 10000), o);
        QCOMPARE(t.entries.size(), size_t(3));
        // Entries are ordered by code, so 50 degrees comes first and 25 is in the middle. There
        // 1024 * 10000 / 20000 = 512.
        QCOMPARE(int(t.entries[1].code), 512); // R25 = Rp: half way
        QCOMPARE(int(t.entries[1].tenths), 250);
    }

    void tableErrors_data() {
        QTest::addColumn<int>("bits");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("maxError");
        QTest::addColumn<QString>("message");
        QTest::newRow("17 bits") << 17 << 0.0 << 50.0 << 1.0 << 0.0
                                 << "the ADC needs 1 to 16 bits, not 17";
        QTest::newRow("empty range")
            << 12 << 50.0 << 50.0 << 1.0 << 0.0 << "the range must start below its end";
        QTest::newRow("step and error") << 12 << 0.0 << 50.0 << 1.0 << 0.1
                                        << "give either a temperature step or a largest error";
        // Rounding to tenths alone can be off by 0.05, so a smaller limit could not be promised
        // however many entries the table had.
        QTest::newRow("finer than tenths") << 12 << 0.0 << 50.0 << 0.0 << 0.04
                                           << "the largest error must be at least 0.05 °C: the "
                                              "table holds tenths of a degree";
        // With 2 bits, 20 degrees is about 12.5 kohm and reads as 4 * 12.5 / 22.5 = 2.2, so code
        // 2; 21 degrees gives 2 as well. A table needs two different codes to interpolate between.
        QTest::newRow("one code") << 2 << 20.0 << 21.0 << 1.0 << 0.0
                                  << "the whole range reads as ADC code 2: change the fixed "
                                     "resistor or the number of bits";
    }
    void tableErrors() {
        QFETCH(int, bits);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, step);
        QFETCH(double, maxError);
        QFETCH(QString, message);
        AdcTableOptions o;
        o.pullup = 10000;
        o.bits = bits;
        o.from = from;
        o.to = to;
        o.step = step;
        o.maxError = maxError;
        // The options are plain values that BuildAdcTable checks itself, so each row spoils one
        // thing and leaves the rest valid to reach the intended message.
        QCOMPARE(failure([&] { BuildAdcTable(ThermistorModel(kTenK), o); }), message);
    }
    // Both fronts warn of the same two faults of a Steinhart-Hart fit, and of none on a
    // datasheet that has neither.
    void fitWarnings_data() {
        QTest::addColumn<QString>("points");
        QTest::addColumn<QStringList>("warnings");
        const QString negative = QStringLiteral("the Steinhart-Hart C is negative");
        const QString rising = QStringLiteral(
            "the Steinhart-Hart temperature does not fall steadily with resistance over the "
            "points");
        QTest::newRow("datasheet")
            << "0 32650\n25 10000\n50 3601\n75 1500\n100 678" << QStringList();
        // A Beta curve bent by 2 % at the ends.
        QTest::newRow("C below 0")
            << "-20 107492.384\n-10 59054.681\n0 33919.454\n10 20275.45\n20 12563.182\n"
               "30 8041.606\n40 5301.467\n50 3590.176\n60 2491.69\n70 1768.636\n"
               "80 1281.612\n90 946.543\n100 711.47"
            << QStringList{negative};
        // Resistance that grows with temperature triggers both warnings, and the negative C is
        // expected first.
        QTest::newRow("rising") << "0 10000\n25 20000\n50 30000\n75 40000"
                                << QStringList{negative, rising};
    }
    void fitWarnings() {
        QFETCH(QString, points);
        QFETCH(QStringList, warnings);
        const std::vector<CalibrationPoint> p = ParsePoints(points.toStdString());
        QStringList found;
        for (const std::string& w : FitNtcModels(p, NtcModels::SteinhartHart, false).warnings())
            found << QString::fromStdString(w);
        // Comparing the whole list checks the order as well and catches any extra warning.
        QCOMPARE(found, warnings);
        // Beta alone has nothing to warn of, and the table is built on what was fitted.
        const NtcFits beta = FitNtcModels(p, NtcModels::Beta, false);
        QVERIFY(beta.warnings().empty());
        QVERIFY(beta.tableModel().isBeta());
        // When both models are fitted, the table is built on Steinhart-Hart, not on Beta.
        QVERIFY(!FitNtcModels(p, NtcModels::Both, false).tableModel().isBeta());
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The .moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestNtcFit)
#include "test_ntcfit.moc"
