#include "common/ui/radiogroup.h"
#include "common/ui/reportlog.h"
#include "support/children.h"
#include "support/scripteddialogs.h"
#include "support/scriptedstarter.h"
#include "support/testfiles.h"
#include "toolbox/ui/bintablepanel.h"
#include "toolbox/ui/colorstab.h"
#include "toolbox/ui/filestab.h"
#include "toolbox/ui/lcdtab.h"
#include "toolbox/ui/linkstab.h"
#include "toolbox/ui/listcolor.h"
#include "toolbox/ui/mainwindow.h"
#include "toolbox/ui/ntcfittab.h"
#include "toolbox/ui/terminationsignals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStringList>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {

// Collects the section headers in file order. Splitting at the line feed leaves a carriage return
// on the lines of a CRLF file; trimmed drops it, so both kinds of file give the same list.
QStringList sections(const QByteArray& ini) {
    QStringList result;
    for (const QByteArray& line : ini.split('\n')) {
        if (line.startsWith('['))
            result << QString::fromUtf8(line.trimmed());
    }
    return result;
}

// A datasheet table of `count` lines; `variant` makes every line differ from the other
// variants' line at the same place.
QString pointsTable(int count, int variant) {
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("%1\t%2").arg(i - 40).arg(1000000 - i * 7 + variant);
    return lines.join(u'\n');
}

// The NTC table the file holds, read as the window reads it.
QString storedPoints(const QString& ini) {
    const SettingsFile file(ini);
    QStringList lines;
    const int count = file.readInteger("NTC", "POINTS", -1);
    for (int i = 1; i <= count; ++i)
        lines << file.readString("NTC", QStringLiteral("POINTS%1").arg(i), QStringLiteral("?"));
    return lines.join(u'\n');
}

constexpr int kSavedLines = 30000;

// What the user did before the session ended.
void editBeforeTheEnd(TfrmMain& window) {
    window.PageControl()->setCurrentIndex(5);
    window.filesTab()->binTable()->edtCol()->setText(QStringLiteral("32"));
    window.ntcFitTab()->memNtcPoints()->setPlainText(pointsTable(5000, 3));
}

// A toolbox that the test kills or signals, in a process of its own (a forked copy of
// the test would wait for painting threads it does not have). "save-loop" opens and
// closes windows without end, each saving the other of two tables; "until-signal" runs
// one window until a signal ends it. Says "ready" once the test may go on.
int runChildToolbox(const QString& job, const QString& ini) {
    ScriptedDialogs dialogs;
    ScriptedStarter starter;
    const QString folder = QFileInfo(ini).path();
    const auto ready = [] {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
    };
    if (job == u"save-loop") {
        const QStringList tables = {pointsTable(kSavedLines, 0), pointsTable(kSavedLines, 1)};
        for (int round = 1;; ++round) {
            TfrmMain window(dialogs, starter, ini, folder);
            window.ntcFitTab()->memNtcPoints()->setPlainText(tables[round % 2]);
            window.close();
            if (round == 1)
                ready();
        }
    }
    TfrmMain window(dialogs, starter, ini, folder);
    CloseOnTerminationSignals(window);
    window.show();
    editBeforeTheEnd(window);
    ready();
    const int status = QApplication::exec(); // until the window closes
    return status == 0 && dialogs.errors().isEmpty() ? 0 : 1;
}

// The file without the window's position, which depends on the screen.
QString withoutPosition(const QByteArray& ini) {
    return QString::fromUtf8(ini).replace(QRegularExpression(QStringLiteral("(LEFT|TOP)=-?\\d+")),
                                          QStringLiteral("\\1=n"));
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Set again by init for each row, because writeFailure points it elsewhere.
    QString ini_;
    ScriptedDialogs dialogs_;
    ScriptedStarter starter_;

    // Returns the texts in the order in which their keys MOD_INIT, MOD_FIM and MOD are written, so
    // one comparison covers the three boxes.
    static QStringList modTexts(TfrmMain* w) {
        QStringList texts;
        for (const char* name : {"edtModInit", "edtModFim", "edtMod"})
            texts << w->findChild<QLineEdit*>(QLatin1String(name))->text();
        return texts;
    }

    // This program again, as a toolbox on this test's settings file (see main()).
    void startChildToolbox(QProcess& child, const QString& job) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TARVIK_CHILD_TOOLBOX"), job);
        environment.insert(QStringLiteral("TARVIK_CHILD_INI"), ini_);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
    }

    std::unique_ptr<TfrmMain> open(const QByteArray& settings,
                                   TfrmMain::Assembly assembly = TfrmMain::Assembly::Whole) {
        if (!settings.isNull())
            writeFile(ini_, settings);
        return std::make_unique<TfrmMain>(dialogs_, starter_, ini_, dir_.path(), nullptr, assembly);
    }

    // Saved values for every page that keeps some, none of them the default, opening
    // on the page given.
    static QByteArray everyPageSaved(int page) {
        return "[APP]\nPC=" + QByteArray::number(page) +
               "\n[EDT]\nMOD_INIT=3\nMOD_FIM=40\nMOD=7\n"
               "[EDIT]\nCOL=16\nTAB=3\nEDT_DEST_NAME=link\nEDT_DEST_DIR=/tmp/d\n"
               "EDT_ORG_DIR=/tmp/o\nEDT_T1=-10\nEDT_T2=25\nEDT_T3=60\nEDT_R1=50000\n"
               "EDT_R2=10000\nEDT_R3=3000\n"
               "[RG]\nBYTE=0\nWORD=1\nDWORD=0\nVHDL=1\nC=0\n"
               "[LCD]\nCHAR2=0102040810101F00\nNAME2=arrow\n"
               "[NTC]\nPOINTS=2\nPOINTS1=0\t32000\nPOINTS2=25\t10000\nRP=10000\nBITS=10\n"
               "HIGH=1\nFROM=-20\nTO=80\nSTEP=2\nMAX_ERROR=0.5\nBY_STEP=1\nBETA=1\n"
               "[DISPLAYFONT]\nFONT=DejaVu Sans Mono\nPX=20\nBPP=2\nGFX=0\nRANGES=0x30-0x39\n"
               "SYMBOLS=°\nSOURCES=0\nNAME=digits\nSAMPLE=42 °C\n"
               "[DISPLAY_IMAGE]\nFORMAT=2\nTHRESHOLD=90\nDITHER=1\nLSB_FIRST=1\nINVERT=1\n"
               "NAME=logo\n";
    }

    // What every named box, button and list of the window holds.
    static QStringList controlValues(TfrmMain* w) {
        QStringList values;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            QString value;
            if (auto* edit = qobject_cast<QLineEdit*>(c))
                value = edit->text();
            else if (auto* text = qobject_cast<QPlainTextEdit*>(c))
                value = text->toPlainText();
            else if (auto* button = qobject_cast<QAbstractButton*>(c))
                value = QString::number(button->isChecked());
            else if (auto* spin = qobject_cast<QSpinBox*>(c))
                value = spin->text();
            else if (auto* box = qobject_cast<QComboBox*>(c))
                value = box->currentText();
            else
                continue;
            values << c->objectName() + u'=' + value;
        }
        values << QStringLiteral("log=") + w->memoLog()->lines().join(u'|');
        values << QStringLiteral("page=%1").arg(w->PageControl()->currentIndex());
        values << QStringLiteral("colour list=%1").arg(w->listColor() != nullptr);
        values.sort();
        return values;
    }

