/*
 * Checks the arithmetic that turns a clock and a period into a timer prescaler and count. The
 * calculation takes the smallest power of two at which the ticks, rounded to a whole number, do
 * not exceed the limit. Its result goes to RealTickPeriod, which works back to the period really
 * obtained, and two text functions format that period and its error with a given decimal
 * separator. The expected values pin down the rounding and the 32-bit borders.
 */
#include "toolbox/core/prescaler.h"

#include <QTest>

class TestPrescaler : public QObject {
    Q_OBJECT
private slots:
    void calc_data() {
        QTest::addColumn<int>("fCpu");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("prescaler");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("code");
        // 8000000 Hz for 1 ms is 8000 ticks. Dividing by 16 leaves 500, above 256; dividing by 32
        // leaves 250, which fits. The code is the exponent plus one: 32 is 2^5, so 6.
        QTest::newRow("8 MHz, 1 ms, 8 bits") << 8000000 << 1 << 256 << 32 << 250 << 6;
        QTest::newRow("8 MHz, 1 ms, 16 bits") << 8000000 << 1 << 65536 << 1 << 8000 << 1;
        QTest::newRow("20 MHz, 156.25 rounds down") << 20000000 << 1 << 256 << 128 << 156 << 8;
        QTest::newRow("8 MHz, 10 ms, 8 bits") << 8000000 << 10 << 256 << 512 << 156 << 10;
        QTest::newRow("8 MHz, 10 ms, 16 bits") << 8000000 << 10 << 65536 << 2 << 40000 << 2;
        // Rounding comes before the limit check and sends halves to the even neighbour. 513 / 2 =
        // 256.5 becomes 256 and fits; 515 / 2 = 257.5 becomes 258 and does not, so the next step
        // gives 515 / 4 = 128.75, rounded to 129.
        QTest::newRow("256.5 to the even 256, accepted") << 513000 << 1 << 256 << 2 << 256 << 2;
        QTest::newRow("257.5 to the even 258") << 515000 << 1 << 256 << 4 << 129 << 3;
        QTest::newRow("count equal to the limit") << 65536000 << 1 << 65536 << 1 << 65536 << 1;
        // Zero or negative ticks are within the limit at once, so the prescaler stays 1 and the
        // count keeps its sign.
        QTest::newRow("zero clock") << 0 << 1 << 256 << 1 << 0 << 1;
        QTest::newRow("negative clock") << -8000000 << 1 << 256 << 1 << -8000 << 1;
        QTest::newRow("negative period") << 8000000 << -10 << 65536 << 1 << -80000 << 1;
        QTest::newRow("largest count that fits")
            << INT32_MAX << 1000 << 256 << (1 << 23) << 256 << 24;
        QTest::newRow("lowest count that fits") << INT32_MIN << 1000 << 256 << 1 << INT32_MIN << 1;
        // Only the chosen count has to fit 32 bits, not the unscaled one.
        QTest::newRow("6e9 ticks, 8 bits") << 100000000 << 60000 << 256 << (1 << 25) << 179 << 26;
        QTest::newRow("2^31 ticks, 16 bits") << INT32_MAX << 1001 << 65536 << 65536 << 32801 << 17;
    }
    void calc() {
        QFETCH(int, fCpu);
        QFETCH(int, ms);
        QFETCH(int, limit);
        QFETCH(int, prescaler);
        QFETCH(int, count);
        QFETCH(int, code);
        const SystimePrescaler r = CalcSystimePrescaler(fCpu, ms, limit);
        QCOMPARE(r.prescaler, prescaler);
        QCOMPARE(r.count, count);
        QCOMPARE(r.code, code);
    }

