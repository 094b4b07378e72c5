/*
 * Checks the coloured log widget through its public functions: LogMsg and LogFmt add lines, and
 * lines() and lineColours() read them back. The tests cover both modes, errors in formats, the
 * decimal separator, clearing by mouse or keyboard, and scrolling under many lines. Some tests
 * show the widget and wait until it is exposed, because mouse events and scroll ranges depend on a
 * laid-out window.
 */
#include "common/ui/reportlog.h"

#include <QApplication>
#include <QLocale>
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
