/*
 * Drives an AVR timer calculator tab through its visible widgets and compares the texts it then
 * shows. A fresh tab and a fresh set of scripted dialogs serve each data row. A test sets or types
 * a clock and a period, clicks or lets the keystrokes act, then reads result boxes, timer table,
 * status line and generated register code. Two groups of inputs are kept apart: the upper boxes
 * act on "Calculate >>", which also fills the table's own pair, while that pair acts on every key.
 * Expected texts are literals, so a changed format, rounding or sort order shows up here as well
 * as a changed calculation.
 */
#include "support/children.h"
#include "support/scripteddialogs.h"
#include "toolbox/ui/avrtab.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

// Qt Test runs the private slots that take no arguments, feeding each from the slot of the same
// name ending in _data. The helpers above the slots section are therefore not run as tests, even
// where they share a test's name, as calculate does.
class TestAvrTab : public QObject {
    Q_OBJECT
    ScriptedDialogs dialogs_;
    // Declared after dialogs_, so it is destroyed before it: the tab reports errors through those
    // dialogs and must not outlive them.
    std::unique_ptr<AvrTab> tab_;

    // Widgets are looked up by object name, so renaming one in the tab breaks the tests that read
    // it.
    QLineEdit* edit(const char* name) { return child<QLineEdit>(tab_.get(), name); }
    // The radio buttons are found by their caption inside the group box, not by object name; the
    // caption must match exactly, and null means that no button carries it.
    QRadioButton* counter(const QString& caption) {
        for (QRadioButton* b :
             child<QGroupBox>(tab_.get(), "rdgCont")->findChildren<QRadioButton*>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }
    // Prescaler, count, code, real period and its error as shown.
    QStringList results() {
        // The order here is the order of every five-entry result list below: {"32", "250", "6",
        // "1.000000 ms", "0.0 ppm"} reads as prescaler 32, 250 counts, code 6, then the period
        // reached and its error.
        QStringList shown;
        for (const char* name : {"edtPrescaler", "edtComp", "edtRegPrescaler"})
            shown << edit(name)->text();
        for (const char* name : {"lblRealPeriod", "lblPeriodError"})
            shown << child<QLabel>(tab_.get(), name)->text();
        return shown;
    }
    QTableWidget* timers() { return child<QTableWidget>(tab_.get(), "grdAvrTimers"); }
    QString code() { return child<QPlainTextEdit>(tab_.get(), "memAvrCode")->toPlainText(); }
    QString timersLine() { return child<QLabel>(tab_.get(), "lblAvrTimers")->text(); }
    // A row of the timer table as its cells read, joined by " | ".
    QString timerRow(int row) {
        // Every column of the row needs an item, so the row must exist. A changed column count or
        // order changes every expected row text.
        QStringList cells;
        for (int column = 0; column < timers()->columnCount(); ++column)
            cells << timers()->item(row, column)->text();
        return cells.join(QStringLiteral(" | "));
    }
    void clickTimerRow(int row) {
        QTableWidget* t = timers();
        // An item view takes mouse events on its viewport, and visualItemRect() gives coordinates
        // of that viewport, so the click has to go there and not to the table itself. Clicking
        // goes through the same selection path as a user would.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {},
                          t->visualItemRect(t->item(row, 0)).center());
    }
    // Enters both values at once with setText() instead of keys, picks the counter width and
    // presses the button last, because the button is what reads all three. Tests use it both as
    // the action under test and to put a known earlier result on the tab.
    void calculate(const QString& fCpu, const QString& ms, bool sixteenBits) {
        edit("edtF_CPU")->setText(fCpu);
        edit("edtMS")->setText(ms);
        QTest::mouseClick(
            counter(sixteenBits ? QStringLiteral("16 bits") : QStringLiteral("8 bits")),
            Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(tab_.get(), "btnCalcTimer"), Qt::LeftButton);
    }

private slots:
    void init() {
        // Drops the answers and recorded boxes of the previous data row before the new tab is
        // given the same dialogs object.
        dialogs_ = ScriptedDialogs();
        tab_ = std::make_unique<AvrTab>(dialogs_);
    }
    void cleanup() {
        // The tab was made without a parent and is itself a top-level widget, so it has to go
        // before the check; what is then still listed is a window that was left behind.
        tab_.reset();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void designValues() {
        // State of a tab nobody has touched: inputs hold 8 MHz, 1 ms and 8 bits, yet nothing is
        // calculated until the button is pressed, so the results and the table are empty.
        QCOMPARE(child<QLabel>(tab_.get(), "lblSystimeHeading")->text(),
                 QStringLiteral("Calculating the Prescaler Value for SYSTIME"));
        QCOMPARE(edit("edtF_CPU")->text(), QStringLiteral("8000000"));
        QCOMPARE(edit("edtMS")->text(), QStringLiteral("1"));
        QCOMPARE(child<QGroupBox>(tab_.get(), "rdgCont")->title(), QStringLiteral("  Counrter  "));
        QVERIFY(counter(QStringLiteral("8 bits"))->isChecked());
        QVERIFY(!counter(QStringLiteral("16 bits"))->isChecked());
        QCOMPARE(child<QPushButton>(tab_.get(), "btnCalcTimer")->text(),
                 QStringLiteral("Calculate >>"));
        for (const char* name : {"edtPrescaler", "edtComp", "edtRegPrescaler"})
            QVERIFY(edit(name)->isReadOnly() && edit(name)->text().isEmpty());
        QCOMPARE(timers()->rowCount(), 0);
        QVERIFY(timers()->editTriggers() == QAbstractItemView::NoEditTriggers);
        QVERIFY(child<QPlainTextEdit>(tab_.get(), "memAvrCode")->isReadOnly());
        QCOMPARE(timersLine(), QStringLiteral("\"Calculate >>\" lists here every Timer0, Timer1 "
                                              "and Timer2 setting for the period."));
        // The table's boxes can be edited from the start but begin empty, and empty boxes give the
        // hint above instead of a complaint about unreadable text.
        for (const char* name : {"edtAvrClock", "edtAvrPeriod"})
            QVERIFY(!edit(name)->isReadOnly() && edit(name)->text().isEmpty());
    }

    // Whatever the counter width, every timer choice, the closest first and selected.
    void timerTable_data() {
        QTest::addColumn<QString>("fCpu");
        QTest::addColumn<QString>("ms");
        QTest::addColumn<QStringList>("firstRows");
        QTest::addColumn<QString>("firstCode");
        // 16 MHz for 1 ms is 16000 clocks: 16000, 2000 and 250 counts at prescalers 1, 8 and 64.
        // OCR is one less than the count, as the timer also counts zero. With equal errors the
        // smaller prescaler comes first, and at the same prescaler Timer0 precedes Timer1.
        QTest::newRow("16 MHz, 1 ms")
            << "16000000"
            << "1"
            << QStringList{"Timer1 | 1 | 15999 | 1.000000 ms | 0.0 ppm",
                           "Timer1 | 8 | 1999 | 1.000000 ms | 0.0 ppm",
                           "Timer0 | 64 | 249 | 1.000000 ms | 0.0 ppm"}
            << "// Timer1 in CTC mode, clock / 1: 16000 counts per period\n"
               "TCCR1A = 0;\n"
               "TCCR1B = (1 << WGM12) | (1 << CS10);\n"
               "OCR1A = 15999;\n"
               "TIMSK1 = (1 << OCIE1A);\n"
               "// with sei(), ISR(TIMER1_COMPA_vect) runs once per period";
        // 80000 clocks do not fit 16 bits at prescaler 1, so the list starts at 8. At 256 the
        // exact count is 312.5 and 312 is used, at 1024 it is 78.125 and 78 is used; both last
        // 9.984 ms. Prescaler 256 is left to Timer1, since 312 counts exceed eight bits.
        QTest::newRow("8 MHz, 10 ms")
            << "8000000"
            << "10" << QStringList{"Timer1 | 8 | 9999 | 10.000000 ms | 0.0 ppm",
                                   "Timer1 | 64 | 1249 | 10.000000 ms | 0.0 ppm",
                                   "Timer1 | 256 | 311 | 9.984000 ms | -0.160 %",
                                   "Timer0 | 1024 | 77 | 9.984000 ms | -0.160 %",
                                   "Timer1 | 1024 | 77 | 9.984000 ms | -0.160 %",
                                   "Timer2 | 1024 | 77 | 9.984000 ms | -0.160 %"}
            << "// Timer1 in CTC mode, clock / 8: 10000 counts per period\n"
               "TCCR1A = 0;\n"
               "TCCR1B = (1 << WGM12) | (1 << CS11);\n"
               "OCR1A = 9999;\n"
               "TIMSK1 = (1 << OCIE1A);\n"
               "// with sei(), ISR(TIMER1_COMPA_vect) runs once per period";
        // Timer2 has a prescaler of 128: 20000 / 128 = 156.25, rounded to 156 counts, lasts
        // 998.400 µs. That ties with Timer1 at 64 and 312 counts, which goes first for its smaller
        // prescaler. Periods below 1 ms are shown in µs.
        QTest::newRow("20 MHz, 1 ms")
            << "20000000"
            << "1"
            << QStringList{"Timer1 | 1 | 19999 | 1.000000 ms | 0.0 ppm",
                           "Timer1 | 8 | 2499 | 1.000000 ms | 0.0 ppm",
                           "Timer1 | 64 | 311 | 998.400 µs | -0.160 %",
                           "Timer2 | 128 | 155 | 998.400 µs | -0.160 %"}
            << "// Timer1 in CTC mode, clock / 1: 20000 counts per period\n"
               "TCCR1A = 0;\n"
               "TCCR1B = (1 << WGM12) | (1 << CS10);\n"
               "OCR1A = 19999;\n"
               "TIMSK1 = (1 << OCIE1A);\n"
               "// with sei(), ISR(TIMER1_COMPA_vect) runs once per period";
        // No prescaler hits 1 ms exactly here: 7372.8 clocks round up to 7373, which is 27.1 ppm
        // too long, and 230.4 counts at 32 round down to 230, which is 0.174 % too short. Small
        // errors read in ppm, larger ones in percent, with the sign only on negative ones.
        QTest::newRow("7.3728 MHz, 1 ms")
            << "7372800"
            << "1"
            << QStringList{"Timer1 | 1 | 7372 | 1.000027 ms | 27.1 ppm",
                           "Timer1 | 8 | 921 | 1.000434 ms | 434.0 ppm",
                           "Timer2 | 32 | 229 | 998.264 µs | -0.174 %"}
            << "// Timer1 in CTC mode, clock / 1: 7373 counts per period\n"
               "TCCR1A = 0;\n"
               "TCCR1B = (1 << WGM12) | (1 << CS10);\n"
               "OCR1A = 7372;\n"
               "TIMSK1 = (1 << OCIE1A);\n"
               "// with sei(), ISR(TIMER1_COMPA_vect) runs once per period";
    }
    void timerTable() {
        QFETCH(QString, fCpu);
        QFETCH(QString, ms);
        QFETCH(QStringList, firstRows);
        QFETCH(QString, firstCode);
        // The 8/16 bit choice belongs to the upper result alone, so both passes must give the same
        // table. The second pass also recalculates over a filled table and must select the first
        // row again.
        for (const bool sixteenBits : {false, true}) {
            calculate(fCpu, ms, sixteenBits);
            // Only the leading rows are compared; the rows after them are not checked here.
            for (int row = 0; row < firstRows.size(); ++row)
                QCOMPARE(timerRow(row), firstRows[row]);
            QCOMPARE(timers()->selectionModel()->selectedRows(),
                     QModelIndexList{timers()->model()->index(0, 0)});
            QCOMPARE(code(), firstCode);
            QCOMPARE(timersLine(), QStringLiteral("Closest to the period first; select a row for "
                                                  "its register set-up."));
        }
    }

    // Each timer's registers, for the row chosen; Copy puts them on the clipboard.
    void selectedRowsCode_data() {
        // The row numbers count from 0 in the "8 MHz, 10 ms" table: rows 0 to 2 are Timer1 at 8,
        // 64 and 256, rows 3 to 5 are Timer0, Timer1 and Timer2 at 1024. A changed sort order
        // makes these numbers point at other timers.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("code");
        QTest::newRow("Timer0") << 3
                                << "// Timer0 in CTC mode, clock / 1024: 78 counts per period\n"
                                   "TCCR0A = (1 << WGM01);\n"
                                   "TCCR0B = (1 << CS02) | (1 << CS00);\n"
                                   "OCR0A = 77;\n"
                                   "TIMSK0 = (1 << OCIE0A);\n"
                                   "// with sei(), ISR(TIMER0_COMPA_vect) runs once per period";
        QTest::newRow("Timer1") << 2
                                << "// Timer1 in CTC mode, clock / 256: 312 counts per period\n"
                                   "TCCR1A = 0;\n"
                                   "TCCR1B = (1 << WGM12) | (1 << CS12);\n"
                                   "OCR1A = 311;\n"
                                   "TIMSK1 = (1 << OCIE1A);\n"
                                   "// with sei(), ISR(TIMER1_COMPA_vect) runs once per period";
        // Prescaler 1024 needs all three CS2x bits on Timer2 but only CS02 and CS00 on Timer0: the
        // same prescaler has different select bits on the two timers, so their code cannot share
        // one table.
        QTest::newRow("Timer2") << 5
                                << "// Timer2 in CTC mode, clock / 1024: 78 counts per period\n"
                                   "TCCR2A = (1 << WGM21);\n"
                                   "TCCR2B = (1 << CS22) | (1 << CS21) | (1 << CS20);\n"
                                   "OCR2A = 77;\n"
                                   "TIMSK2 = (1 << OCIE2A);\n"
                                   "// with sei(), ISR(TIMER2_COMPA_vect) runs once per period";
    }
    void selectedRowsCode() {
        QFETCH(int, row);
        QFETCH(QString, code);
        calculate(QStringLiteral("8000000"), QStringLiteral("10"), false);
        clickTimerRow(row);
        // The local column value hides the helper of the same name, hence this->.
        QCOMPARE(this->code(), code);
        // Emptied first, so that text copied for an earlier data row cannot make the comparison
        // pass.
        QApplication::clipboard()->clear();
        QTest::mouseClick(child<QPushButton>(tab_.get(), "btnCopyAvrCode"), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), code);
    }

