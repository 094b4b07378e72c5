#include "common/qtnumbertext.h"
#include "support/children.h"
#include "support/scripteddialogs.h"
#include "support/scriptedstarter.h"
#include "support/testfiles.h"
#include "toolbox/engine/ntcfit.h"
#include "toolbox/engine/steinhartsolver.h"
#include "toolbox/ui/mainwindow.h"
#include "toolbox/ui/ntcfittab.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// A 10 kohm datasheet table as it is pasted: a header, tabs, values to four digits.
const QString kDatasheet =
    QStringLiteral("T [°C]\tR [Ohm]\n"
                   "-40\t336100\n-30\t176800\n-20\t97010\n-10\t55300\n"
                   "0\t32650\n10\t19900\n20\t12490\n25\t10000\n"
                   "30\t8056\n40\t5325\n50\t3601\n60\t2487\n70\t1752\n"
                   "80\t1256\n90\t916\n100\t678.4\n110\t509.8\n120\t388.3\n");

} // namespace

class TestNtcFitTab : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    ScriptedDialogs dialogs_;
    ScriptedStarter starter_;
    std::unique_ptr<TfrmMain> w_;

    QString text(const char* name) { return child<QLineEdit>(w_.get(), name)->text(); }
    void click(const char* name) {
        QTest::mouseClick(child<QPushButton>(w_.get(), name), Qt::LeftButton);
    }
    void fit(const QString& points) {
        w_->ntcFitTab()->memNtcPoints()->setPlainText(points);
        click("btnNtcFit");
    }
    std::unique_ptr<TfrmMain> open() {
        return std::make_unique<TfrmMain>(
            dialogs_, starter_, dir_.filePath(QStringLiteral("tarviktools.ini")), dir_.path());
    }

