/*
 * Drives the thermistor calibration page as a user would, with clicks and key presses, and
 * compares its boxes, labels, log lines and error messages. The first class builds the page alone,
 * with scripted dialogs and a recording log in place of the real ones. The second opens the whole
 * main window to follow the values from the settings file into the boxes and back at exit. A
 * calculation stores constants in the page which a later resistance test uses, so tests that need
 * a temperature click btnSteinhart first. Failed steps must leave constants and results as they
 * were.
 */
#include "common/qtnumbertext.h"
#include "common/ui/reportlog.h"
#include "support/children.h"
#include "support/recordinglog.h"
#include "support/scripteddialogs.h"
#include "support/scriptedstarter.h"
#include "support/testfiles.h"
#include "toolbox/engine/steinhartsolver.h"
#include "toolbox/ui/mainwindow.h"
#include "toolbox/ui/steinharttab.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The page's messages are compared letter for letter, so these texts have to change together with
// the ones in the page.
const QString kInvalidValues =
    QString::fromUtf8("Há valores na temperatura ou resistecia que é inválido");
const QString kNotCalculated =
    QString::fromUtf8("Ainda não foi calculado os valores das constantes");
const QString kInvalidResistance =
    QString::fromUtf8("Valor da resistencia do termistor é inválido");

// A log in a locale with the given decimal separator.
class LocaleLog : public RecordingLog {
public:
    // Tests change this after the page is built, so the page has to ask the log for the separator
    // when it needs it rather than keep the one from its construction.
    QChar separator = u'.';
    QChar decimalSeparator() const override { return separator; }
};

// The same numbers the boxes start with, so the solver's result for them can be compared with what
// the page calculates.
constexpr CalibrationPoints kDatasheet = {{{-20, 1103073}, {12.5, 183079}, {45, 41316.1}}};

// The six digits in front are the line's colour as red, green and blue: 0000FF for the points,
// FF0000 for test results and refusals. The numbers carry no padding here, unlike those in the
// result boxes.
const QStringList kDatasheetLines = {"0000FF T1 = -20.00  >>  R1 = 1103073.00",
                                     "0000FF T2 = 12.50  >>  R2 = 183079.00",
                                     "0000FF T3 = 45.00  >>  R3 = 41316.10"};

} // namespace

class TestSteinhartTab : public QObject {
    Q_OBJECT
    ScriptedDialogs dialogs_;
    LocaleLog log_;
    // Declared after the dialogs and the log it is given, so it is also destroyed before them.
    std::unique_ptr<SteinhartTab> tab_;