    // Nothing fits, or nothing to fit: no row of an earlier calculation stays.
    void noTimerRow_data() {
        QTest::addColumn<QString>("fCpu");
        QTest::addColumn<QString>("ms");
        QTest::addColumn<QString>("line");
        // The longest period is 65536 counts at prescaler 1024: 65536 * 1024 / 16000000 s =
        // 4194.304 ms, just short of the 5000 ms asked for.
        QTest::newRow("too long")
            << "16000000"
            << "5000"
            << "No timer reaches 5000 ms at 16000000 Hz: the longest period is 4194.304 ms, "
               "Timer1 at prescaler 1024 with OCR 65535.";
        // Zero and negative inputs are numbers, so they get a message about the range and not the
        // one about text that cannot be read.
        QTest::newRow("zero clock") << "0"
                                    << "1"
                                    << "No timer table: the clock must be above 0 Hz.";
        QTest::newRow("negative period") << "8000000"
                                         << "-1"
                                         << "No timer table: the period must be above 0 ms.";
        // Both values are 2^31 - 1. At that clock even 65536 * 1024 clocks pass in 31.250 ms. The
        // upper calculation fails on the same input and reports it in an error box of its own.
        QTest::newRow("beyond the documented result too")
            << "2147483647"
            << "2147483647"
            << "No timer reaches 2147483647 ms at 2147483647 Hz: the longest period is 31.250 ms, "
               "Timer1 at prescaler 1024 with OCR 65535.";
    }
    void noTimerRow() {
        QFETCH(QString, fCpu);
        QFETCH(QString, ms);
        QFETCH(QString, line);
        // Fills the table, the code and the Copy button's state first; without it the checks below
        // would hold for a tab that had never shown a row.
        calculate(QStringLiteral("16000000"), QStringLiteral("1"), false);
        calculate(fCpu, ms, true);
        QCOMPARE(timers()->rowCount(), 0);
        QCOMPARE(code(), QString());
        QVERIFY(!child<QPushButton>(tab_.get(), "btnCopyAvrCode")->isEnabled());
        QCOMPARE(timersLine(), line);
        dialogs_ = ScriptedDialogs(); // the documented result's own error, tested above
    }

