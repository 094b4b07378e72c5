#include "common/base/progress.h"
#include "common/ui/guard.h"
#include "common/ui/qtdialogs.h"
#include "common/ui/radiogroup.h"
#include "common/ui/readablecolour.h"
#include "common/ui/windowfit.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>

class TestCommonUi : public QObject {
    Q_OBJECT
private slots:
    // A test leaves no window behind.
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }
    void guardShowsTheErrorAndGoesOn() {
        ScriptedDialogs dialogs;
        bool after = false;
        QVERIFY(!RunGuarded(dialogs, [&] {
            throw std::runtime_error("Não foi possível");
            after = true;
        }));
        QVERIFY(!after);
        QCOMPARE(dialogs.errors(), QStringList({QStringLiteral("Não foi possível")}));
        QVERIFY(RunGuarded(dialogs, [&] { after = true; }));
        QVERIFY(after);
        QCOMPARE(dialogs.errors().size(), 1);
    }

    // A run the user cancelled ends without a word.
    void guardEndsACancelledRunSilently() {
        ScriptedDialogs dialogs;
        QVERIFY(!RunGuarded(dialogs, [] { throw Cancelled(); }));
        QVERIFY(dialogs.messages.isEmpty());
    }

    // The real progress window stays away from a short run, appears once a run takes
    // more than a moment, follows the bytes done, and Cancel stops the run.
    void progressWindow() {
        QWidget window;
        window.show();
        QtDialogs dialogs(&window);
        {
            const std::unique_ptr<ProgressView> quick = dialogs.progress("Title", "Label");
            QVERIFY(quick->update(1, 2));
            QVERIFY(quick->update(2, 2));
            QVERIFY(!window.findChild<QProgressDialog*>("progressDialog")->isVisible());
        }
        QVERIFY(!window.findChild<QProgressDialog*>()); // gone with its view

        const std::unique_ptr<ProgressView> progress =
            dialogs.progress("Create a BIN File Table", "Writing the table of big.bin");
        auto* dialog = window.findChild<QProgressDialog*>("progressDialog");
        QElapsedTimer clock;
        clock.start();
        uint64_t done = 0;
        while (!dialog->isVisible() && clock.elapsed() < 10000) {
            QThread::msleep(20);
            QVERIFY(progress->update(++done * 1000, 1000000));
        }
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Create a BIN File Table"));
        QCOMPARE(dialog->labelText(), QStringLiteral("Writing the table of big.bin"));
        QCOMPARE(dialog->value(), int(done));
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
        QThread::msleep(20);
        QVERIFY(!progress->update(++done * 1000, 1000000));
    }

    // A 917x791 client area with 15-pixel scroll bars on screens of several sizes.
    void fitClientSize_data() {
        QTest::addColumn<QSize>("room");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("room to spare") << QSize(1920, 1050) << QSize(917, 791);
        QTest::newRow("exactly") << QSize(917, 791) << QSize(917, 791);
        // 791 is more than 740, so the height is cut to 740 and a vertical bar appears. The bar
        // takes 15 pixels of width, and 917 + 15 = 932 still fits in 1366.
        QTest::newRow("too low: a vertical bar widens it") << QSize(1366, 740) << QSize(932, 740);
        // With the bar the width would be 932, so it stops at the 920 the screen has.
        QTest::newRow("too low, no room for the bar") << QSize(920, 700) << QSize(920, 700);
        // 917 is cut to 800, and the horizontal bar then adds its 15 pixels to the height: 791 +
        // 15 = 806.
        QTest::newRow("too narrow: a horizontal bar heightens it")
            << QSize(800, 1000) << QSize(800, 806);
        // The content alone would fit in height, but 806 with the bar does not, so the height is
        // held to 800.
        QTest::newRow("too narrow, the bar then needs height")
            << QSize(800, 800) << QSize(800, 800);
        QTest::newRow("both") << QSize(640, 480) << QSize(640, 480);
    }
    void fitClientSize() {
        QFETCH(QSize, room);
        QFETCH(QSize, expected);
        QCOMPARE(FitClientSize(QSize(917, 791), room, 15), expected);
    }

    // Each row: the checked state to apply to buttons a, b, c in turn; the states after.
    void radioGroup_data() {
        QTest::addColumn<QList<bool>>("apply");
        QTest::addColumn<QList<bool>>("expected");
        // Button a starts checked, and Qt ignores setChecked(false) on the checked button of an
        // exclusive group. This row passes only if SetRadioChecked gets round that.
        QTest::newRow("all unchecked")
            << QList<bool>{false, false, false} << QList<bool>{false, false, false};
        QTest::newRow("last true wins")
            << QList<bool>{false, true, true} << QList<bool>{false, false, true};
        QTest::newRow("uncheck after check")
            << QList<bool>{true, false, false} << QList<bool>{true, false, false};
        // Checking b unchecks a through the group, and the final false for c changes nothing.
        QTest::newRow("check moves")
            << QList<bool>{true, true, false} << QList<bool>{false, true, false};
    }
    void radioGroup() {
        QFETCH(QList<bool>, apply);
        QFETCH(QList<bool>, expected);
        QWidget parent;
        QButtonGroup group;
        // The buttons are declared after their parent and so destroyed before it. In the other
        // order the parent would try to delete objects that live on the stack.
        QRadioButton a(&parent), b(&parent), c(&parent);
        QRadioButton* buttons[] = {&a, &b, &c};
        for (QRadioButton* r : buttons)
            group.addButton(r);
        a.setChecked(true); // a design default that the rows replace
        for (int i = 0; i < 3; ++i)
            SetRadioChecked(buttons[i], apply[i]);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(buttons[i]->isChecked(), expected[i]);
        // However the helper unchecks a button, the group must be exclusive again afterwards, or
        // later clicks could leave two buttons checked.
        QVERIFY(group.exclusive());
    }

    // A colour no document fixes moves toward white on a dark window and toward black on
    // a light one until it reads; one that reads stays as it is.
    void readableOn_data() {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("unchanged");
        QTest::newRow("warning red on dark")
            << QColor(0xc6, 0x28, 0x28) << QColor(0x35, 0x35, 0x35) << false;
        QTest::newRow("warning red on light")
            << QColor(0xc6, 0x28, 0x28) << QColor(0xef, 0xef, 0xef) << true;
        QTest::newRow("yellow on white") << QColor(Qt::yellow) << QColor(Qt::white) << false;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << true;
    }
    void readableOn() {
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        QFETCH(bool, unchanged);
        const QColor shown = ReadableOn(text, background);
        QVERIFY(ContrastRatio(shown, background) >= kReadableContrast);
        QCOMPARE(shown == text, unchanged);
        QCOMPARE(qRound(ContrastRatio(Qt::black, Qt::white) * 10), 210);
    }

    // A documented colour stays; only where the window would hide it does the label get
    // a white background of its own.
    void keepReadable_data() {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<bool>("ownBackground");
        QTest::newRow("light window") << QColor(0xef, 0xef, 0xef) << false;
        QTest::newRow("dark window") << QColor(0x35, 0x35, 0x35) << true;
    }
    void keepReadable() {
        QFETCH(QColor, window);
        QFETCH(bool, ownBackground);
        QLabel label(QStringLiteral("note"));
        QPalette palette = label.palette();
        palette.setColor(QPalette::Window, window);
        label.setPalette(palette);
        const QColor navy(0x00, 0x00, 0x80);
        KeepReadable(&label, navy);
        QCOMPARE(label.palette().color(QPalette::WindowText), navy);
        QCOMPARE(label.autoFillBackground(), ownBackground);
        QVERIFY(ContrastRatio(navy, label.palette().color(QPalette::Window)) >= kReadableContrast);
    }
};

QTEST_MAIN(TestCommonUi)
#include "test_commonui.moc"
