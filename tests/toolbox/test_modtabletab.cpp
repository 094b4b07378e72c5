/*
 * Drives the mod table page through its widgets, alone and once inside the main window, and
 * compares the lines in its memo with lines formatted here by printf rules. A test writes the
 * three boxes, clicks a button found by object name and reads the memo back. Qt Test calls init
 * before and cleanup after each test function or data row, so each starts with a fresh tab and an
 * empty dialog script. Messages the tab shows are collected in dialogs_, which the tests read
 * afterwards.
 */
#include "support/children.h"
#include "support/scripteddialogs.h"
#include "support/scriptedstarter.h"
#include "toolbox/ui/mainwindow.h"
#include "toolbox/ui/modtabletab.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The table as printf writes it: an oracle apart from the formatter under test.
QStringList modLines(int start, int end, int modulus) {
    // Both ends belong to the range, so 0 to 20 gives 21 lines, and an end below the start gives
    // an empty list. The counter is an int, so the end must stay below INT_MAX.
    QStringList lines;
    for (int i = start; i <= end; ++i)
        lines << QString::asprintf("%4d mod %d = %d", i, modulus, i % modulus);
    return lines;
}

} // namespace

class TestModTableTab : public QObject {
    Q_OBJECT
    ScriptedDialogs dialogs_;
    // Declared after dialogs_, which is passed to its constructor: members are destroyed in
    // reverse order, so the tab goes first.
    std::unique_ptr<ModTableTab> tab_;

    QPlainTextEdit* memo(QWidget* w) { return child<QPlainTextEdit>(w, "memMOD"); }
    // Splitting an empty string would give a list with one empty line, so an empty memo is
    // returned as an empty list. That lets the result be compared directly with modLines.
    QStringList lines(QWidget* w) {
        const QString text = memo(w)->toPlainText();
        return text.isEmpty() ? QStringList() : text.split(u'\n');
    }
    void click(QWidget* w, const char* name) {
        QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
    }
    void setRange(const QString& start, const QString& end, const QString& modulus) {
        tab_->edtModInit()->setText(start);
        tab_->edtModFim()->setText(end);
        tab_->edtMod()->setText(modulus);
    }

private slots:
    // The dialogs are reset before the tab is built, while tab_ is still null, so messages from
    // the previous test cannot be counted in this one.
    void init() {
        dialogs_ = ScriptedDialogs();
        tab_ = std::make_unique<ModTableTab>(dialogs_);
    }
    // The tab must go before the check, since without a parent it can itself be a top-level
    // widget. What is left after that would be a window leaked by the test.
    void cleanup() {
        tab_.reset();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void designValues() {
        QWidget* t = tab_.get();
        QCOMPARE(tab_->edtModInit(), child<QLineEdit>(t, "edtModInit"));
        QCOMPARE(tab_->edtModFim(), child<QLineEdit>(t, "edtModFim"));
        QCOMPARE(tab_->edtMod(), child<QLineEdit>(t, "edtMod"));
        // These are the texts of a tab standing alone; in the main window the settings replace
        // them with 0, 20 and 10, as the next test shows.
        QCOMPARE(tab_->edtModInit()->text(), QStringLiteral("0"));
        QCOMPARE(tab_->edtModFim()->text(), QStringLiteral("100"));
        QCOMPARE(tab_->edtMod()->text(), QStringLiteral("1"));
        QCOMPARE(child<QPushButton>(t, "btnMod")->text(), QStringLiteral("Calculate"));
        QCOMPARE(child<QPushButton>(t, "Button3")->text(), QStringLiteral("Clean"));
        QVERIFY(memo(t)->isReadOnly());
        QCOMPARE(memo(t)->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(memo(t)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(memo(t)->toPlainText().isEmpty());
    }

    // A first start shows the settings' defaults; each click appends the table again.
    void firstStartAppendsTwice() {
        QTemporaryDir dir;
        ScriptedStarter starter;
        // Declared last, the window is destroyed before the starter and the temporary directory it
        // was given. The ini file does not exist yet in the new directory, which makes this a
        // first start.
        TfrmMain w(dialogs_, starter, dir.filePath(QStringLiteral("tarviktools.ini")), dir.path());
        click(&w, "btnMod");
        const QStringList table = modLines(0, 20, 10);
        QCOMPARE(table.first(), QStringLiteral("   0 mod 10 = 0"));
        QCOMPARE(table.last(), QStringLiteral("  20 mod 10 = 0"));
        QCOMPARE(lines(&w), table);
        click(&w, "btnMod");
        QCOMPARE(lines(&w), table + table);
        QVERIFY(dialogs_.messages.isEmpty());
    }

    void rangesAndFallbacks_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("modulus");
        QTest::addColumn<QStringList>("added");
        // C++ remainders follow the dividend: -7, -6 and -5 mod 3 give -1, 0 and -2.
        QTest::newRow("negatives") << "-7"
                                   << "-5"
                                   << "3" << modLines(-7, -5, 3);
        // Both hex prefixes are read: $A is 10 and 0xC is 12. With modulus -4 the remainders are
        // 2, 3 and 0.
        QTest::newRow("hex texts") << "$A"
                                   << "0xC"
                                   << "-4" << modLines(10, 12, -4);
        // Texts that are not whole numbers fall back to the settings' defaults, not to the 0, 100
        // and 1 that the boxes start with.
        QTest::newRow("no numbers: 0, 20 and 10") << "x"
                                                  << ""
                                                  << "1.5" << modLines(0, 20, 10);
        QTest::newRow("end below start") << "5"
                                         << "4"
                                         << "10" << QStringList();
    }
    void rangesAndFallbacks() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, modulus);
        QFETCH(QStringList, added);
        // A line already in the memo shows that the table is appended rather than put in its
        // place, and that an empty range leaves the memo as it was.
        memo(tab_.get())->setPlainText(QStringLiteral("kept"));
        setRange(start, end, modulus);
        click(tab_.get(), "btnMod");
        QCOMPARE(lines(tab_.get()), QStringList{QStringLiteral("kept")} + added);
        QCOMPARE(tab_->edtModInit()->text(), start); // the boxes are not rewritten
        QCOMPARE(tab_->edtModFim()->text(), end);
        QCOMPARE(tab_->edtMod()->text(), modulus);
        QVERIFY(dialogs_.messages.isEmpty());
    }