    // Widgets are looked up by object name, which makes these names part of what the tests rely
    // on.
    QLineEdit* edit(const char* name) { return child<QLineEdit>(tab_.get(), name); }
    QString text(const char* name) { return edit(name)->text(); }
    void click(const char* name) {
        QTest::mouseClick(child<QPushButton>(tab_.get(), name), Qt::LeftButton);
    }
    // The text goes in as key events, so the page sees the same edits as from a keyboard; clearing
    // first keeps the new value from being appended to the old.
    void type(const char* name, const QString& value) {
        edit(name)->clear();
        QTest::keyClicks(edit(name), value);
    }
    // The page may rewrite edtRes while testing, for example with the locale's separator, so the
    // box afterwards need not hold the text passed in.
    void test(const QString& ohms) {
        type("edtRes", ohms);
        click("btnCalcSteinhart");
    }
    // The constants and what shows them, to see that a failure changed nothing.
    QStringList shown() {
        // Seventeen significant digits tell any two different doubles apart, so even a change in
        // the last bit of a constant shows in the comparison.
        const SteinhartHartConstants& c = tab_->SteinhartConstants();
        return {QString::number(c.A, 'g', 17),
                QString::number(c.B, 'g', 17),
                QString::number(c.C, 'g', 17),
                text("edtA"),
                text("edtB"),
                text("edtC"),
                child<QLabel>(tab_.get(), "lblBeta")->text(),
                child<QLabel>(tab_.get(), "lblFitWarning")->text()};
    }

private slots:
    void init() {
        // QtTest calls init before each test function and each data row. Assigning a fresh object
        // over the old one also empties the recorded messages without moving the member the page
        // was given.
        dialogs_ = ScriptedDialogs();
        log_.lines.clear();
        log_.separator = u'.';
        tab_ = std::make_unique<SteinhartTab>(dialogs_, log_);
    }
    void cleanup() {
        // The page has no parent and so is a top-level widget itself; it must go before the check,
        // which then finds windows or dialogs left open.
        tab_.reset();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void designValues() {
        const QList<std::pair<const char*, QString>> captions = {
            {"lblCelsiusHeading", "Graus Celcius"},
            {"lblOhmsHeading", "Resistencia em ohms"},
            {"lblT1", "T1"},
            {"lblT2", "T2"},
            {"lblT3", "T3"},
            {"lblR1", "R1"},
            {"lblR2", "R2"},
            {"lblR3", "R3"},
            {"lblA", "A"},
            {"lblB", "B"},
            {"lblC", "C"},
            {"lblRes", "Resistive value in ohms"},
            {"lblTempK", "Temperature in degrees Kelvin"},
            {"lblTempC", "Temperature in degrees Celsius"},
            {"lblTMeaning", "T = Temperature in degrees Celsius"},
            {"lblRMeaning", "R = Thermistor resistance in ohms"},
            {"lblStep1",
             "1 - Select the temperature extremes (T1 and T3) of the thermistor working range."},
            {"lblStep2",
             "2 - Then choose the equidistant temperature point (T2) between (T1 and T3)."},
            {"lblStep3", "3 - Refer to the thermistor datasheet and take the resistance values for "
                         "the three temperature points that we will calculate."},
            {"lblMoreInfo", "For more information see the document:"},
            {"lblTestHint",
             "To test, refer to the thermistor resistance values and apply the test, and verify "
             "that the temperature value calculated by the software corresponds to the "
             "datasheet"}};
        // Object names and captions are checked in one step, so a renamed label fails here as well
        // as one with a changed text.
        for (const auto& [name, caption] : captions)
            QCOMPARE(child<QLabel>(tab_.get(), name)->text(), caption);
        QVERIFY(!child<QLabel>(tab_.get(), "lblReference")->text().isEmpty());
        QCOMPARE(child<QPushButton>(tab_.get(), "btnSteinhart")->text(),
                 QStringLiteral("Calculate Constants"));
        QCOMPARE(child<QPushButton>(tab_.get(), "btnCalcSteinhart")->text(),
                 QStringLiteral("Testing"));
        // R3 starts with a comma although the test log uses a point: the starting texts stand as
        // written until a calculation rewrites them.
        const QList<std::pair<const char*, QString>> edits = {
            {"edtT1", "-20"},    {"edtT2", "12.5"},    {"edtT3", "45"},  {"edtR1", "1103073"},
            {"edtR2", "183079"}, {"edtR3", "41316,1"}, {"edtA", ""},     {"edtB", ""},
            {"edtC", ""},        {"edtRes", ""},       {"edtTempK", ""}, {"edtTempC", ""}};
        for (const auto& [name, value] : edits)
            QCOMPARE(text(name), value);
        // The accessors count from 0 and the object names from 1, so edtT(0) is edtT1.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(tab_->edtT(i)->objectName(), QStringLiteral("edtT%1").arg(i + 1));
            QCOMPARE(tab_->edtR(i)->objectName(), QStringLiteral("edtR%1").arg(i + 1));
        }
    }

