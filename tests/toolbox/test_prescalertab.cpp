/*
 * Drives the timer prescaler tab as a user would: it types a clock and a period, picks the counter
 * width, clicks the button and reads back what is shown. Widgets are found by object name, so
 * renaming one in the tab breaks these tests. Each test gets a new tab and a new dialog script,
 * and errors are read from that script instead of a message box.
 */
#include "support/children.h"
#include "support/scripteddialogs.h"
#include "toolbox/ui/prescalertab.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

class TestPrescalerTab : public QObject {
    Q_OBJECT
    ScriptedDialogs dialogs_;
    // Built on dialogs_ and reporting to it, so it is declared after it and destroyed before it.
    std::unique_ptr<PrescalerTab> tab_;

    QLineEdit* edit(const char* name) { return child<QLineEdit>(tab_.get(), name); }
    // Null when no button has this caption; callers use the result unchecked, so the caption must
    // match exactly.
    QRadioButton* counter(const QString& caption) {
        for (QRadioButton* b :
             child<QGroupBox>(tab_.get(), "rdgCont")->findChildren<QRadioButton*>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }
    // Prescaler, count, code, real period and its error as shown.
    QStringList results() {
        // The order here is the order of the result lists in the rows below.
        QStringList shown;
        for (const char* name : {"edtPrescaler", "edtComp", "edtRegPrescaler"})
            shown << edit(name)->text();
        for (const char* name : {"lblRealPeriod", "lblPeriodError"})
            shown << child<QLabel>(tab_.get(), name)->text();
        return shown;
    }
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
        dialogs_ = ScriptedDialogs();
        tab_ = std::make_unique<PrescalerTab>(dialogs_);
    }
    void cleanup() {
        // A widget without a parent counts as top-level, so the tab must go before the check.
        tab_.reset();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void designValues() {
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
    }

    void calculate_data() {
        QTest::addColumn<QString>("fCpu");
        QTest::addColumn<QString>("ms");
        QTest::addColumn<bool>("sixteenBits");
        QTest::addColumn<QString>("fCpuShown");
        QTest::addColumn<QString>("msShown");
        QTest::addColumn<QStringList>("results");
        // 8,000,000 Hz for 1 ms is 8000 cycles. A prescaler of 16 would need a count of 500, too
        // many for 8 bits; 32 gives 250. The code is the power of two plus one: 32 = 2^5 gives 6.
        QTest::newRow("8 MHz, 1 ms, 8 bits")
            << "8000000"
            << "1" << false << "8000000"
            << "1" << QStringList{"32", "250", "6", "1.000000 ms", "0.0 ppm"};
        // 80,000 cycles exceed 16 bits by themselves; halved to 40,000 they fit.
        QTest::newRow("8 MHz, 10 ms, 16 bits")
            << "8000000"
            << "10" << true << "8000000"
            << "10" << QStringList{"2", "40000", "2", "10.000000 ms", "0.0 ppm"};
        // 20,000 cycles / 128 = 156.25, cut to 156. 156 * 128 / 20 MHz is 998.4 µs, 0.16 % short,
        // shown in percent and not in ppm.
        QTest::newRow("20 MHz misses by 0.16 %")
            << "20000000"
            << "1" << false << "20000000"
            << "1" << QStringList{"128", "156", "8", QString::fromUtf8("998.400 µs"), "-0.160 %"};
        // Text that is no number is replaced by the design values, which also appear in the boxes.
        QTest::newRow("no numbers: the fallbacks")
            << "abc"
            << "" << false << "8000000"
            << "1" << QStringList{"32", "250", "6", "1.000000 ms", "0.0 ppm"};
        // Both the $ and the 0x prefix are read, here after a blank too: 0x7A1200 is 8,000,000.
        QTest::newRow("hex rewritten in decimal")
            << "$7A1200"
            << " 0x1" << true << "8000000"
            << "1" << QStringList{"1", "8000", "1", "1.000000 ms", "0.0 ppm"};
        // Zero is a number, so no fallback applies; with no clock there is no real period, and
        // both labels stay empty.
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
        // The fetched variable hides the method of the same name, hence this->.
        QCOMPARE(this->results(), results);
        QVERIFY(dialogs_.messages.isEmpty());
    }

    // The real period and its error take the separator of the window's locale.
    void commaLocale() {
        tab_->setLocale(QLocale(QLocale::German, QLocale::Germany));
        calculate(QStringLiteral("20000000"), QStringLiteral("1"), false);
        QCOMPARE(results(),
                 QStringList({"128", "156", "8", QString::fromUtf8("998,400 µs"), "-0,160 %"}));
    }

    // No earlier result is left beside inputs it was not computed from.
    void tooLargeForTheCounter() {
        // Fills all five results first, so that the empty ones below show they were cleared.
        calculate(QStringLiteral("8000000"), QStringLiteral("1"), false);
        // About 4.6 * 10^15 cycles: even divided by 2^30 some 4.3 million remain, far above
        // 65,535.
        calculate(QStringLiteral("2147483647"), QStringLiteral("2147483647"), true);
        QCOMPARE(dialogs_.errors(),
                 QStringList{QStringLiteral("A period of 2147483647 ms at 2147483647 Hz needs a "
                                            "prescaler above 2^30")});
        QCOMPARE(results(), QStringList({"", "", "", "", ""}));
    }
};

QTEST_MAIN(TestPrescalerTab)
#include "test_prescalertab.moc"