private slots:
    void init() {
        // dir_ outlives the single test, so without this the window would start from the settings
        // its predecessor stored. Before the first test there is no file and remove() just returns
        // false.
        QFile::remove(dir_.filePath(QStringLiteral("tarviktools.ini")));
        dialogs_ = ScriptedDialogs();
        w_ = open();
    }
    void cleanup() {
        w_->close();
        w_.reset();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // The values are those of a separate 40-digit fit of the same table (mpmath).
    void fitShowsBothModels() {
        fit(kDatasheet);
        QVERIFY(dialogs_.errors().isEmpty());
        QCOMPARE(text("edtNtcA"), QStringLiteral("0.00112921670876404"));
        QCOMPARE(text("edtNtcB"), QStringLiteral("0.000234113847000321"));
        QCOMPARE(text("edtNtcC"), QStringLiteral("8.77189553468209E-8"));
        QCOMPARE(text("edtNtcShMax"), QStringLiteral("0.01"));
        // The beta model is not pinned to the 25 °C point: R25 comes out as 9691.44 although the
        // table says 10000, and the largest error is 1.80 against 0.01 for the three-constant
        // model.
        QCOMPARE(text("edtNtcBeta"), QStringLiteral("3930.77"));
        QCOMPARE(text("edtNtcR25"), QStringLiteral("9691.44"));
        QCOMPARE(text("edtNtcBetaMax"), QStringLiteral("1.80"));
        auto* table = child<QTableWidget>(w_.get(), "stgNtcErrors");
        // Eighteen points give one row each, and the header line gives none. Row 7 counts from
        // zero, so it is the 25 °C line, with its resistance in column 1.
        QCOMPARE(table->rowCount(), 18);
        QCOMPARE(table->item(7, 1)->text(), QStringLiteral("10000"));
        QVERIFY(!text("edtNtcBest3").isEmpty());
        QVERIFY(child<QPushButton>(w_.get(), "btnNtcUseBest")->isEnabled());
        const QString shots = qEnvironmentVariable("TARVIK_SCREENSHOTS");
        if (!shots.isEmpty()) {
            w_->show();
            QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
            w_->PageControl()->setCurrentIndex(11);
            w_->grab().save(QDir(shots).filePath(QStringLiteral("ntcfit.png")));
        }
    }

    // The fit's warnings are the command line's, each a sentence, in the warning colour.
    void warningsInTheNotes() {
        fit(QStringLiteral("0 10000\n25 20000\n50 30000\n75 40000"));
        QVERIFY(dialogs_.errors().isEmpty());
        auto* notes = child<QLabel>(w_.get(), "lblNtcNotes");
        QVERIFY2(notes->text().endsWith(
                     "Warning: the Steinhart-Hart C is negative. Warning: the Steinhart-Hart "
                     "temperature does not fall steadily with resistance over the points."),
                 qPrintable(notes->text()));
        QCOMPARE(notes->palette().color(QPalette::WindowText), QColor(0xc6, 0x28, 0x28));
        fit(kDatasheet);
        QVERIFY(!notes->text().contains(QStringLiteral("Warning")));
        QCOMPARE(notes->palette().color(QPalette::WindowText),
                 w_->palette().color(QPalette::WindowText));
    }

    // The best three land on the three-point page, which then gives the constants the
    // fit tab shows for those three points, to the last digit.
    void bestThreeOnTheSteinhartHartPage() {
        fit(kDatasheet);
        // Starts from another page, so that index 0 after the click proves the button switched
        // pages.
        w_->PageControl()->setCurrentIndex(11);
        click("btnNtcUseBest");
        QCOMPARE(w_->PageControl()->currentIndex(), 0);
        QString three;
        for (const char* row : {"1", "2", "3"})
            three += text(qPrintable(QStringLiteral("edtT") + QLatin1String(row))) + u' ' +
                     text(qPrintable(QStringLiteral("edtR") + QLatin1String(row))) + u'\n';
        // The rows are built with a blank where the datasheet has a tab, hence the replacement
        // before the lookup. Only the first of the three rows is looked up.
        QVERIFY(kDatasheet.contains(QString(three).replace(u' ', u'\t').section(u'\n', 0, 0)));
        click("btnSteinhart");
        const QStringList page = {text("edtA"), text("edtB"), text("edtC")};

        fit(three);
        QCOMPARE(QStringList({text("edtNtcA"), text("edtNtcB"), text("edtNtcC")}), page);
        // Three constants can meet three points exactly, so the remaining error rounds to zero.
        QCOMPARE(text("edtNtcShMax"), QStringLiteral("0.00"));
    }

    void badInput_data() {
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad line")
            << "25 10000\n30 8056\n40 ohm"
            << "Line 3: expected a temperature and a resistance, found '40 ohm'";
        QTest::newRow("two points") << "25 10000\n30 8056"
                                    << "the Steinhart-Hart model needs at least 3 points, 2 given";
        QTest::newRow("nothing") << ""
                                 << "the Steinhart-Hart model needs at least 3 points, 0 given";
    }
    void badInput() {
        QFETCH(QString, points);
        QFETCH(QString, message);
        fit(kDatasheet);
        const QString before = text("edtNtcA");
        fit(points);
        QCOMPARE(dialogs_.errors(), QStringList{message});
        QCOMPARE(text("edtNtcA"), before);
    }

    void createTable_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("header") << "table.h" << QByteArray("/* ntc_table: ADC codes");
        QTest::newRow("csv") << "table.csv" << QByteArray("code,celsius\r\n");
    }
    void createTable() {
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        w_->ntcFitTab()->memNtcPoints()->setPlainText(kDatasheet);
        const QString path = dir_.filePath(name);
        QFile::remove(path);
        dialogs_.fileNames.enqueue(path);
        click("btnNtcTable");
        QVERIFY2(dialogs_.errors().isEmpty(), qPrintable(dialogs_.errors().join(u'\n')));
        const QByteArray written = readFile(path);
        QVERIFY(written.startsWith(start));
        QCOMPARE(dialogs_.fileRequests.last().presetName, QStringLiteral("ntc_table.h"));
        // The report states the bound the header does: what its lookup returns.
        const QString log = child<QPlainTextEdit>(w_.get(), "memoLog")->toPlainText();
        const QRegularExpression logged(QStringLiteral("largest error ([0-9.]+) °C"));
        QVERIFY2(log.contains(logged), qPrintable(log));
        if (start.startsWith("/*")) {
            const QString stated =
                QRegularExpression(QStringLiteral("stays within ([0-9.]+) degrees"))
                    .match(QString::fromLatin1(written))
                    .captured(1);
            QCOMPARE(logged.match(log).captured(1), stated);
            QVERIFY(stated.toDouble() <= 0.1);
        }
    }

    // Options the table cannot meet are refused before the save dialog asks for a name.
    void tableRefused() {
        w_->ntcFitTab()->memNtcPoints()->setPlainText(kDatasheet);
        // The decimal comma is read as 0.01, below the limit of 0.05. The field is rewritten with
        // a point even though the table is refused.
        w_->ntcFitTab()->edtNtcMaxError()->setText(QStringLiteral("0,01"));
        click("btnNtcTable");
        QCOMPARE(dialogs_.errors(),
                 QStringList{QString::fromUtf8("the largest error must be at least 0.05 °C: the "
                                               "table holds tenths of a degree")});
        QVERIFY(dialogs_.fileRequests.isEmpty());
        QCOMPARE(w_->ntcFitTab()->edtNtcMaxError()->text(), QStringLiteral("0.01"));
    }

    void settingsRoundTrip() {
        NtcFitTab* tab = w_->ntcFitTab();
        tab->memNtcPoints()->setPlainText(kDatasheet);
        tab->edtNtcRp()->setText(QStringLiteral("10000"));
        tab->spiNtcBits()->setValue(10);
        tab->rdbNtcHigh()->setChecked(true);
        tab->rdbNtcStep()->setChecked(true);
        tab->rdbNtcBeta()->setChecked(true);
        w_->close();
        // A shorter table afterwards leaves no line of the longer one behind.
        w_ = open();
        tab = w_->ntcFitTab();
        QCOMPARE(tab->memNtcPoints()->toPlainText(), kDatasheet);
        QCOMPARE(tab->edtNtcRp()->text(), QStringLiteral("10000"));
        QCOMPARE(tab->spiNtcBits()->value(), 10);
        QVERIFY(tab->rdbNtcHigh()->isChecked());
        QVERIFY(tab->rdbNtcStep()->isChecked());
        QVERIFY(tab->rdbNtcBeta()->isChecked());
        tab->memNtcPoints()->setPlainText(QStringLiteral("25 10000\n50 3601"));
        w_->close();
        w_ = open();
        QCOMPARE(w_->ntcFitTab()->memNtcPoints()->toPlainText(),
                 QStringLiteral("25 10000\n50 3601"));
    }
};

QTEST_MAIN(TestNtcFitTab)
#include "test_ntcfittab.moc"
