#include "common/ui/guard.h"
#include "common/ui/radiogroup.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QRadioButton>
#include <QTest>

class TestCommonUi : public QObject {
    Q_OBJECT
private slots:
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

    // Each row: the checked state to apply to buttons a, b, c in turn; the states after.
    void radioGroup_data() {
        QTest::addColumn<QList<bool>>("apply");
        QTest::addColumn<QList<bool>>("expected");
        QTest::newRow("all unchecked")
            << QList<bool>{false, false, false} << QList<bool>{false, false, false};
        QTest::newRow("last true wins")
            << QList<bool>{false, true, true} << QList<bool>{false, false, true};
        QTest::newRow("uncheck after check")
            << QList<bool>{true, false, false} << QList<bool>{true, false, false};
        QTest::newRow("check moves")
            << QList<bool>{true, true, false} << QList<bool>{false, true, false};
    }
    void radioGroup() {
        QFETCH(QList<bool>, apply);
        QFETCH(QList<bool>, expected);
        QWidget parent;
        QButtonGroup group;
        QRadioButton a(&parent), b(&parent), c(&parent);
        QRadioButton* buttons[] = {&a, &b, &c};
        for (QRadioButton* r : buttons)
            group.addButton(r);
        a.setChecked(true); // a design default that the rows replace
        for (int i = 0; i < 3; ++i)
            SetRadioChecked(buttons[i], apply[i]);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(buttons[i]->isChecked(), expected[i]);
        QVERIFY(group.exclusive());
    }
};

QTEST_MAIN(TestCommonUi)
#include "test_commonui.moc"