    // A refused range shows why and adds no line, not even a first step.
    void refusedRangeAddsNothing_data() {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("modulus");
        QTest::addColumn<QString>("error");
        QTest::newRow("division by zero")
            << "3"
            << "0" << QStringLiteral("Division by zero: the modulus must not be 0");
        QTest::newRow("more values than a table holds")
            << "10000000"
            << "7"
            << QStringLiteral("The range 0 to 10000000 has 10000001 values; one table holds at "
                              "most 10000000 lines");
    }
    void refusedRangeAddsNothing() {
        QFETCH(QString, end);
        QFETCH(QString, modulus);
        QFETCH(QString, error);
        // A valid table of four lines goes in first, so the refused click has something it could
        // damage.
        setRange(QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("2"));
        click(tab_.get(), "btnMod");
        setRange(QStringLiteral("0"), end, modulus);
        click(tab_.get(), "btnMod");
        QCOMPARE(dialogs_.errors(), QStringList{error});
        QCOMPARE(lines(tab_.get()), modLines(0, 3, 2));
        QVERIFY(child<QPushButton>(tab_.get(), "btnMod")->isEnabled());
    }

    // A table longer than a step goes in over several turns of the event loop, the
    // button held until the last step; "Clean" meanwhile drops the steps left.
    void longTableInSteps() {
        // Two full steps and a rest of 5 lines, so both a full and a partial last step are
        // covered.
        const int count = 2 * ModTableTab::kStepLines + 5;
        setRange(QStringLiteral("0"), QString::number(count - 1), QStringLiteral("7"));
        auto* button = child<QPushButton>(tab_.get(), "btnMod");
        click(tab_.get(), "btnMod");
        // The first step is in the memo when the click returns, before the event loop has run. A
        // document has one block per line, so the count equals the lines added.
        QCOMPARE(memo(tab_.get())->document()->blockCount(), ModTableTab::kStepLines);
        QVERIFY(!button->isEnabled());
        // Keeps the event loop turning until the button is enabled again or the wait times out,
        // which lets the remaining steps run.
        QTRY_VERIFY(button->isEnabled());
        QCOMPARE(lines(tab_.get()), modLines(0, count - 1, 7));

        click(tab_.get(), "btnMod");
        QVERIFY(!button->isEnabled());
        click(tab_.get(), "Button3");
        QVERIFY(button->isEnabled());
        // Gives the event loop time to run a step that was still pending; one that survived
        // "Clean" would put lines back into the memo.
        QTest::qWait(50);
        QVERIFY(memo(tab_.get())->toPlainText().isEmpty());
        QVERIFY(dialogs_.messages.isEmpty());
    }

    // "Clean" and a double click on the memo both empty it; the next table starts at
    // the first line.
    void emptying_data() {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("Clean") << false;
        QTest::newRow("double click") << true;
    }
    void emptying() {
        QFETCH(bool, doubleClick);
        setRange(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2"));
        click(tab_.get(), "btnMod");
        // The memo is a scroll area whose viewport receives the mouse events, so the double click
        // is sent there and not to the memo itself.
        if (doubleClick)
            QTest::mouseDClick(memo(tab_.get())->viewport(), Qt::LeftButton);
        else
            click(tab_.get(), "Button3");
        QVERIFY(memo(tab_.get())->toPlainText().isEmpty());
        click(tab_.get(), "btnMod");
        QCOMPARE(lines(tab_.get()), modLines(1, 2, 2));
    }
};

QTEST_MAIN(TestModTableTab)
#include "test_modtabletab.moc"