    // The worked example: log lines, constants, Beta, then two tests.
    void datasheetExample() {
        // The boxes still hold their starting values, so this click covers the comma in R3 under a
        // point locale as well.
        click("btnSteinhart");
        QVERIFY(dialogs_.messages.isEmpty());
        QCOMPARE(log_.rendered(), kDatasheetLines);
        // The leading digits are enough to see that each constant reached its own box.
        QVERIFY(text("edtA").startsWith(QStringLiteral("0.000833777969")));
        QVERIFY(text("edtB").startsWith(QStringLiteral("0.000207864813")));
        QVERIFY(text("edtC").startsWith(QStringLiteral("8.32737350948")));
        QVERIFY(text("edtC").endsWith(QStringLiteral("E-8")));
        QCOMPARE(child<QLabel>(tab_.get(), "lblBeta")->text(),
                 QStringLiteral("Beta (T1 to T3) = 4069.9 K"));
        QVERIFY(child<QLabel>(tab_.get(), "lblFitWarning")->text().isEmpty());

        // Drops the three blue lines, so the comparison at the end sees just the lines of the two
        // tests.
        log_.lines.clear();
        test(QStringLiteral("100000"));
        // The box pads to ten characters, while the log line below shows the same 298.15 without
        // padding.
        QCOMPARE(text("edtTempK"), QStringLiteral("    298.15"));
        QCOMPARE(text("edtTempC"), QStringLiteral("     25.00"));
        test(QStringLiteral("1103073"));
        QCOMPARE(text("edtTempK"), QStringLiteral("    253.15"));
        QCOMPARE(text("edtTempC"), QStringLiteral("    -20.00"));
        QCOMPARE(log_.rendered(),
                 QStringList({"FF0000 res = 100000.00 temp K = 298.15 temp C = 25.00",
                              "FF0000 res = 1103073.00 temp K = 253.15 temp C = -20.00"}));
        QVERIFY(dialogs_.messages.isEmpty());
    }

    // A point and a comma are both taken; the boxes and the log show the locale's one.
    void separators_data() {
        QTest::addColumn<QChar>("locale");
        QTest::addColumn<QString>("typed");
        QTest::newRow("comma locale, comma typed") << QChar(u',') << "41316,1";
        QTest::newRow("comma locale, point typed") << QChar(u',') << "41316.1";
        QTest::newRow("point locale, comma typed") << QChar(u'.') << "41316,1";
        QTest::newRow("point locale, point typed") << QChar(u'.') << "41316.1";
    }
    void separators() {
        QFETCH(QChar, locale);
        QFETCH(QString, typed);
        // Set after init() has built the page, and it must take effect from here on.
        log_.separator = locale;
        type("edtR3", typed);
        click("btnSteinhart");
        QVERIFY(dialogs_.messages.isEmpty());
        // The box is rewritten with the locale's separator, whichever of the two was typed:
        // 41316.1 becomes 41316,1 in a comma locale.
        QCOMPARE(text("edtR3"), QStringLiteral("41316") + locale + u'1');
        // T2 was not touched in this test and starts as 12.5, so the calculation rewrites the
        // boxes it reads, not just the edited one.
        QCOMPARE(text("edtT2"), QStringLiteral("12") + locale + u'5');
        // The commas in this text are all decimal ones, so replacing them gives the line for
        // either locale.
        QCOMPARE(log_.lines.at(2).text,
                 QStringLiteral("T3 = 45,00  >>  R3 = 41316,10").replace(u',', locale));
        // Whatever the separators, the text must be read as the same doubles, so the constants
        // have to match a direct call of the solver.
        const SteinhartHartConstants expected = SolveSteinhartHart(kDatasheet);
        QCOMPARE(tab_->SteinhartConstants().A, expected.A);
        QCOMPARE(tab_->SteinhartConstants().B, expected.B);
        QCOMPARE(tab_->SteinhartConstants().C, expected.C);
        QVERIFY(text("edtA").startsWith(QStringLiteral("0") + locale + QStringLiteral("000833")));

        // Typed with a point in both locales; the trailing zero survives, so just the separator is
        // exchanged and the number is not formatted anew.
        test(QStringLiteral("100000.0"));
        QCOMPARE(text("edtRes"), QStringLiteral("100000") + locale + u'0');
        QCOMPARE(text("edtTempC"), QStringLiteral("     25") + locale + QStringLiteral("00"));
    }

