/*
 * Checks the calculation that turns a clock and a period into a table of AVR timer settings, and
 * the register code written for one setting. Inputs go in as exact decimals, built from whole
 * numbers or parsed from text with units, and the choices are flattened to short strings so that
 * one comparison covers content and order. Where no setting exists, the table must be empty and
 * carry a reason sentence instead. Each data function fills rows that the test of the same base
 * name fetches by column name, so names and types must agree in both.
 */
#include "toolbox/core/avrtimers.h"
#include "toolbox/core/prescaler.h"

#include <QTest>

namespace {

// The whole-number hertz and milliseconds of the boxes above the table.
AvrTimerTable wholeChoices(int32_t fCpu, int32_t periodMs, QChar separator = u'.') {
    // An ExactDecimal is given as digits and a power of ten. The exponent -3 turns milliseconds
    // into seconds without any division, so 250 ms goes in as 250 and -3.
    return AvrTimerChoices({fCpu, 0}, {periodMs, -3}, separator);
}

// The last argument is the power of ten for a number written without a unit: read with -3, a plain
// 0.25 means 0.25 ms.
ExactDecimal quantity(const QString& text, std::span<const QuantityUnit> units, int bare) {
    const std::optional<ExactDecimal> read = ParseQuantity(text.toStdString(), units, bare);
    // qFatal ends the program, so a mistyped test text never reaches the dereference below as an
    // empty optional.
    if (!read)
        qFatal("test text %s does not read", qPrintable(text));
    return *read;
}

// "timer/prescaler/ocr" for each choice, in the table's order.
QStringList settings(const AvrTimerTable& table) {
    // The period and error of a choice are left out of the string; periodAndError checks those.
    QStringList rows;
    for (const AvrTimerChoice& c : table.choices)
        rows << QStringLiteral("%1/%2/%3").arg(c.timer).arg(c.prescaler).arg(c.ocr);
    return rows;
}

// Gives the first line that begins with the start text, or a null string, which then fails the
// comparison with a non-empty expected line.
QString lineOf(const QString& code, const QString& start) {
    for (const QString& line : code.split(u'\n')) {
        if (line.startsWith(start))
            return line;
    }
    return {};
}

} // namespace