    // The table answers its own boxes, which "Calculate >>" fills: typing in the boxes above
    // changes neither.
    void documentedBoxesLeaveTheTable_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("clock") << "edtF_CPU";
        QTest::newRow("period") << "edtMS";
    }
    void documentedBoxesLeaveTheTable() {
        QFETCH(QString, field);
        calculate(QStringLiteral("16000000"), QStringLiteral("1"), false);
        // One digit is enough to make the upper box differ from what was calculated, and the
        // button is not pressed again.
        QTest::keyClick(edit(qPrintable(field)), Qt::Key_5);
        QCOMPARE(edit("edtAvrClock")->text(), QStringLiteral("16000000 Hz"));
        QCOMPARE(edit("edtAvrPeriod")->text(), QStringLiteral("1 ms"));
        // The 12 rows are the settings that fit 16000 clocks: three for Timer0 (64, 256, 1024),
        // all five for Timer1 and four for Timer2 (64, 128, 256, 1024).
        QCOMPARE(timers()->rowCount(), 12);
        QCOMPARE(timerRow(0), QStringLiteral("Timer1 | 1 | 15999 | 1.000000 ms | 0.0 ppm"));
    }

    // Typed into the table's boxes, decimals and units count as written.
    void ctcBoxes_data() {
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("firstRows");
        // 7.3728 MHz for 250 µs is 1843.2 clocks, so prescaler 1 takes 1843 counts and comes out
        // 108.5 ppm short. The unit may follow the number without a space.
        QTest::newRow("7.3728 MHz, 250 us")
            << "7.3728MHz"
            << "250us" << 15
            << QStringList{"Timer1 | 1 | 1842 | 249.973 µs | -108.5 ppm",
                           "Timer0 | 8 | 229 | 249.566 µs | -0.174 %"};
        // Without a unit the clock is in Hz and the period in ms, so 0.25 means 250 µs, or 4000
        // clocks.
        QTest::newRow("bare numbers: Hz and ms")
            << "16000000"
            << "0.25" << 13
            << QStringList{"Timer1 | 1 | 3999 | 250.000 µs | 0.0 ppm",
                           "Timer1 | 8 | 499 | 250.000 µs | 0.0 ppm"};
        // The comma is a decimal separator, not a thousands one: 32,768 kHz is 32768 Hz, and one
        // second is 32768 counts at prescaler 1. Among the 10 rows is Timer2 at 128 with exactly
        // 256 counts, the most an 8-bit timer can take. Seconds are still shown in ms.
        QTest::newRow("kHz, seconds, a decimal comma")
            << "32,768 kHz"
            << "1 s" << 10
            << QStringList{"Timer1 | 1 | 32767 | 1000.000000 ms | 0.0 ppm",
                           "Timer1 | 8 | 4095 | 1000.000000 ms | 0.0 ppm"};
        QTest::newRow("micro sign") << "20 MHz"
                                    << "100 µs" << 15
                                    << QStringList{"Timer1 | 1 | 1999 | 100.000 µs | 0.0 ppm",
                                                   "Timer0 | 8 | 249 | 100.000 µs | 0.0 ppm"};
    }
    void ctcBoxes() {
        QFETCH(QString, clock);
        QFETCH(QString, period);
        QFETCH(int, rows);
        QFETCH(QStringList, firstRows);
        calculate(QStringLiteral("8000000"), QStringLiteral("1"), false);
        // Only the first pair names its type; the braced second one takes it over. The clock is
        // typed before the period, and the table is checked once both are complete.
        for (const auto& [name, text] :
             {std::pair{"edtAvrClock", clock}, {"edtAvrPeriod", period}}) {
            // "Calculate >>" has left "8000000 Hz" and "1 ms" in these boxes; selecting it all
            // makes the first key replace the old text.
            edit(name)->selectAll();
            QTest::keyClicks(edit(name), text);
            QCOMPARE(edit(name)->text(), text);
        }
        QCOMPARE(timers()->rowCount(), rows);
        for (int row = 0; row < firstRows.size(); ++row)
            QCOMPARE(timerRow(row), firstRows[row]);
        // The first word of row 0 is the timer's name, and the code starts with a comment naming
        // its timer, so this ties the code shown to the top row.
        QVERIFY(code().startsWith(QStringLiteral("// ") + timerRow(0).section(u' ', 0, 0)));
        // The boxes above and their result are left as they were.
        QCOMPARE(edit("edtF_CPU")->text(), QStringLiteral("8000000"));
        QCOMPARE(edit("edtMS")->text(), QStringLiteral("1"));
        QCOMPARE(results(), QStringList({"32", "250", "6", "1.000000 ms", "0.0 ppm"}));
    }

    // Every keystroke counts: a text that does not read empties the table and is named,
    // and the box keeps it.
    void ctcBoxesFollowEveryKey() {
        calculate(QStringLiteral("16000000"), QStringLiteral("1"), false);
        QLineEdit* period = edit("edtAvrPeriod");
        period->clear();
        QCOMPARE(timers()->rowCount(), 0);
        // An empty box counts as nothing entered and brings back the starting hint, unlike a text
        // that cannot be read.
        QCOMPARE(timersLine(), QStringLiteral("\"Calculate >>\" lists here every Timer0, Timer1 "
                                              "and Timer2 setting for the period."));
        // Each step is a key and the first row expected after it; an empty row marks the point
        // where the text does not read. At 16 MHz, 2 ms is 32000 counts at prescaler 1, 25 ms
        // needs prescaler 8 (50000) and 250 ms needs 64 (62500). "250u" is no unit yet, and the
        // final s turns it into 250 µs with 4000 counts.
        const QList<std::pair<QChar, QString>> steps = {
            {u'2', "Timer1 | 1 | 31999 | 2.000000 ms | 0.0 ppm"},
            {u'5', "Timer1 | 8 | 49999 | 25.000000 ms | 0.0 ppm"},
            {u'0', "Timer1 | 64 | 62499 | 250.000000 ms | 0.0 ppm"},
            {u'u', {}},
            {u's', "Timer1 | 1 | 3999 | 250.000 µs | 0.0 ppm"},
        };
        // The keys add up in the same box, so the order of the steps matters and each one starts
        // from the text the previous one left.
        for (const auto& [key, firstRow] : steps) {
            QTest::keyClicks(period, QString(key));
            if (firstRow.isEmpty()) {
                QCOMPARE(timers()->rowCount(), 0);
                QCOMPARE(code(), QString());
                QCOMPARE(timersLine(),
                         QStringLiteral("No timer table: cannot read the period \"250u\"; write "
                                        "a number and ns, us, ms or s, such as 250 us."));
            } else {
                QCOMPARE(timerRow(0), firstRow);
                // The table is refilled on each key, and each refill must leave one row selected
                // so that the code has a row to follow.
                QCOMPARE(timers()->selectionModel()->selectedRows().size(), 1);
            }
        }
        QCOMPARE(period->text(), QStringLiteral("250us"));
    }

    void unreadableClock_data() {
        QTest::addColumn<QString>("clock");
        QTest::newRow("unknown unit") << "8 GHz";
        QTest::newRow("a letter too many") << "7.3728 MHzz";
        // The upper clock box accepts this very text as 8000000, but the table's boxes take only
        // decimal numbers with a unit.
        QTest::newRow("hexadecimal") << "$7A1200";
    }
    void unreadableClock() {
        QFETCH(QString, clock);
        // Starts from a filled table and an enabled Copy button, so the checks show that the
        // unreadable text cleared them.
        calculate(QStringLiteral("16000000"), QStringLiteral("1"), false);
        edit("edtAvrClock")->selectAll();
        QTest::keyClicks(edit("edtAvrClock"), clock);
        // The text must stay as typed, neither corrected nor replaced by a fallback, because the
        // message quotes it.
        QCOMPARE(edit("edtAvrClock")->text(), clock);
        QCOMPARE(timers()->rowCount(), 0);
        QCOMPARE(code(), QString());
        QVERIFY(!child<QPushButton>(tab_.get(), "btnCopyAvrCode")->isEnabled());
        QCOMPARE(timersLine(), "No timer table: cannot read the clock \"" + clock +
                                   "\"; write a number and Hz, kHz or MHz, such as 7.3728 MHz.");
    }

    void calculate_data() {
        QTest::addColumn<QString>("fCpu");
        QTest::addColumn<QString>("ms");
        QTest::addColumn<bool>("sixteenBits");
        QTest::addColumn<QString>("fCpuShown");
        QTest::addColumn<QString>("msShown");
        QTest::addColumn<QStringList>("results");
        // 8000 clocks need prescaler 32 to fit eight bits: 16 would leave 500 counts, 32 leaves
        // 250. These prescalers are powers of two, and the code is the exponent plus one: 32 = 2^5
        // gives 6.
        QTest::newRow("8 MHz, 1 ms, 8 bits")
            << "8000000"
            << "1" << false << "8000000"
            << "1" << QStringList{"32", "250", "6", "1.000000 ms", "0.0 ppm"};
        // 80000 clocks are too many for 16 bits, and halving them to 40000 is enough. The upper
        // result may use prescaler 2, which none of the table's rows offers.
        QTest::newRow("8 MHz, 10 ms, 16 bits")
            << "8000000"
            << "10" << true << "8000000"
            << "10" << QStringList{"2", "40000", "2", "10.000000 ms", "0.0 ppm"};
        // 20000 / 128 = 156.25 is cut to 156 counts, which last 156 * 128 / 20000000 s = 998.400
        // µs, 0.16 % short.
        QTest::newRow("20 MHz misses by 0.16 %")
            << "20000000"
            << "1" << false << "20000000"
            << "1" << QStringList{"128", "156", "8", QString::fromUtf8("998.400 µs"), "-0.160 %"};
        // Text that is no number, or none at all, is replaced in the box by the starting value,
        // 8000000 or 1, and the calculation goes on without an error box.
        QTest::newRow("no numbers: the fallbacks")
            << "abc"
            << "" << false << "8000000"
            << "1" << QStringList{"32", "250", "6", "1.000000 ms", "0.0 ppm"};
        // Both the $ and the 0x prefix are read as hexadecimal, with leading space allowed:
        // $7A1200 is 8000000. The boxes then show the decimal form.
        QTest::newRow("hex rewritten in decimal")
            << "$7A1200"
            << " 0x1" << true << "8000000"
            << "1" << QStringList{"1", "8000", "1", "1.000000 ms", "0.0 ppm"};
        // A zero clock gives no counts, so there is no real period to show and the last two texts
        // stay empty; the box keeps its 0, since that is a number.
        QTest::newRow("zero clock") << "0"
                                    << "1" << false << "0"
                                    << "1" << QStringList{"1", "0", "1", "", ""};
    }
    void calculate() {
        QFETCH(QString, fCpu);
        QFETCH(QString, ms);
        QFETCH(bool, sixteenBits);
        QFETCH(QString, fCpuShown);
        QFETCH(QString, msShown);
        QFETCH(QStringList, results);
        calculate(fCpu, ms, sixteenBits);
        QCOMPARE(edit("edtF_CPU")->text(), fCpuShown);
        QCOMPARE(edit("edtMS")->text(), msShown);
        // The table's own boxes take what was calculated.
        QCOMPARE(edit("edtAvrClock")->text(), fCpuShown + " Hz");
        QCOMPARE(edit("edtAvrPeriod")->text(), msShown + " ms");
        // The fetched column hides the helper of the same name, so this-> reads the tab and the
        // bare name is the expected list.
        QCOMPARE(this->results(), results);
        QVERIFY(dialogs_.messages.isEmpty());
    }

    // The real period and its error take the separator of the window's locale.
    void commaLocale() {
        // Set before calculating, so the texts are made under the German locale from the start.
        tab_->setLocale(QLocale(QLocale::German, QLocale::Germany));
        calculate(QStringLiteral("20000000"), QStringLiteral("1"), false);
        QCOMPARE(results(),
                 QStringList({"128", "156", "8", QString::fromUtf8("998,400 µs"), "-0,160 %"}));
    }

    // No earlier result is left beside inputs it was not computed from.
    void tooLargeForTheCounter() {
        // Leaves a complete result on the tab, so the five empty texts at the end prove that the
        // failed calculation removed it.
        calculate(QStringLiteral("8000000"), QStringLiteral("1"), false);
        // The product is about 4.6 * 10^15 clocks; even divided by 65536 that asks for a prescaler
        // near 7 * 10^10, while 2^30 is about 10^9.
        calculate(QStringLiteral("2147483647"), QStringLiteral("2147483647"), true);
        QCOMPARE(dialogs_.errors(),
                 QStringList{QStringLiteral("A period of 2147483647 ms at 2147483647 Hz needs a "
                                            "prescaler above 2^30")});
        QCOMPARE(results(), QStringList({"", "", "", "", ""}));
    }
};

// Supplies main() with the application object that the widgets need. The class is defined in a
// .cpp file, so the moc output for its Q_OBJECT has to be included after it.
QTEST_MAIN(TestAvrTab)
#include "test_avrtab.moc"