    // Text that is not a number, or the fallback itself: refused after the three lines.
    void invalidValues_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("logged");
        // Unreadable text is logged as its fallback, 10000 for a temperature and 0 for a
        // resistance. The column "line" tells which of the three point lines shows it.
        QTest::newRow("empty T1") << "edtT1"
                                  << "" << 0 << "0000FF T1 = 10000.00  >>  R1 = 1103073.00";
        QTest::newRow("letters in R2") << "edtR2"
                                       << "abc" << 1 << "0000FF T2 = 12.50  >>  R2 = 0.00";
        // A typed 10000 cannot be told from the fallback and is refused in the same way, as is a
        // resistance of 0 below.
        QTest::newRow("T3 of 10000") << "edtT3"
                                     << "10000" << 2 << "0000FF T3 = 10000.00  >>  R3 = 41316.10";
        QTest::newRow("R1 of 0") << "edtR1"
                                 << "0,0" << 0 << "0000FF T1 = -20.00  >>  R1 = 0.00";
    }
    void invalidValues() {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(int, line);
        QFETCH(QString, logged);
        // A good calculation comes first, so that shown() holds real constants and a failure that
        // cleared them would be noticed.
        click("btnSteinhart");
        const QStringList before = shown();
        log_.lines.clear();

        type(box.toLatin1().constData(), value);
        click("btnSteinhart");
        QCOMPARE(dialogs_.errors(), QStringList{kInvalidValues});
        const QStringList lines = log_.rendered();
        // The three points are logged before the values are judged, and the refusal follows as a
        // fourth line in red.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(line), logged);
        QCOMPARE(lines.at(3), QStringLiteral("FF0000 ") + kInvalidValues);
        QCOMPARE(shown(), before);
    }

    // No finite result: the platform's error, the three lines, nothing else changes.
    void floatingFailures_data() {
        QTest::addColumn<QStringList>("resistances");
        QTest::addColumn<QString>("error");
        // The values are readable and not the fallback 0, so they pass the page's own check and
        // fail in the solver. The temperatures keep their starting values.
        QTest::newRow("R1 = R2") << QStringList{"5000", "5000", "400"}
                                 << "Floating point division by zero";
        QTest::newRow("R2 = R3") << QStringList{"5000", "400", "400"}
                                 << "Floating point division by zero";
        QTest::newRow("R1 of 1 ohm")
            << QStringList{"1", "5000", "400"} << "Floating point division by zero";
        // ln 100 + ln 10 + ln 1e-9 is about -13.8. The row also shows that a box takes the
        // exponent form.
        QTest::newRow("log sum negative")
            << QStringList{"100", "10", "1e-9"} << "Invalid floating point operation";
    }
    void floatingFailures() {
        QFETCH(QStringList, resistances);
        QFETCH(QString, error);
        click("btnSteinhart");
        const QStringList before = shown();
        log_.lines.clear();

        type("edtR1", resistances[0]);
        type("edtR2", resistances[1]);
        type("edtR3", resistances[2]);
        click("btnSteinhart");
        QCOMPARE(dialogs_.errors(), QStringList{error});
        // Unlike a refused value, a failed calculation adds no red line: its message goes to the
        // dialog alone.
        QCOMPARE(log_.lines.size(), 3);
        for (const RecordingLog::Line& l : log_.lines)
            QCOMPARE(l.colour, clBlue);
        QCOMPARE(shown(), before);
    }

    void testErrors_data() {
        QTest::addColumn<QString>("ohms");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("boxAfter");
        QTest::newRow("letters") << "abc" << kInvalidResistance << "abc";
        QTest::newRow("empty") << "" << kInvalidResistance << "";
        // Here -1 stands for unreadable text, so typing it is refused with the same message. The
        // comma has still become a point, which means the box is rewritten before the value is
        // judged.
        QTest::newRow("minus one") << "-1,0" << kInvalidResistance << "-1.0";
        QTest::newRow("one ohm") << "1"
                                 << "Floating point division by zero"
                                 << "1";
        QTest::newRow("below one ohm") << "0,5"
                                       << "Invalid floating point operation"
                                       << "0.5";
        // Other negative numbers pass that check and fail at the logarithm, which gives a
        // different message from that of -1.
        QTest::newRow("negative") << "-20"
                                  << "Invalid floating point operation"
                                  << "-20";
    }
    void testErrors() {
        QFETCH(QString, ohms);
        QFETCH(QString, error);
        QFETCH(QString, boxAfter);
        click("btnSteinhart");
        // A good test fills the result boxes first: a later failure has to leave 298.15 and 25.00
        // standing, although edtRes no longer holds the resistance they belong to.
        test(QStringLiteral("100000"));
        log_.lines.clear();

        test(ohms);
        QCOMPARE(dialogs_.errors(), QStringList{error});
        QCOMPARE(text("edtRes"), boxAfter);
        QVERIFY(log_.lines.isEmpty());
        QCOMPARE(text("edtTempK"), QStringLiteral("    298.15"));
        QCOMPARE(text("edtTempC"), QStringLiteral("     25.00"));
    }

    // Equal temperatures give B = C = 0: shown, but not usable for a test.
    void testNeedsConstants() {
        // init() has just built the page, so no constants exist yet, and the typed resistance must
        // stay in its box after the refusal.
        test(QStringLiteral("100000"));
        QCOMPARE(dialogs_.errors(), QStringList{kNotCalculated});
        QCOMPARE(text("edtRes"), QStringLiteral("100000"));

        // Forgets the first refusal, so that the errors compared further down are those of the
        // second part alone.
        dialogs_ = ScriptedDialogs();
        for (const char* box : {"edtT1", "edtT2", "edtT3"})
            type(box, QStringLiteral("25"));
        click("btnSteinhart");
        QVERIFY(dialogs_.messages.isEmpty());
        // This is 1/298.15 to 15 digits, the constant part that remains when the three
        // temperatures are equal.
        QCOMPARE(text("edtA"), QStringLiteral("0.00335401643468053"));
        QCOMPARE(text("edtB"), QStringLiteral("0"));
        QCOMPARE(text("edtC"), QStringLiteral("0"));
        QCOMPARE(child<QLabel>(tab_.get(), "lblBeta")->text(),
                 QStringLiteral("Beta (T1 to T3): undefined, T1 equals T3"));
        QCOMPARE(child<QLabel>(tab_.get(), "lblFitWarning")->text(),
                 QStringLiteral("The fit is flat (B = C = 0): these constants cannot be used"));
        log_.lines.clear();
        test(QStringLiteral("100000"));
        QCOMPARE(dialogs_.errors(), QStringList{kNotCalculated});
        QVERIFY(log_.lines.isEmpty());
        // The flat constants would give 298.15 K for any resistance; the test is refused instead
        // and the result stays empty.
        QVERIFY(text("edtTempK").isEmpty());
    }

    void bentCurveIsFlagged() {
        // Raising R2 from 183079 to 500000 bends the fit. The constants are still accepted without
        // a dialog, and the label alone carries the warning.
        type("edtR2", QStringLiteral("500000"));
        click("btnSteinhart");
        QVERIFY(dialogs_.messages.isEmpty());
        QVERIFY(child<QLabel>(tab_.get(), "lblFitWarning")->text().contains(u"not monotonic"));
        // The next good calculation has to take the warning away again.
        type("edtR2", QStringLiteral("183079"));
        click("btnSteinhart");
        QVERIFY(child<QLabel>(tab_.get(), "lblFitWarning")->text().isEmpty());
    }

    // Enter in edtRes tests only after the box changed since the last good test; the
    // focus comes back to edtRes.
    void enterInResistance() {
        // Keyboard focus needs an active window, so the page is shown and waited for before the
        // first key press.
        tab_->show();
        QVERIFY(QTest::qWaitForWindowActive(tab_.get()));
        click("btnSteinhart");
        log_.lines.clear();

        QLineEdit* res = edit("edtRes");
        res->setFocus();
        QTest::keyClick(res, Qt::Key_Return);
        QVERIFY(log_.lines.isEmpty()); // nothing typed yet

        QTest::keyClicks(res, QStringLiteral("100000"));
        QTest::keyClick(res, Qt::Key_Return);
        QCOMPARE(log_.lines.size(), 1);
        QCOMPARE(text("edtTempC"), QStringLiteral("     25.00"));
        // The keypad's Enter is used here and Return above: both count, and neither repeats a test
        // of an unchanged box.
        QTest::keyClick(res, Qt::Key_Enter);
        QCOMPARE(log_.lines.size(), 1);

        // Takes the last zero off 100000. This works only if the test before left the cursor at
        // the end and the text unselected.
        QTest::keyClick(res, Qt::Key_Backspace);
        QTest::keyClick(res, Qt::Key_Return);
        QCOMPARE(log_.lines.size(), 2);
        // Fifteen characters include the space after the number, so a left-over 100000.00 could
        // not match.
        QCOMPARE(log_.lines.last().text.left(15), QStringLiteral("res = 10000.00 "));

        // A refused test leaves Enter armed.
        QTest::keyClicks(res, QStringLiteral("x"));
        // The box holds 10000x. Pressing Return twice has to give two errors, because a refused
        // test does not count as done.
        QTest::keyClick(res, Qt::Key_Return);
        QTest::keyClick(res, Qt::Key_Return);
        QCOMPARE(dialogs_.errors(), QStringList({kInvalidResistance, kInvalidResistance}));

        // Removes the x again, so the click tests a valid 10000.
        QTest::keyClick(res, Qt::Key_Backspace);
        click("btnCalcSteinhart");
        QCOMPARE(log_.lines.size(), 3);
        QCOMPARE(QApplication::focusWidget(), res);
        // The test by button disarmed Enter too, so this key press adds no fourth line.
        QTest::keyClick(res, Qt::Key_Return);
        QCOMPARE(log_.lines.size(), 3);
    }
};