// Qt Test runs each private slot as a test, except the _data ones, which it calls first to collect
// rows; the test then runs once for each row.
class TestAvrTimers : public QObject {
    Q_OBJECT
private slots:
    // Every timer and prescaler that fits, the closest first, then the finer prescaler,
    // then the lower timer; counts rounded half to even.
    void choices_data() {
        QTest::addColumn<int>("fCpu");
        QTest::addColumn<int>("periodMs");
        QTest::addColumn<QStringList>("rows");
        // 16000 cycles: /64 gives exactly 250 counts, so OCR 249, which all three timers hold. At
        // /32 there are 500 counts, too many for 8 bits, so Timer2 has no such row. The 62.5
        // counts at /256 round to 62, an error of -0.8 %, and so come before 15.625 rounded to 16
        // at /1024.
        QTest::newRow("16 MHz, 1 ms")
            << 16000000 << 1 << QStringList{"1/1/15999", "1/8/1999",  "0/64/249",  "1/64/249",
                                            "2/64/249",  "2/128/124", "0/256/61",  "1/256/61",
                                            "2/256/61",  "0/1024/15", "1/1024/15", "2/1024/15"};
        // 312.5 counts at /256 round to the even 312.
        QTest::newRow("8 MHz, 10 ms")
            << 8000000 << 10 << QStringList{"1/8/9999",  "1/64/1249", "1/256/311",
                                            "0/1024/77", "1/1024/77", "2/1024/77"};
        // Shows the tie rule: /64, /128 and /256 give 312.5, 156.25 and 78.125 counts, which round
        // to 312, 156 and 78, all short by 0.16 %. The finer prescaler therefore decides their
        // order.
        QTest::newRow("20 MHz, 1 ms")
            << 20000000 << 1
            << QStringList{"1/1/19999", "1/8/2499", "1/64/311",  "2/128/155", "0/256/77",
                           "1/256/77",  "2/256/77", "0/1024/19", "1/1024/19", "2/1024/19"};
        // 7372.8 cycles, so no prescaler is exact. Only Timer2 has /32 and /128, which is why
        // those appear once.
        QTest::newRow("7.3728 MHz, 1 ms")
            << 7372800 << 1
            << QStringList{"1/1/7372", "1/8/921",  "2/32/229", "0/64/114", "1/64/114",
                           "2/64/114", "2/128/57", "0/256/28", "1/256/28", "2/256/28",
                           "0/1024/6", "1/1024/6", "2/1024/6"};
        // 256 counts is OCR 255; a count that rounds to 0 is no choice.
        QTest::newRow("256 counts fit 8 bits")
            << 256000 << 1 << QStringList{"0/1/255", "1/1/255", "2/1/255", "0/8/31", "1/8/31",
                                          "2/8/31",  "2/32/7",  "0/64/3",  "1/64/3", "2/64/3",
                                          "2/128/1", "0/256/0", "1/256/0", "2/256/0"};
        // One count more than an 8-bit timer holds leaves /1 to Timer1 alone. At /1024 the 0.25
        // counts round to 0, so that prescaler is missing.
        QTest::newRow("257 counts do not")
            << 257000 << 1
            << QStringList{"1/1/256", "0/8/31", "1/8/31",  "2/8/31",  "2/32/7",  "0/64/3",
                           "1/64/3",  "2/64/3", "2/128/1", "0/256/0", "1/256/0", "2/256/0"};
        // 67104000 cycles at /1024 are 65531.25 counts, stored as OCR 65530. At /256 there would
        // be 262125 counts, past the 65536 that Timer1 can hold.
        QTest::newRow("Timer1's longest") << 16000000 << 4194 << QStringList{"1/1024/65530"};
        // The whole 32-bit range stays exact.
        QTest::newRow("largest inputs") << 2147483647 << 2147483647 << QStringList{};
    }
    void choices() {
        QFETCH(int, fCpu);
        QFETCH(int, periodMs);
        QFETCH(QStringList, rows);
        const AvrTimerTable table = wholeChoices(fCpu, periodMs);
        QCOMPARE(settings(table), rows);
        // A table has either choices or a reason, never both and never neither.
        QCOMPARE(table.reason.isEmpty(), !rows.isEmpty());
    }

    // Clocks and periods the whole numbers above cannot give, counted exactly.
    void decimalInputs_data() {
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QStringList>("rows");
        // 1843.2 cycles.
        QTest::newRow("7.3728 MHz, 250 us")
            << "7.3728 MHz"
            << "250 us" << QStringList{"1/1/1842", "0/8/229", "1/8/229",  "2/8/229",  "2/32/57",
                                       "0/64/28",  "1/64/28", "2/64/28",  "2/128/13", "0/256/6",
                                       "1/256/6",  "2/256/6", "0/1024/1", "1/1024/1", "2/1024/1"};
        // 4000 cycles; 62.5 counts at /64 round to the even 62.
        QTest::newRow("16 MHz, 0.25 ms")
            << "16 MHz"
            << "0.25" << QStringList{"1/1/3999", "1/8/499",  "2/32/124", "0/64/61",  "1/64/61",
                                     "2/64/61",  "2/128/30", "0/256/15", "1/256/15", "2/256/15",
                                     "0/1024/3", "1/1024/3", "2/1024/3"};
        // 32768 cycles divide evenly by every prescaler, so all errors are zero and the order
        // comes from prescaler and timer alone. At /128 the 256 counts just fit Timer2.
        QTest::newRow("watch crystal, 1 s")
            << "32.768 kHz"
            << "1 s"
            << QStringList{"1/1/32767", "1/8/4095",  "1/64/511",  "2/128/255", "0/256/127",
                           "1/256/127", "2/256/127", "0/1024/31", "1/1024/31", "2/1024/31"};
        // 62.5 ns at 16 MHz is exactly one cycle, the shortest exact period: one count, OCR 0. At
        // /8 the count rounds to 0.
        QTest::newRow("nanoseconds") << "16 MHz"
                                     << "62.5 ns" << QStringList{"0/1/0", "1/1/0", "2/1/0"};
        // The product is 0.999999999999999 cycles, which rounds to one count.
        QTest::newRow("most digits")
            << "999999999999999 Hz"
            << "0.000000000000001 s" << QStringList{"0/1/0", "1/1/0", "2/1/0"};
    }
    void decimalInputs() {
        QFETCH(QString, clock);
        QFETCH(QString, period);
        QFETCH(QStringList, rows);
        // The clock's bare numbers are hertz and the period's are milliseconds, hence 0 and -3.
        const AvrTimerTable table = AvrTimerChoices(quantity(clock, kFrequencyUnits, 0),
                                                    quantity(period, kPeriodUnits, -3));
        QCOMPARE(settings(table), rows);
        QVERIFY(table.reason.isEmpty());
    }

