#include "common/ui/readablecolour.h"
#include "common/ui/reportlog.h"

#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QPalette>
#include <QScrollBar>
#include <QTest>

class TestReportLog : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and data row. A log or window that outlives its
    // test fails here.
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    void linesKeepTheirColours_data() {
        // The mode travels as an int, which needs no meta-type declaration, and is cast back when
        // the log is made.
        QTest::addColumn<int>("mode");
        QTest::newRow("immediate") << int(ReportLog::Mode::Immediate);
        QTest::newRow("live") << int(ReportLog::Mode::Live);
    }
    void linesKeepTheirColours() {
        QFETCH(int, mode);
        ReportLog log{ReportLog::Mode(mode)};
        LogMsg(log, clRed, u"50%%");
        // An empty message still takes a line with a colour of its own, so texts and colours stay
        // paired by index.
        LogMsg(log, clBlue, u"");
        LogFmt(log, clPurple, u"%u linhas", {3});
        QCOMPARE(log.lines(), QStringList({"50%", "", "3 linhas"}));
        QCOMPARE(log.lineColours(), QList<LogColor>({clRed, clBlue, clPurple}));
    }

    // On a dark desktop the log keeps its white background, so each documented colour
    // reads as on a light one. Measured where they are painted: blue, green and purple
    // reach 4.5:1; red (4.0:1) and fuchsia (3.1:1) cannot on white, nor any one
    // background serve all five (on black blue and purple fall to 2.4 and 2.2).
    void coloursOnADarkDesktop_data() {
        QTest::addColumn<LogColor>("colour");
        QTest::addColumn<int>("hundredths"); // the contrast against the log's background
        QTest::newRow("clBlue") << clBlue << 859;
        QTest::newRow("clGreen") << clGreen << 514;
        QTest::newRow("clPurple") << clPurple << 942;
        QTest::newRow("clRed") << clRed << 400;
        QTest::newRow("clFuchsia") << clFuchsia << 314;
    }
    void coloursOnADarkDesktop() {
        QFETCH(LogColor, colour);
        QFETCH(int, hundredths);
        const QPalette desktop = QApplication::palette();
        QPalette dark = desktop;
        dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
        dark.setColor(QPalette::Text, Qt::white);
        QApplication::setPalette(dark);
        ReportLog log;
        log.resize(300, 120);
        LogMsg(log, colour, u"MMMMMMMMMMMMMMMMMMMM");
        const QImage shot = log.grab().toImage();
        QApplication::setPalette(desktop);
        const QColor background = shot.pixelColor(shot.width() / 2, shot.height() - 12);
        QCOMPARE(background, QColor(Qt::white));
        QCOMPARE(qRound(ContrastRatio(QColor::fromRgb(colour), background) * 100), hundredths);
        QCOMPARE(ContrastRatio(QColor::fromRgb(colour), background) >= kReadableContrast,
                 hundredths >= 450);
        // The line is painted in its documented colour.
        bool found = false;
        for (int y = 0; y < 30 && !found; ++y) {
            for (int x = 0; x < shot.width() && !found; ++x)
                found = (shot.pixel(x, y) & 0xFFFFFF) == colour;
        }
        QVERIFY(found);
    }

    void badFormatAddsNothing() {
        ReportLog log;
        LogMsg(log, clBlue, u"first");
        // Formatting has to fail before the log is touched, or an empty or partial line would
        // remain.
        QVERIFY_THROWS_EXCEPTION(FormatError, LogMsg(log, clRed, u"value %d"));
        QCOMPARE(log.lines(), QStringList({"first"}));
    }

    // Numbers in log lines take the separator of the window the log sits in, as the
    // window's edit boxes do.
    void separatorFollowsTheWindowLocale() {
        QWidget window;
        window.setLocale(QLocale::c());
        // The window owns the log and deletes it, so it must not be deleted here or put on the
        // stack.
        ReportLog* log = new ReportLog(ReportLog::Mode::Immediate, &window);
        LogFmt(*log, clBlue, u"%0.1f", {1.5});
        // A child widget takes over its parent's locale. The separator is looked up for each
        // message, so the line already written keeps its point and the next gets a comma.
        window.setLocale(QLocale(QLocale::German, QLocale::Germany));
        LogFmt(*log, clBlue, u"%0.1f", {1.5});
        QCOMPARE(log->lines(), QStringList({"1.5", "1,5"}));
    }

    void doubleClickClears() {
        ReportLog log;
        log.resize(300, 200);
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        LogMsg(log, clBlue, u"one");
        LogMsg(log, clBlue, u"two");
        // In a Qt scroll area the viewport receives the mouse events, so the click goes there and
        // not to the log itself.
        QTest::mouseDClick(log.viewport(), Qt::LeftButton);
        QCOMPARE(log.lines(), QStringList());
        LogMsg(log, clRed, u"again");
        QCOMPARE(log.lines(), QStringList({"again"}));
        // The colours must be cleared along with the texts; a leftover entry would shift the
        // colour of each later line.
        QCOMPARE(log.lineColours(), QList<LogColor>({clRed}));
    }

    // A log the user emptied by hand takes the next line as its first.
    void emptiedByHand() {
        ReportLog log;
        LogMsg(log, clBlue, u"typed over");
        log.selectAll();
        QTest::keyClick(&log, Qt::Key_Delete);
        LogMsg(log, clRed, u"first again");
        // One line is expected, not an empty one followed by the text.
        QCOMPARE(log.lines(), QStringList({"first again"}));
    }

    // Many lines in Live mode land in order and the view follows the end.
    void liveModeKeepsOrderAndScrolls() {
        ReportLog log{ReportLog::Mode::Live};
        log.resize(300, 200);
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        for (int i = 0; i < 5000; ++i)
            LogFmt(log, i % 2 ? clBlue : clFuchsia, u"line %d", {i});
        // The lines are read straight after the loop, with no return to the event loop, so lines()
        // must already include everything logged.
        const QStringList lines = log.lines();
        QCOMPARE(lines.size(), 5000);
        QCOMPARE(lines.first(), QStringLiteral("line 0"));
        QCOMPARE(lines[4321], QStringLiteral("line 4321"));
        // 4321 is odd, so the loop logged it in clBlue.
        QCOMPARE(log.lineColours()[4321], clBlue);
        // This comes first because with a maximum of 0 the comparison below would hold without any
        // scrolling.
        QVERIFY(log.verticalScrollBar()->maximum() > 0);
        QCOMPARE(log.verticalScrollBar()->value(), log.verticalScrollBar()->maximum());
    }
};

QTEST_MAIN(TestReportLog)
#include "test_reportlog.moc"
