/*
 * Opens the real main window with a position stored in its ini file and checks where it comes up.
 * Each row pairs a stored point with the name of the screen it should lead to. The point only
 * picks the screen: the window is then centred there, so the stored coordinates are not restored
 * as such. Closing the window must write its new left edge back to the same file.
 */
#include "support/scripteddialogs.h"
#include "support/scriptedstarter.h"
#include "support/testfiles.h"
#include "toolbox/ui/mainwindow.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

// Runs on two offscreen screens side by side: A (1920x1080 at 0,0), B (1280x1024 at 1920,0).
class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    // A test leaves no window behind.
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }
    void initTestCase() { QCOMPARE(QGuiApplication::screens().size(), 2); }

    void storedPositionChoosesTheScreen_data() {
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<QString>("screen");
        QTest::newRow("on A") << QPoint(100, 100) << "A";
        QTest::newRow("on B") << QPoint(2000, 300) << "B";
        // x = 9000 lies on neither screen, as B spans 1920 to 3199, so the nearest one is
        // expected.
        QTest::newRow("right of B") << QPoint(9000, 50) << "B";
        QTest::newRow("above and left of A") << QPoint(-500, -500) << "A";
        QTest::newRow("below B") << QPoint(2500, 1500) << "B";
    }
    void storedPositionChoosesTheScreen() {
        QFETCH(QPoint, stored);
        QFETCH(QString, screen);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("tarviktools.ini"));
        writeFile(ini, QStringLiteral("[WINDOWS]\nLEFT=%1\nTOP=%2\n")
                           .arg(stored.x())
                           .arg(stored.y())
                           .toUtf8());
        ScriptedDialogs dialogs;
        ScriptedStarter starter;
        TfrmMain w(dialogs, starter, ini, dir.path());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        QScreen* target = nullptr;
        for (QScreen* s : QGuiApplication::screens()) {
            if (s->name() == screen)
                target = s;
        }
        // Stops here when no screen carries the row's name; the lines below dereference target.
        QVERIFY(target);
        QCOMPARE(w.size(), QSize(917, 791)); // either screen holds the design's size
        const QRect area = target->availableGeometry();
        const QSize size = w.frameGeometry().size();
        // In a 1920x1080 area a 917x791 frame would go to (501, 144): half of 1003 and half of
        // 289, rounded down.
        QCOMPARE(w.pos(), QPoint(area.left() + (area.width() - size.width()) / 2,
                                 area.top() + (area.height() - size.height()) / 2));
        w.close();
        QVERIFY(readFile(ini).contains(QStringLiteral("LEFT=%1\n").arg(w.pos().x()).toUtf8()));
        QVERIFY(dialogs.errors().isEmpty());
    }
};

QTEST_MAIN(TestPlacement)
#include "test_placement.moc"