    void decimalReasons_data() {
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("reason");
        // The longest period is 65536 counts of 1024 cycles, 67108864 cycles in all; at 32768 Hz
        // that takes 2048 s. The sentence restates the inputs in ms and Hz whatever units were
        // typed.
        QTest::newRow("crystal too slow")
            << "32.768 kHz"
            << "2100 s"
            << "No timer reaches 2100000 ms at 32768 Hz: the longest period is 2048000.000 ms, "
               "Timer1 at prescaler 1024 with OCR 65535.";
        QTest::newRow("short")
            << "1 Hz"
            << "1 ns"
            << "No timer counts 0.000001 ms at 1 Hz: it is shorter than one clock cycle.";
        // 0.49 cycles round to no count at all, though the sentence speaks of one whole cycle:
        // from half a cycle up, the rounding rule decides.
        QTest::newRow("just under half a cycle")
            << "1 MHz"
            << "0.49 us"
            << "No timer counts 0.00049 ms at 1000000 Hz: it is shorter than one clock cycle.";
        // The longest period here is far below a microsecond, so its three decimals show as zeros.
        // The clock, at 21 digits, is beyond 64-bit integers and must still print in full.
        QTest::newRow("long")
            << "999999999999999 MHz"
            << "999 s"
            << "No timer reaches 999000 ms at 999999999999999000000 Hz: the longest period is "
               "0.000 ms, Timer1 at prescaler 1024 with OCR 65535.";
        // 67109377 cycles at /1024 are just over 65536.5 counts and round up to 65537, one too
        // many for Timer1.
        QTest::newRow("just beyond Timer1")
            << "1 MHz"
            << "67109.377 ms"
            << "No timer reaches 67109.377 ms at 1000000 Hz: the longest period is 67108.864 ms, "
               "Timer1 at prescaler 1024 with OCR 65535.";
        QTest::newRow("negative period") << "8 MHz"
                                         << "-250 us"
                                         << "No timer table: the period must be above 0 ms.";
    }
    void decimalReasons() {
        QFETCH(QString, clock);
        QFETCH(QString, period);
        QFETCH(QString, reason);
        const AvrTimerTable table = AvrTimerChoices(quantity(clock, kFrequencyUnits, 0),
                                                    quantity(period, kPeriodUnits, -3));
        QVERIFY(table.choices.empty());
        QCOMPARE(table.reason, reason);
    }

    // Half a count past Timer1's last one rounds to even and still fits; a hair more does not.
    void timer1Edge() {
        const ExactDecimal clock = quantity(QStringLiteral("1 MHz"), kFrequencyUnits, 0);
        // 67109376 cycles / 1024 is 65536.5 exactly. The even neighbour is 65536, so OCR is 65535,
        // the highest 16-bit value.
        QCOMPARE(settings(AvrTimerChoices(clock, quantity("67109.376 ms", kPeriodUnits, -3))),
                 QStringList{"1/1024/65535"});
        // Half a cycle more puts the count above the tie, so it rounds to 65537 and no longer
        // fits.
        QCOMPARE(settings(AvrTimerChoices(clock, quantity("67109.3765 ms", kPeriodUnits, -3))),
                 QStringList{});
    }