// The page inside the real window: the report log, start-up and the settings file.
class TestSteinhartInWindow : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    ScriptedDialogs dialogs_;
    ScriptedStarter starter_;

    // The path stays the same for the life of the test object, so a second window reads what the
    // first one wrote.
    QString ini() const { return dir_.filePath(QStringLiteral("tarviktools.ini")); }
    std::unique_ptr<TfrmMain> open() {
        return std::make_unique<TfrmMain>(dialogs_, starter_, ini(), dir_.path());
    }

private slots:
    // Passes because each test holds its window in a local pointer, which has deleted it before
    // this runs.
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    void startsEmptyWithoutConstants() {
        // The directory is shared by the tests of this class, so a settings file left by another
        // one must go before the window reads it.
        QFile::remove(ini());
        auto w = open();
        QCOMPARE(w->PageControl()->currentWidget()->objectName(), QStringLiteral("TabSheet6"));
        QVERIFY(w->PageControl()->currentWidget()->isAncestorOf(w->steinhartTab()));
        // Alone, the page starts with the datasheet values; in the window the settings decide, and
        // without them the boxes are empty.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(w->steinhartTab()->edtT(i)->text().isEmpty());
            QVERIFY(w->steinhartTab()->edtR(i)->text().isEmpty());
        }
        child<QLineEdit>(w.get(), "edtRes")->setText(QStringLiteral("100000"));
        QTest::mouseClick(child<QPushButton>(w.get(), "btnCalcSteinhart"), Qt::LeftButton);
        QCOMPARE(dialogs_.errors(), QStringList{kNotCalculated});

        // Empty boxes: three blue lines of fallbacks, then the red refusal.
        dialogs_ = ScriptedDialogs();
        QTest::mouseClick(child<QPushButton>(w.get(), "btnSteinhart"), Qt::LeftButton);
        QCOMPARE(dialogs_.errors(), QStringList{kInvalidValues});
        // The four lines belong to the calculation alone: the refused test before it has left
        // nothing in the log.
        QCOMPARE(w->memoLog()->lines(),
                 QStringList({"T1 = 10000.00  >>  R1 = 0.00", "T2 = 10000.00  >>  R2 = 0.00",
                              "T3 = 10000.00  >>  R3 = 0.00", kInvalidValues}));
        QCOMPARE(w->memoLog()->lineColours(), QList<LogColor>({clBlue, clBlue, clBlue, clRed}));
        dialogs_ = ScriptedDialogs();
        w->close();
    }

    // Read at start, written at exit after the RG keys into the EDIT section.
    void calibrationRoundTrip() {
        // COL is a key that the page does not own. It is here to show that saving keeps both its
        // value and its place.
        writeFile(ini(), "[EDIT]\r\nCOL=8\r\nEDT_T1=-20\r\nEDT_T2=12.5\r\nEDT_T3=45\r\n"
                         "EDT_R1=1103073\r\nEDT_R2=183079\r\nEDT_R3=41316,1\r\n");
        auto w = open();
        // Temperatures come first and resistances after them, hence i + 3 below. The comma in R3
        // must come through reading unchanged, as no calculation has rewritten it yet.
        const QStringList values = {"-20", "12.5", "45", "1103073", "183079", "41316,1"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(w->steinhartTab()->edtT(i)->text(), values[i]);
            QCOMPARE(w->steinhartTab()->edtR(i)->text(), values[i + 3]);
        }
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTest::mouseClick(child<QPushButton>(w.get(), "btnSteinhart"), Qt::LeftButton);
        QTest::keyClicks(child<QLineEdit>(w.get(), "edtRes"), QStringLiteral("100000"));
        QTest::keyClick(child<QLineEdit>(w.get(), "edtRes"), Qt::Key_Return);
        QVERIFY(dialogs_.messages.isEmpty());
        // Three blue lines come from the calculation, and the red one is the result of a good
        // test: red does not mean an error here, as the empty list of messages shows.
        QCOMPARE(w->memoLog()->lineColours(), QList<LogColor>({clBlue, clBlue, clBlue, clRed}));
        // Pictures are saved only when the environment variable names a directory; an ordinary run
        // skips the block.
        const QString shots = qEnvironmentVariable("TARVIK_SCREENSHOTS");
        if (!shots.isEmpty()) {
            w->grab().save(QDir(shots).filePath(QStringLiteral("steinhart.png")));
            // The page index is kept and put back, so the steps that follow start from the same
            // page with or without pictures.
            const int page = w->PageControl()->currentIndex();
            w->PageControl()->setCurrentIndex(9);
            w->grab().save(QDir(shots).filePath(QStringLiteral("report.png")));
            w->PageControl()->setCurrentIndex(page);
        }

        // Index 1 is T2 and index 2 is R3: one value is changed and one emptied, so that both
        // cases go through the file.
        w->steinhartTab()->edtT(1)->setText(QStringLiteral("12.75"));
        w->steinhartTab()->edtR(2)->setText(QString());
        // Closing the window writes the settings, so the file must not be read before this.
        w->close();
        const QByteArray written = readFile(ini());
        // The emptied box is saved as a key with no value instead of being left out. Just the
        // start is compared, since further keys may follow TAB.
        QVERIFY(written.startsWith("[EDIT]\r\nCOL=8\r\nEDT_T1=-20\r\nEDT_T2=12.75\r\nEDT_T3=45\r\n"
                                   "EDT_R1=1103073\r\nEDT_R2=183079\r\nEDT_R3=\r\nTAB=1\r\n"));

        // A second window reads the file again; both windows live to the end of the function,
        // where they are deleted before cleanup() counts what is left.
        auto again = open();
        QCOMPARE(again->steinhartTab()->edtT(1)->text(), QStringLiteral("12.75"));
        QVERIFY(again->steinhartTab()->edtR(2)->text().isEmpty());
        again->close();
    }
};

// Two test classes need a main of their own, as the QtTest macros run just one.
int main(int argc, char** argv) {
    // Widgets need an application object, and being declared first it also outlives both test
    // objects.
    QApplication app(argc, argv);
    TestSteinhartTab tab;
    TestSteinhartInWindow window;
    // The single bar, unlike a double one, runs both classes even if one fails, and the exit code
    // is nonzero when either reports a failure.
    return QTest::qExec(&tab, argc, argv) | QTest::qExec(&window, argc, argv);
}

#include "test_steinharttab.moc"