    void tooLarge_data() {
        QTest::addColumn<int>("fCpu");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("message");
        // A negative count is not scaled down, so it must fit as it is: -2149631131.648 rounds to
        // -2149631132, below -2147483648.
        QTest::newRow("ticks below -2^31")
            << INT32_MIN << 1001 << 256
            << "A period of 1001 ms at -2147483648 Hz is -2149631132 timer ticks, beyond the "
               "range of a 32-bit tick count";
        // About 4.6e15 ticks against a limit of 65536 would need a prescaler near 7e10.
        QTest::newRow("prescaler above 2^30")
            << INT32_MAX << INT32_MAX << 65536
            << "A period of 2147483647 ms at 2147483647 Hz needs a prescaler above 2^30";
    }
    void tooLarge() {
        QFETCH(int, fCpu);
        QFETCH(int, ms);
        QFETCH(int, limit);
        QFETCH(QString, message);
        try {
            CalcSystimePrescaler(fCpu, ms, limit);
            QFAIL("no error");
        } catch (const std::exception& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }

    void code_data() {
        QTest::addColumn<int>("prescaler");
        QTest::addColumn<int>("code");
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("4") << 4 << 3;
        QTest::newRow("1024") << 1024 << 11;
        QTest::newRow("2^30") << (1 << 30) << 31;
        // Not a power of two: 3 gets the code of 4.
        QTest::newRow("3 rounds up") << 3 << 3;
    }
    void code() {
        QFETCH(int, prescaler);
        QFETCH(int, code);
        QCOMPARE(PrescalerCode(prescaler), code);
    }

    // What the rounded count really gives, against what was asked for.
    void realPeriod_data() {
        QTest::addColumn<int>("fCpu");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("error");
        QTest::newRow("exact") << 8000000 << 1 << 256 << "1.000000 ms"
                               << "0.0 ppm";
        // 156 counts of 128 clocks are 19968 clocks, which last 998.4 µs at 20 MHz. A period under
        // 1 ms is shown in µs.
        QTest::newRow("short by 0.16 %") << 20000000 << 1 << 256 << "998.400 µs"
                                         << "-0.160 %";
        QTest::newRow("long by 0.19 %") << 515000 << 1 << 256 << "1.001942 ms"
                                        << "0.194 %";
        // 8000.5 ticks go to the even 8000, half a tick short, which is 62.5 ppm. An error this
        // small is given in ppm, while 0.16 % is given in percent.
        QTest::newRow("ppm") << 8000500 << 1 << 65536 << "999.938 µs"
                             << "-62.5 ppm";
        QTest::newRow("count of 0") << 1 << 1 << 256 << "0.000 µs"
                                    << "-100.000 %";
    }
    void realPeriod() {
        QFETCH(int, fCpu);
        QFETCH(int, ms);
        QFETCH(int, limit);
        QFETCH(QString, period);
        QFETCH(QString, error);
        const auto real = RealTickPeriod(fCpu, ms, CalcSystimePrescaler(fCpu, ms, limit));
        QVERIFY(real);
        QCOMPARE(TickPeriodText(real->seconds, u'.'), period);
        QCOMPARE(TickErrorText(real->error, u'.'), error);
    }

    void realPeriodUsesTheSeparator() {
        const auto real = RealTickPeriod(20000000, 1, CalcSystimePrescaler(20000000, 1, 256));
        QVERIFY(real);
        QCOMPARE(TickPeriodText(real->seconds, u','), QString::fromUtf8("998,400 µs"));
        QCOMPARE(TickErrorText(real->error, u','), QStringLiteral("-0,160 %"));
    }

    void noRealPeriodWithoutClockAndPeriod_data() {
        QTest::addColumn<int>("fCpu");
        QTest::addColumn<int>("ms");
        QTest::newRow("zero clock") << 0 << 1;
        QTest::newRow("negative clock") << -8000000 << 1;
        // The clock is valid here, but an error relative to a period of zero has no value.
        QTest::newRow("zero period") << 8000000 << 0;
    }
    void noRealPeriodWithoutClockAndPeriod() {
        QFETCH(int, fCpu);
        QFETCH(int, ms);
        QVERIFY(!RealTickPeriod(fCpu, ms, CalcSystimePrescaler(fCpu, ms, 256)));
    }
};

// Only core functions are called, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TestPrescaler)
#include "test_prescaler.moc"