    void periodAndError_data() {
        QTest::addColumn<int>("fCpu");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("error");
        QTest::newRow("exact") << 16000000 << 0 << "1.000000 ms"
                               << "0.0 ppm";
        // 7373 counts stand in for 7372.8 cycles: 0.2 / 7372.8 is 27.1 ppm too long. Errors this
        // small are shown in ppm, the larger ones below in percent.
        QTest::newRow("ppm") << 7372800 << 0 << "1.000027 ms"
                             << "27.1 ppm";
        // Row 2 is Timer2 at /32: 230 counts for 230.4, so the period falls short and the error is
        // negative. Below one millisecond the text changes to microseconds.
        QTest::newRow("short") << 7372800 << 2 << QString::fromUtf8("998.264 µs") << "-0.174 %";
        QTest::newRow("long") << 7372800 << 7 << "1.006944 ms"
                              << "0.694 %";
    }
    void periodAndError() {
        QFETCH(int, fCpu);
        QFETCH(int, row);
        QFETCH(QString, period);
        QFETCH(QString, error);
        // The row number is an index into the sorted table, so a change of the sort order moves
        // these cases too. The choice is copied because the table is a temporary.
        const AvrTimerChoice c = wholeChoices(fCpu, 1).choices.at(size_t(row));
        QCOMPARE(TickPeriodText(c.seconds, u'.'), period);
        QCOMPARE(TickErrorText(c.error, u'.'), error);
    }

    void noChoice_data() {
        QTest::addColumn<int>("fCpu");
        QTest::addColumn<int>("periodMs");
        QTest::addColumn<QString>("reason");
        QTest::newRow("too long") << 16000000 << 5000
                                  << "No timer reaches 5000 ms at 16000000 Hz: the longest period "
                                     "is 4194.304 ms, Timer1 at prescaler 1024 with OCR 65535.";
        // 0.4 cycles round to zero counts even without prescaling.
        QTest::newRow("too short")
            << 400 << 1 << "No timer counts 1 ms at 400 Hz: it is shorter than one clock cycle.";
        QTest::newRow("no clock") << 0 << 1 << "No timer table: the clock must be above 0 Hz.";
        QTest::newRow("negative clock")
            << -8000000 << 1 << "No timer table: the clock must be above 0 Hz.";
        QTest::newRow("no period")
            << 8000000 << 0 << "No timer table: the period must be above 0 ms.";
    }
    void noChoice() {
        QFETCH(int, fCpu);
        QFETCH(int, periodMs);
        QFETCH(QString, reason);
        const AvrTimerTable table = wholeChoices(fCpu, periodMs);
        QVERIFY(table.choices.empty());
        QCOMPARE(table.reason, reason);
    }

    // The separator changes only the decimal mark of the longest period; whole numbers such as
    // 16000000 get no grouping.
    void reasonTakesTheSeparator() {
        QCOMPARE(wholeChoices(16000000, 5000, u',').reason,
                 QStringLiteral("No timer reaches 5000 ms at 16000000 Hz: the longest period is "
                                "4194,304 ms, Timer1 at prescaler 1024 with OCR 65535."));
    }