private slots:
    void init() {
        ini_ = dir_.filePath(QStringLiteral("tarviktools.ini"));
        // The folder lives as long as the test object, so the previous row's file would otherwise
        // still be there and no test would see a first start.
        QFile::remove(ini_);
        dialogs_ = ScriptedDialogs();
    }
    void cleanup() {
        // An error box fails the test here, so the single tests need not look for one. Going
        // through QByteArray compares the characters of the name; two plain char pointers would
        // compare addresses.
        QVERIFY(dialogs_.errors().isEmpty() ||
                QTest::currentTestFunction() == QByteArray("writeFailure"));
        // The windows are locals of the tests and are destroyed by now, so a widget still listed
        // was left behind.
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // The program's window builds the page it opens on before its first frame and every
    // other one after it, and then holds what a window built whole holds.
    void shownPageFirstEndsLikeWhole_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("onThePage");
        QTest::addColumn<QString>("elsewhere");
        QTest::newRow("Steinhart-Hart")
            << 0 << QStringLiteral("edtT1") << QStringLiteral("edtModInit");
        QTest::newRow("MOD") << 6 << QStringLiteral("edtModInit") << QStringLiteral("edtT1");
        QTest::newRow("NTC Fit") << 11 << QStringLiteral("edtNtcRp") << QStringLiteral("edtCol");
        QTest::newRow("Display Font")
            << 12 << QStringLiteral("edtDfName") << QStringLiteral("edtDiName");
        QTest::newRow("Display Image")
            << 13 << QStringLiteral("edtDiName") << QStringLiteral("edtDfName");
        QTest::newRow("out of range")
            << 40 << QStringLiteral("edtT1") << QStringLiteral("edtNtcRp");
    }
    void shownPageFirstEndsLikeWhole() {
        QFETCH(int, page);
        QFETCH(QString, onThePage);
        QFETCH(QString, elsewhere);
        const QStringList whole = controlValues(open(everyPageSaved(page)).get());

        auto w = open(everyPageSaved(page), TfrmMain::Assembly::ShownPageFirst);
        QVERIFY(w->findChild<QLineEdit*>(onThePage));
        QVERIFY(!w->findChild<QLineEdit*>(elsewhere));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTRY_VERIFY(w->findChild<QLineEdit*>(elsewhere));
        QCOMPARE(controlValues(w.get()), whole);
        w->close();
    }

    // The same on a screen that holds the whole window, which then does not scroll and
    // gets no paint of its own (its children cover it): this test again, in a process
    // with such a screen.
    void shownPageFirstOnALargeScreen() {
        if (qEnvironmentVariableIsSet("TARVIK_LARGE_SCREEN"))
            QSKIP("already on the large screen");
        const QString screen = dir_.filePath(QStringLiteral("screen.json"));
        writeFile(screen, R"({"screens": [{"name": "large", "width": 1920, "height": 1080}]})");
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("offscreen:configfile=") + screen);
        environment.insert(QStringLiteral("TARVIK_LARGE_SCREEN"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("shownPageFirstEndsLikeWhole"),
                     QStringLiteral("pageBuiltAsItOpensLooksTheSame")});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }

    // A page built as it opens, in a window already on the screen, looks as it does in a
    // window built whole.
    void pageBuiltAsItOpensLooksTheSame() {
        const QByteArray saved = everyPageSaved(0);
        const auto shot = [this, &saved](TfrmMain::Assembly assembly) {
            auto w = open(saved, assembly);
            w->show();
            w->PageControl()->setCurrentIndex(6);
            if (!QTest::qWaitForWindowExposed(w.get()))
                return QImage();
            const QImage image = w->grab().toImage();
            w->close();
            return image;
        };
        const QImage whole = shot(TfrmMain::Assembly::Whole);
        QVERIFY(!whole.isNull());
        QCOMPARE(shot(TfrmMain::Assembly::ShownPageFirst), whole);
    }

    // Closed before the other pages were built, it saves what a window built whole saves.
    void shownPageFirstClosedAtOnceSavesTheSame() {
        const QByteArray saved = everyPageSaved(6) + "[KEEP]\nX=1\n";
        open(saved)->close();
        const QString whole = withoutPosition(readFile(ini_));
        open(saved, TfrmMain::Assembly::ShownPageFirst)->close();
        QCOMPARE(withoutPosition(readFile(ini_)), whole);
        QVERIFY(whole.contains(QStringLiteral("MOD_FIM=40")));
        QVERIFY(whole.contains(QStringLiteral("NAME2=arrow")));
        QVERIFY(whole.contains(QStringLiteral("NAME=logo")));
        QVERIFY(whole.contains(QStringLiteral("NAME=digits")));
    }

    // Destroyed with pages never built (no exit, as when its program is killed), it
    // frees what it built and writes nothing.
    void shownPageFirstDestroyedUnbuilt() {
        const QByteArray saved = everyPageSaved(6);
        open(saved, TfrmMain::Assembly::ShownPageFirst).reset();
        QCOMPARE(readFile(ini_), saved);
    }

    // A page opened from the keyboard before the rest are built takes the focus into its
    // first control, as in a window built whole (the background build has not run: no
    // events are processed between showing the window and opening the page).
    void pageOpenedEarlyTakesTheFocus_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("focused");
        QTest::newRow("Steinhart-Hart to Files") << 0 << QStringLiteral("edtT1");
        QTest::newRow("MOD to AVR") << 6 << QStringLiteral("edtModInit");
        QTest::newRow("NTC Fit to Display Font") << 11 << QStringLiteral("memNtcPoints");
        QTest::newRow("Display Image to Steinhart-Hart") << 13 << QStringLiteral("btnDiOpen");
    }
    void pageOpenedEarlyTakesTheFocus() {
        QFETCH(int, page);
        QFETCH(QString, focused);
        const auto focusAfterNextPage = [&](TfrmMain::Assembly assembly) {
            auto w = open(everyPageSaved(page), assembly);
            w->show();
            w->findChild<QWidget*>(focused)->setFocus();
            w->PageControl()->setCurrentIndex((page + 1) % TfrmMain::kPageCount);
            const QString name = w->focusWidget() ? w->focusWidget()->objectName() : QString();
            w->close();
            return name;
        };
        const QString whole = focusAfterNextPage(TfrmMain::Assembly::Whole);
        QVERIFY(!whole.startsWith(QStringLiteral("TabSheet")));
        QCOMPARE(focusAfterNextPage(TfrmMain::Assembly::ShownPageFirst), whole);
    }

    // A page opened, or another page's code reaching it, before the rest are built, has
    // its saved values; what the NTC fit hands the Steinhart-Hart page replaces them.
    void pageReachedEarlyHasItsValues() {
        auto w = open(everyPageSaved(11), TfrmMain::Assembly::ShownPageFirst);
        w->PageControl()->setCurrentIndex(6);
        QCOMPARE(modTexts(w.get()), (QStringList{"3", "40", "7"}));
        QVERIFY(!w->findChild<QLineEdit*>(QStringLiteral("edtT1")));
        emit w->ntcFitTab()->bestThreeChosen({{{-5, 40000}, {20, 12000}, {70, 2000}}});
        QCOMPARE(w->PageControl()->currentIndex(), 0);
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("edtT1"))->text(), QStringLiteral("-5"));
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("edtR3"))->text(), QStringLiteral("2000"));
        QCOMPARE(w->filesTab()->binTable()->edtCol()->text(), QStringLiteral("16"));
        w->close();
    }

    // The log is built when the first line comes, from a page opened before the Report
    // page, and shows what a log built with the window shows.
    void logBuiltWithItsFirstLine() {
        const auto calculate = [](TfrmMain* w) {
            w->findChild<QPushButton*>(QStringLiteral("btnSteinhart"))->click();
        };
        auto whole = open(everyPageSaved(0));
        calculate(whole.get());
        const QStringList lines = whole->memoLog()->lines();
        whole->close();
        QVERIFY(lines.size() >= 3);

        auto w = open(everyPageSaved(0), TfrmMain::Assembly::ShownPageFirst);
        QVERIFY(!w->findChild<ReportLog*>());
        calculate(w.get());
        QVERIFY(w->findChild<ReportLog*>());
        QCOMPARE(w->memoLog()->lines(), lines);
        w->PageControl()->setCurrentIndex(TfrmMain::kReportPage);
        QCOMPARE(w->memoLog()->lines(), lines);
        w->close();
    }

    // The tabs' padding follows the bar's font: a bar given a narrower font once shown
    // lays its tabs out as one given it before any was measured.
    void tabsFollowTheirFont() {
        const auto tabRects = [this](bool shownFirst) {
            auto w = open({});
            QTabBar* bar = w->PageControl()->tabBar();
            QFont narrower = bar->font();
            narrower.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
            if (shownFirst) {
                w->show();
                if (!QTest::qWaitForWindowExposed(w.get()))
                    return QList<QRect>();
            }
            bar->setFont(narrower);
            w->show();
            if (!QTest::qWaitForWindowExposed(w.get()))
                return QList<QRect>();
            QList<QRect> rects;
            for (int i = 0; i < bar->count(); ++i)
                rects << bar->tabRect(i);
            w->close();
            return rects;
        };
        const QList<QRect> fresh = tabRects(false);
        QCOMPARE(fresh.size(), int(TfrmMain::kPageCount));
        QCOMPARE(tabRects(true), fresh);
    }

    void windowFrame() {
        auto w = open({});
        QCOMPARE(w->windowTitle(), QStringLiteral("Tarvik Tools"));
        QCOMPARE(w->size(), QSize(917, 791));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(w->windowType(), Qt::Window); // its own task-bar entry, not a tool window
        QCOMPARE(w->font().pointSize(), 8);
        QCOMPARE(w->memoLog()->geometry(), QRect(9, 26, 872, 583));
        QCOMPARE(w->memoLog()->font().pointSize(), 12);
        const QStringList captions = {"Calculate Steinhart-Hart",
                                      "Files - Converters and Creators",
                                      "Links",
                                      "Cursors",
                                      "Fonts",
                                      "WorkTemp",
                                      "MOD",
                                      "AVR",
                                      "LCD CGRAM",
                                      "Report",
                                      "TabSheet3",
                                      "NTC Fit",
                                      "Display Font",
                                      "Display Image"};
        QCOMPARE(w->PageControl()->count(), captions.size());
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(w->PageControl()->tabText(i), captions[i]);
        QCOMPARE(w->memoLog()->parentWidget(), w->PageControl()->widget(9));
        QVERIFY(w->memoLog()->lines().isEmpty());
        auto* exit = w->findChild<QPushButton*>(QStringLiteral("Button2"));
        QVERIFY(exit);
        QCOMPARE(exit->text(), QStringLiteral("Exit"));
        QCOMPARE(exit->geometry(), QRect(828, 708, 81, 75));
    }

    // The page fills its tab, so the calculators sit at their places on the tab.
    void calculatorsOnTheFilesTab() {
        auto w = open({});
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->PageControl()->setCurrentIndex(1);
        QWidget* tab = w->PageControl()->widget(1);
        QCOMPARE(tab->objectName(), QStringLiteral("TabSheet1"));
        QCOMPARE(w->filesTab()->geometry(), tab->rect());
        const auto at = [&](const char* name) {
            return w->findChild<QWidget*>(QLatin1String(name))->mapTo(tab, QPoint());
        };
        QCOMPARE(at("Panel12"), QPoint(91, 262));
        QCOMPARE(at("pnlTemperature"), QPoint(272, 584));
        w->close();
    }

    void storedPage_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("page");
        QTest::newRow("hex") << QByteArray("0x3") << 3;
        QTest::newRow("last documented page") << QByteArray("10") << 10;
        QTest::newRow("NTC Fit") << QByteArray("11") << 11;
        QTest::newRow("Display Font") << QByteArray("12") << 12;
        QTest::newRow("Display Image") << QByteArray("13") << 13;
        QTest::newRow("letters") << QByteArray("abc") << 0;
        QTest::newRow("beyond the pages") << QByteArray("14") << 0;
        QTest::newRow("negative") << QByteArray("-1") << 0;
        QTest::newRow("empty") << QByteArray("") << 0;
    }
    void storedPage() {
        QFETCH(QByteArray, value);
        QFETCH(int, page);
        auto w = open("[APP]\r\nPC=" + value + "\r\n");
        QCOMPARE(w->PageControl()->currentIndex(), page);
        w->close();
        QVERIFY(readFile(ini_).contains("PC=" + QByteArray::number(page) + "\r\n"));
    }

    // Exit and the close box end through the same path; the settings are written once.
    void exitWritesEverything_data() {
        QTest::addColumn<bool>("useExitButton");
        QTest::newRow("Exit") << true;
        QTest::newRow("close box") << false;
    }
    void exitWritesEverything() {
        QFETCH(bool, useExitButton);
        auto w = open({});
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->PageControl()->setCurrentIndex(4);
        if (useExitButton)
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Button2")),
                              Qt::LeftButton);
        else
            w->close();
        QVERIFY(!w->isVisible());
        // The position depends on the screen; everything else is fixed on a first exit.
        const QString ini = QString::fromUtf8(readFile(ini_))
                                .replace(QRegularExpression(QStringLiteral("(LEFT|TOP)=-?\\d+")),
                                         QStringLiteral("\\1=n"));
        QCOMPARE(ini,
                 QStringLiteral("[APP]\r\nPC=4\r\n[WINDOWS]\r\nLEFT=n\r\nTOP=n\r\n"
                                "[EDT]\r\nMOD_INIT=0\r\nMOD_FIM=20\r\nMOD=10\r\n"
                                "[EDIT]\r\nCOL=8\r\nTAB=1\r\nEDT_DEST_NAME=\r\nEDT_DEST_DIR=\r\n"
                                "EDT_ORG_DIR=\r\nEDT_T1=\r\nEDT_T2=\r\nEDT_T3=\r\nEDT_R1=\r\n"
                                "EDT_R2=\r\nEDT_R3=\r\n[RG]\r\nBYTE=1\r\nWORD=0\r\nDWORD=0\r\n"
                                "VHDL=0\r\n"
                                "C=1\r\n"
                                "[LCD]\r\nCHAR0=0000000000000000\r\nNAME0=\r\n"
                                "CHAR1=0000000000000000\r\nNAME1=\r\n"
                                "CHAR2=0000000000000000\r\nNAME2=\r\n"
                                "CHAR3=0000000000000000\r\nNAME3=\r\n"
                                "CHAR4=0000000000000000\r\nNAME4=\r\n"
                                "CHAR5=0000000000000000\r\nNAME5=\r\n"
                                "CHAR6=0000000000000000\r\nNAME6=\r\n"
                                "CHAR7=0000000000000000\r\nNAME7=\r\n"
                                "[NTC]\r\nPOINTS=0\r\nRP=4700\r\nBITS=12\r\nHIGH=0\r\n"
                                "FROM=-40\r\nTO=125\r\nSTEP=5\r\nMAX_ERROR=0.1\r\n"
                                "BY_STEP=0\r\nBETA=0\r\n"
                                "[DISPLAYFONT]\r\nFONT=DejaVu Sans\r\nPX=16\r\nBPP=4\r\nGFX=0\r\n"
                                "RANGES=0x20-0x7E\r\nSYMBOLS=\r\nSOURCES=0\r\nNAME=\r\n"
                                "SAMPLE=Temp 23.5 °C, OK!\r\n"
                                "[DISPLAY_IMAGE]\r\nFORMAT=0\r\nTHRESHOLD=128\r\nDITHER=0\r\n"
                                "LSB_FIRST=0\r\nINVERT=0\r\nNAME=image\r\n"));
    }

    void firstStartShowsTheDefaults() {
        auto w = open({});
        BinTablePanel* table = w->filesTab()->binTable();
        QCOMPARE(w->PageControl()->currentIndex(), 0);
        QCOMPARE(table->edtCol()->text(), QStringLiteral("8"));
        QCOMPARE(table->edtTab()->text(), QStringLiteral("1"));
        QVERIFY(table->rgByte()->isChecked());
        QVERIFY(table->rgC()->isChecked());
        QVERIFY(!table->rgVHDL()->isChecked());
        for (QLineEdit* e : {w->linksTab()->edtDestName(), w->linksTab()->edtDestDir(),
                             w->linksTab()->edtOrgDir()})
            QVERIFY(e->text().isEmpty());
        QCOMPARE(modTexts(w.get()), QStringList({"0", "20", "10"}));
    }

    // Stored as typed, read back as typed; a key of its own section stays apart.
    void modRowsRoundTrip() {
        // MOD occurs in both [EDT] and [EDIT], and only the first belongs to the box: the 9 is
        // neither shown nor overwritten. The texts -5, 0x10 and abc are not converted to numbers
        // on the way.
        auto w = open("[EDT]\r\nMOD_INIT=-5\r\nMOD_FIM=0x10\r\nMOD=abc\r\n[EDIT]\r\nMOD=9\r\n");
        QCOMPARE(modTexts(w.get()), QStringList({"-5", "0x10", "abc"}));
        w->findChild<QLineEdit*>(QStringLiteral("edtMod"))->setText(QStringLiteral("7"));
        w->close();
        const QByteArray ini = readFile(ini_);
        QVERIFY(
            ini.contains("[EDT]\r\nMOD_INIT=-5\r\nMOD_FIM=0x10\r\nMOD=7\r\n[EDIT]\r\nMOD=9\r\n"));
        // The new window is built before the assignment destroys the old one, so both exist for a
        // moment. The old one was closed first, so its settings are already on disk.
        w = open({});
        QCOMPARE(modTexts(w.get()), QStringList({"-5", "0x10", "7"}));
        w->close();
    }

    // The keys of each group in order; the last true one wins, none true leaves none.
    void radioGroups_data() {
        QTest::addColumn<QByteArray>("rg");
        QTest::addColumn<QList<bool>>("checked"); // Byte, Word, DWord, VHDL, C
        QTest::newRow("all width keys 0") << QByteArray("BYTE=0\nWORD=0\nDWORD=0\nVHDL=1\nC=0")
                                          << QList<bool>{false, false, false, true, false};
        QTest::newRow("word and dword 1") << QByteArray("BYTE=0\nWORD=1\nDWORD=1\nVHDL=0\nC=1")
                                          << QList<bool>{false, false, true, false, true};
        QTest::newRow("vhdl and c 1")
            << QByteArray("VHDL=1\nC=1") << QList<bool>{true, false, false, false, true};
        QTest::newRow("format keys 0")
            << QByteArray("WORD=2\nVHDL=0\nC=0") << QList<bool>{false, true, false, false, false};
        QTest::newRow("yes is the default")
            << QByteArray("BYTE=yes\nC=yes") << QList<bool>{true, false, false, false, true};
    }
    void radioGroups() {
        QFETCH(QByteArray, rg);
        QFETCH(QList<bool>, checked);
        auto w = open("[RG]\n" + rg + "\n");
        BinTablePanel* t = w->filesTab()->binTable();
        const QList<QRadioButton*> buttons = {t->rgByte(), t->rgWord(), t->rgDword(), t->rgVHDL(),
                                              t->rgC()};
        for (int i = 0; i < buttons.size(); ++i)
            QCOMPARE(buttons[i]->isChecked(), checked[i]);
        w->close();
        const QByteArray ini = readFile(ini_);
        const QByteArrayList keys = {"BYTE=", "WORD=", "DWORD=", "VHDL=", "C="};
        for (int i = 0; i < keys.size(); ++i)
            QVERIFY(ini.contains("\n" + keys[i] + (checked[i] ? "1" : "0") + "\n"));
    }

    void textsRoundTrip() {
        const QByteArray longText(2048, 'n');
        auto w = open("[EDIT]\r\nCOL=0x10\r\nTAB= 3\r\nEDT_DEST_NAME=" + longText +
                      "\r\nEDT_DEST_DIR=/tmp/a b\r\nEDT_ORG_DIR=$(rm -rf x);\r\n");
        BinTablePanel* t = w->filesTab()->binTable();
        QCOMPARE(t->edtCol()->text(), QStringLiteral("0x10"));
        QCOMPARE(t->edtTab()->text(), QStringLiteral("3"));
        QCOMPARE(w->linksTab()->edtDestName()->text(), QString(2047, u'n'));
        QCOMPARE(w->linksTab()->edtDestDir()->text(), QStringLiteral("/tmp/a b"));
        QCOMPARE(w->linksTab()->edtOrgDir()->text(), QStringLiteral("$(rm -rf x);"));
        t->edtCol()->setText(QStringLiteral("16"));
        w->close();
        const QByteArray ini = readFile(ini_);
        QVERIFY(ini.contains("COL=16\r\nTAB=3\r\nEDT_DEST_NAME=" + QByteArray(2047, 'n') + "\r\n"));
        QVERIFY(ini.contains("EDT_ORG_DIR=$(rm -rf x);\r\n"));
    }

    void existingFileKeepsOrderAndUnknownKeys() {
        auto w = open("[WINDOWS]\nTOP=0\nLEFT=0\nMINE=1\n[OTHER]\nX=y\n[APP]\nPC=2\n");
        w->close();
        const QByteArray ini = readFile(ini_);
        QCOMPARE(sections(ini),
                 QStringList({"[WINDOWS]", "[OTHER]", "[APP]", "[EDT]", "[EDIT]", "[RG]", "[LCD]",
                              "[NTC]", "[DISPLAYFONT]", "[DISPLAY_IMAGE]"}));
        QVERIFY(ini.contains("MINE=1\n[OTHER]\nX=y\n[APP]\nPC=2\n"));
        QVERIFY(ini.indexOf("TOP=") < ini.indexOf("LEFT="));
    }

    // Start-up builds the LCD text and the colour slots; exit frees the slots after
    // writing the settings.
    void lcdAndColourPages() {
        auto w = open({});
        QCOMPARE(w->lcdTab()->parentWidget(), w->PageControl()->widget(8));
        QCOMPARE(w->colorsTab()->parentWidget(), w->PageControl()->widget(10));
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("edtArray"))->text(),
                 QStringLiteral("u8 newArrray[8] = {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, "
                                "0b00000, 0b00000, 0b00000};"));
        QVERIFY(w->listColor());
        // Valid only until close, which frees the slots; the pointer must not be used after that.
        TSlotColor* last = w->listColor()->Colors(99);
        QCOMPARE(last->geometry(), QRect(128, 128, 15, 15));
        QCOMPARE(last->parentWidget(), w->colorsTab()->sbxRemoveColor());
        w->close();
        QVERIFY(!w->listColor());
        QVERIFY(w->findChildren<TSlotColor*>().isEmpty());
        QVERIFY(readFile(ini_).startsWith("[APP]"));
    }

    // The CGRAM bank survives a restart: what the bank box reads is what comes back.
    void lcdBankRoundTrip() {
        // The text zz is not hexadecimal, so the slot gets empty cells, but its name is kept.
        auto w = open("[LCD]\nCHAR2=zz\nNAME2=lost dots\n");
        // The parentheses around LcdSlot are needed: without them the preprocessor would take the
        // comma inside the braces as the end of a macro argument.
        QCOMPARE(w->lcdTab()->bank()[2], (LcdSlot{QStringLiteral("lost dots"), LcdCells()}));
        auto* bankBox = w->findChild<QPlainTextEdit*>(QStringLiteral("memLcdBank"));
        // The three arrays fill slots 0, 1 and 2, the first in B binary, the others in decimal.
        // The third has no name, so slot 2 keeps its stored one, lost dots.
        bankBox->setPlainText(QStringLiteral(
            "byte heart[8] = {B00000,B01010,B11111,B11111,B01110,B00100,B00000,B00000};\n"
            "u8 x[8] = {1, 2, 3, 4, 5, 6, 7, 8};\n"
            "{31, 0, 0, 0, 0, 0, 0, 31}"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnLcdBankRead")),
                          Qt::LeftButton);
        // Taken after the read and before the exit, for comparison with what the second window
        // shows.
        const QString shown = bankBox->toPlainText();
        const LcdBank bank = w->lcdTab()->bank();
        w->close();
        // Each row of a character is stored as two hex digits: B01010 is 0A and B11111 is 1F, so
        // heart becomes 000A1F1F0E040000. CHAR2 and NAME2 were in the file already and keep their
        // place ahead of the added keys.
        QVERIFY(readFile(ini_).contains("[LCD]\nCHAR2=1F0000000000001F\nNAME2=lost dots\n"
                                        "CHAR0=000A1F1F0E040000\nNAME0=heart\n"
                                        "CHAR1=0102030405060708\nNAME1=x\n"));

        w = open({});
        QCOMPARE(w->lcdTab()->bank(), bank);
        QCOMPARE(w->findChild<QPlainTextEdit*>(QStringLiteral("memLcdBank"))->toPlainText(), shown);
        // The second window starts on slot 0, and its array text is written in the tab's own form,
        // u8 with 0b digits, not in the form that was pasted.
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("edtCharName"))->text(),
                 QStringLiteral("heart"));
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("edtArray"))->text(),
                 QStringLiteral("u8 heart[8] = {0b00000, 0b01010, 0b11111, 0b11111, 0b01110, "
                                "0b00100, 0b00000, 0b00000};"));
        w->close();
    }

    // One box at exit: the file cannot be made, or what stands in its place is left as
    // it is.
    void writeFailure_data() {
        QTest::addColumn<QString>("blocker"); // a file or folder made first
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("error"); // @ stands for the settings path
        QTest::newRow("its folder is a file") << "plain"
                                              << "plain/t.ini"
                                              << "Unable to write to @";
        QTest::newRow("a folder in its place")
            << "folder.ini/"
            << "folder.ini"
            << "The settings file was not read and is left as it is; this run's settings are "
               "not saved. @: Is a directory";
    }
    // A trailing slash in blocker asks for a folder; otherwise a small file is made. The settings
    // path then leads either through a file or onto a folder.
    void writeFailure() {
        QFETCH(QString, blocker);
        QFETCH(QString, ini);
        QFETCH(QString, error);
        ini_ = dir_.filePath(ini);
        if (blocker.endsWith(u'/'))
            QVERIFY(QDir(dir_.path()).mkpath(blocker));
        else
            writeFile(dir_.filePath(blocker), "x");
        // The settings have to be null here, or open would itself try to write to the blocked
        // path.
        auto w = open({});
        w->close();
        // The whole list is compared, so exactly one box may appear, with @ replaced by the full
        // settings path. The window must still close in spite of the failure.
        QCOMPARE(dialogs_.errors(), QStringList{error.replace(u'@', ini_)});
        QVERIFY(!w->isVisible());
    }

    // A big datasheet table comes back whole, and a start and exit that change nothing
    // leave the file as it was.
    void bigTableComesBackWhole() {
        const QString table = pointsTable(100000, 0);
        auto w = open({});
        w->ntcFitTab()->memNtcPoints()->setPlainText(table);
        w->close();
        const QByteArray saved = readFile(ini_);
        QVERIFY(saved.contains("[NTC]\r\nPOINTS=100000\r\nPOINTS1=-40\t1000000\r\n"));
        QVERIFY(saved.contains("\r\nPOINTS100000=99959\t300007\r\nRP=4700\r\n"));
        w = open({});
        QCOMPARE(w->ntcFitTab()->memNtcPoints()->toPlainText(), table);
        w->close();
        QCOMPARE(withoutPosition(readFile(ini_)), withoutPosition(saved));
    }

    // A count edited by hand reads as many lines as there are and adds no keys; a
    // shorter table takes its old lines away.
    void tableCountEditedByHand() {
        auto w = open("[NTC]\r\nPOINTS=2147483647\r\nPOINTS1=-40 336098\r\nPOINTS2=25 10000\r\n"
                      "POINTS3=85 1070\r\n[USER]\r\nmine=1\r\n");
        QPlainTextEdit* points = w->ntcFitTab()->memNtcPoints();
        QCOMPARE(points->toPlainText(), QStringLiteral("-40 336098\n25 10000\n85 1070"));
        w->close();
        QVERIFY(readFile(ini_).size() < 1000);
        w = open({});
        w->ntcFitTab()->memNtcPoints()->setPlainText(QStringLiteral("0 32650"));
        w->close();
        QVERIFY(readFile(ini_).contains("[NTC]\r\nPOINTS=1\r\nPOINTS1=0 32650\r\nRP=4700\r\n"));
        QVERIFY(!readFile(ini_).contains("POINTS2"));
        QVERIFY(readFile(ini_).contains("[USER]\r\nmine=1\r\n"));
    }

    // The user's own last line ends in a carriage return alone: it gets its line feed
    // before the toolbox's sections follow, and keeps its value.
    void lastLineEndsInCarriageReturn() {
        auto w = open("[USER]\r\nmine=1\r");
        w->close();
        QVERIFY(readFile(ini_).startsWith("[USER]\r\nmine=1\r\n[APP]\r\nPC=0\r\n"));
        QCOMPARE(SettingsFile(ini_).readString("USER", "mine", {}), QStringLiteral("1"));
    }

    // Two toolboxes on one file: each keeps what the other changed; where both changed
    // a value, the one that closed last wins.
    void twoInstancesKeepEachOthersChanges() {
        writeFile(ini_, "[EDIT]\r\nCOL=8\r\nTAB=1\r\n[USER]\r\nmine=1\r\n");
        auto first = open({});
        auto second = open({});
        BinTablePanel* firstTable = first->filesTab()->binTable();
        BinTablePanel* secondTable = second->filesTab()->binTable();
        firstTable->edtCol()->setText(QStringLiteral("16"));
        first->ntcFitTab()->memNtcPoints()->setPlainText(QStringLiteral("-40 336098\n25 10000"));
        first->findChild<QLineEdit*>(QStringLiteral("edtMod"))->setText(QStringLiteral("7"));
        secondTable->edtTab()->setText(QStringLiteral("4"));
        SetRadioChecked(secondTable->rgVHDL(), true);
        second->findChild<QLineEdit*>(QStringLiteral("edtMod"))->setText(QStringLiteral("9"));
        first->close();
        second->close();

        auto w = open({});
        BinTablePanel* table = w->filesTab()->binTable();
        QCOMPARE(table->edtCol()->text(), QStringLiteral("16"));
        QCOMPARE(table->edtTab()->text(), QStringLiteral("4"));
        QVERIFY(table->rgVHDL()->isChecked());
        QCOMPARE(modTexts(w.get()), QStringList({"0", "20", "9"}));
        QCOMPARE(w->ntcFitTab()->memNtcPoints()->toPlainText(),
                 QStringLiteral("-40 336098\n25 10000"));
        w->close();
        QVERIFY(readFile(ini_).contains("[USER]\r\nmine=1\r\n"));
    }

    // Killed while it saves, a toolbox leaves the old table or the new one, whole.
    void killedWhileSaving() {
        auto w = open({});
        w->ntcFitTab()->memNtcPoints()->setPlainText(pointsTable(kSavedLines, 0));
        w->close();
        w.reset();
        const QStringList tables = {pointsTable(kSavedLines, 0), pointsTable(kSavedLines, 1)};
        for (const int delay : {0, 40, 90, 160, 250, 380, 520, 700}) {
            QProcess child;
            startChildToolbox(child, QStringLiteral("save-loop"));
            QVERIFY(child.waitForReadyRead(60000));
            QTest::qSleep(delay);
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(30000));
            const QString stored = storedPoints(ini_);
            QVERIFY2(stored == tables[0] || stored == tables[1],
                     qPrintable(QString::number(delay)));
        }
    }

    // SIGTERM (a logout) and SIGHUP end a running toolbox as Exit does: the same file.
    void terminationSavesLikeExit_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void terminationSavesLikeExit() {
        QFETCH(int, signal);
        auto w = open({});
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        editBeforeTheEnd(*w);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
        const QByteArray byExit = readFile(ini_);
        w.reset();
        QFile::remove(ini_);

        QProcess child;
        startChildToolbox(child, QStringLiteral("until-signal"));
        QVERIFY(child.waitForReadyRead(30000));
        ::kill(pid_t(child.processId()), signal);
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(withoutPosition(readFile(ini_)), withoutPosition(byExit));
    }

    // The program itself under a file-size limit, as a shell leaves it (SIGXFSZ at its
    // default), ended by SIGTERM: the save fails with its error box instead of the signal
    // killing the program, and the old file stays with nothing left beside it.
    void fileSizeLimitAtExitIsAWriteError() {
        constexpr rlim_t kLimit = 4096;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString program = folder.filePath(QStringLiteral("tarvik_tools"));
        QVERIFY(QFile::copy(QStringLiteral(TARVIK_BIN_DIR "/tarvik_tools"), program));
        QByteArray settings = "[USER]\r\n";
        for (int i = 0; i < 200; ++i)
            settings += "key" + QByteArray::number(i) + "=" + QByteArray(40, 'v') + "\r\n";
        const QString ini = folder.filePath(QStringLiteral("tarviktools.ini"));
        writeFile(ini, settings);

        QProcess toolbox;
        toolbox.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        toolbox.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit value;
            getrlimit(RLIMIT_FSIZE, &value);
            value.rlim_cur = kLimit;
            setrlimit(RLIMIT_FSIZE, &value);
        });
        toolbox.start(program, {});
        QVERIFY(toolbox.waitForStarted());
        // SIGTERM is sent once the program catches it, that is once its window is made.
        const auto catchesTerm = [&toolbox] {
            QFile status(QStringLiteral("/proc/%1/status").arg(toolbox.processId()));
            if (!status.open(QIODevice::ReadOnly))
                return false;
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("SigCgt:"))
                    return ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) &
                            1) != 0;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(catchesTerm(), 30000);
        ::kill(pid_t(toolbox.processId()), SIGTERM);
        QVERIFY(!toolbox.waitForFinished(2000));
        QCOMPARE(toolbox.state(), QProcess::Running);
        QCOMPARE(readFile(ini), settings);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
                 QStringList({"tarvik_tools", "tarviktools.ini"}));
        toolbox.kill();
        toolbox.waitForFinished();
    }

    // The test platform's screen (800x600) is smaller than the window: the window fits
    // its available area and scrolls, so every control of every page can be brought
    // into view, the Exit button included.
    void smallScreenScrolls() {
        auto w = open({});
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(w->screen()->availableGeometry().contains(w->frameGeometry()));
        auto* scroll = child<QScrollArea>(w.get(), "scrollArea");
        QWidget* viewport = scroll->viewport();
        for (int i = 0; i < w->PageControl()->count(); ++i) {
            w->PageControl()->setCurrentIndex(i);
            QList<QWidget*> controls = w->PageControl()->currentWidget()->findChildren<QWidget*>();
            // The Exit button is added by name so that it is checked on each page along with that
            // page's own controls.
            controls << child<QWidget>(w.get(), "Button2");
            for (QWidget* control : controls) {
                // Whole pages and panels are bigger than the screen, or fill it to the last
                // pixel the margins below need; their controls count.
                if (!control->isVisible() || control->objectName().isEmpty() ||
                    control->width() + 2 > viewport->width() ||
                    control->height() + 2 > viewport->height())
                    continue;
                // The whole control, not just its text cursor as ensureWidgetVisible does.
                const QRect place(control->mapTo(scroll->widget(), QPoint()), control->size());
                // ensureVisible takes a point and the margins to show around it. For the Exit
                // button, 81 pixels wide, the margin is 81 / 2 + 1 = 41 on each side of the
                // centre, which covers both edges.
                scroll->ensureVisible(place.center().x(), place.center().y(), place.width() / 2 + 1,
                                      place.height() / 2 + 1);
                // Mapped again after scrolling, now to the viewport: place is a position in the
                // scrolled content and does not move with the scroll bars.
                const QRect seen(control->mapTo(viewport, QPoint()), control->size());
                QVERIFY2(viewport->rect().contains(seen), qPrintable(control->objectName()));
            }
        }
        w->close();
    }

    // The stored position only chooses the monitor: the window opens centred on it.
    void opensCentred() {
        auto w = open("[WINDOWS]\nLEFT=5\nTOP=7\n");
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QRect area = w->screen()->availableGeometry();
        const QRect desktop = w->screen()->virtualGeometry();
        const QSize size = w->frameGeometry().size();
        // pos() is the corner of the frame, so the frame's size is what gets centred. In an area
        // 800 wide starting at 0, a frame 700 wide goes to (800 - 700) / 2 = 50, not to the stored
        // 5. The max keeps a frame larger than the area from starting outside the desktop.
        QCOMPARE(w->pos(),
                 QPoint(std::max(area.left() + (area.width() - size.width()) / 2, desktop.left()),
                        std::max(area.top() + (area.height() - size.height()) / 2, desktop.top())));
        // Pictures are taken only when this variable names a folder; no check depends on them.
        const QString shots = qEnvironmentVariable("TARVIK_SCREENSHOTS");
        if (!shots.isEmpty()) {
            auto* scroll = child<QScrollArea>(w.get(), "scrollArea");
            for (int i = 0; i < w->PageControl()->count(); ++i) {
                w->PageControl()->setCurrentIndex(i);
                // The scroll area is shared by the pages, so it goes back to the top left corner
                // before each picture.
                scroll->ensureVisible(0, 0);
                w->grab().save(QDir(shots).filePath(QStringLiteral("toolbox-page%1.png").arg(i)));
                // On a small screen, also scrolled to the far corner, the Exit button's.
                if (w->size() != QSize(917, 791)) {
                    scroll->ensureVisible(917, 791);
                    w->grab().save(
                        QDir(shots).filePath(QStringLiteral("toolbox-page%1-end.png").arg(i)));
                }
            }
            w->screen()->grabWindow(0).save(QDir(shots).filePath(QStringLiteral("screen.png")));
        }
        w->close();
    }
};

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString job = qEnvironmentVariable("TARVIK_CHILD_TOOLBOX");
    if (!job.isEmpty())
        return runChildToolbox(job, qEnvironmentVariable("TARVIK_CHILD_INI"));
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestMainWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_mainwindow.moc"