    void code_data() {
        QTest::addColumn<int>("timer");
        QTest::addColumn<int>("prescaler");
        QTest::addColumn<int>("ocr");
        QTest::addColumn<QString>("code");
        QTest::newRow("Timer0") << 0 << 64 << 249
                                << "// Timer0 in CTC mode, clock / 64: 250 counts per period\n"
                                   "TCCR0A = (1 << WGM01);\n"
                                   "TCCR0B = (1 << CS01) | (1 << CS00);\n"
                                   "OCR0A = 249;\n"
                                   "TIMSK0 = (1 << OCIE0A);\n"
                                   "// with sei(), ISR(TIMER0_COMPA_vect) runs once per period";
        // The CTC bit of Timer1, WGM12, sits in TCCR1B beside the clock select, so TCCR1A is
        // cleared. Timer0 and Timer2 keep theirs in the A register.
        QTest::newRow("Timer1") << 1 << 8 << 9999
                                << "// Timer1 in CTC mode, clock / 8: 10000 counts per period\n"
                                   "TCCR1A = 0;\n"
                                   "TCCR1B = (1 << WGM12) | (1 << CS11);\n"
                                   "OCR1A = 9999;\n"
                                   "TIMSK1 = (1 << OCIE1A);\n"
                                   "// with sei(), ISR(TIMER1_COMPA_vect) runs once per period";
        QTest::newRow("Timer2") << 2 << 32 << 229
                                << "// Timer2 in CTC mode, clock / 32: 230 counts per period\n"
                                   "TCCR2A = (1 << WGM21);\n"
                                   "TCCR2B = (1 << CS21) | (1 << CS20);\n"
                                   "OCR2A = 229;\n"
                                   "TIMSK2 = (1 << OCIE2A);\n"
                                   "// with sei(), ISR(TIMER2_COMPA_vect) runs once per period";
    }
    void code() {
        QFETCH(int, timer);
        QFETCH(int, prescaler);
        QFETCH(int, ocr);
        QFETCH(QString, code);
        // The two zeros fill the period and error, which the expected text does not depend on.
        QCOMPARE(AvrTimerCode({timer, prescaler, ocr, 0, 0}), code);
    }

    // The clock-select bits of every prescaler, as the datasheet's tables give them.
    void clockSelect_data() {
        QTest::addColumn<int>("timer");
        QTest::addColumn<int>("prescaler");
        QTest::addColumn<QString>("line");
        // Timer0 and Timer1 share one coding of the clock-select bits, so the patterns are written
        // once with n in place of the timer number.
        const QStringList bits01 = {"(1 << CSn0)", "(1 << CSn1)", "(1 << CSn1) | (1 << CSn0)",
                                    "(1 << CSn2)", "(1 << CSn2) | (1 << CSn0)"};
        const int prescalers01[] = {1, 8, 64, 256, 1024};
        for (int i = 0; i < 5; ++i) {
            // The pattern is copied into a new string first, because replace changes the string it
            // is called on.
            QTest::addRow("Timer0 /%d", prescalers01[i])
                << 0 << prescalers01[i] << "TCCR0B = " + QString(bits01[i]).replace("CSn", "CS0");
            QTest::addRow("Timer1 /%d", prescalers01[i])
                << 1 << prescalers01[i]
                << "TCCR1B = (1 << WGM12) | " + QString(bits01[i]).replace("CSn", "CS1");
        }
        // Timer2 has seven prescalers and its own coding: CS22 alone is /64 here but /256 on the
        // other two timers.
        const QStringList bits2 = {"(1 << CS20)",
                                   "(1 << CS21)",
                                   "(1 << CS21) | (1 << CS20)",
                                   "(1 << CS22)",
                                   "(1 << CS22) | (1 << CS20)",
                                   "(1 << CS22) | (1 << CS21)",
                                   "(1 << CS22) | (1 << CS21) | (1 << CS20)"};
        const int prescalers2[] = {1, 8, 32, 64, 128, 256, 1024};
        for (int i = 0; i < 7; ++i)
            QTest::addRow("Timer2 /%d", prescalers2[i])
                << 2 << prescalers2[i] << "TCCR2B = " + bits2[i];
    }
    void clockSelect() {
        QFETCH(int, timer);
        QFETCH(int, prescaler);
        QFETCH(QString, line);
        const QString code = AvrTimerCode({timer, prescaler, 0, 0, 0});
        // The OCR is 0 because only the control register line is compared. The semicolon is added
        // here to keep it out of the data rows.
        QCOMPARE(lineOf(code, QStringLiteral("TCCR%1B").arg(timer)), line + u';');
    }
};

// Supplies a main with a core application and no GUI. The moc include after it is needed because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestAvrTimers)
#include "test_avrtimers.moc"
