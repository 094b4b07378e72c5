#include "common/ui/readablecolour.h"
#include "support/scripteddialogs.h"
#include "support/scriptedstarter.h"
#include "toolbox/ui/colorstab.h"
#include "toolbox/ui/listcolor.h"
#include "toolbox/ui/mainwindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

namespace {

bool takesTab(const QWidget* w, const QWidget* page) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisibleTo(page) &&
           w->isEnabled() && !w->focusProxy();
}

// Children that no layout places, in reading order: rows from top to bottom (a child
// whose middle lies within the first one's height is in its row), left to right.
QList<QWidget*> byPosition(QList<QWidget*> children) {
    std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
        return a->geometry().top() < b->geometry().top();
    });
    QList<QWidget*> result;
    for (qsizetype i = 0; i < children.size();) {
        const QRect first = children[i]->geometry();
        qsizetype end = i + 1;
        while (end < children.size() && children[end]->geometry().center().y() <= first.bottom())
            ++end;
        QList<QWidget*> row = children.mid(i, end - i);
        std::stable_sort(row.begin(), row.end(), [](const QWidget* a, const QWidget* b) {
            return a->geometry().left() < b->geometry().left();
        });
        result << row;
        i = end;
    }
    return result;
}

// The widgets of a layout in its order: a box's items in sequence, a grid's row by row.
void layoutWidgets(QLayout* layout, QList<QWidget*>& out) {
    QList<std::pair<QPoint, QLayoutItem*>> items;
    auto* grid = qobject_cast<QGridLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        QPoint cell(0, i);
        if (grid) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            cell = QPoint(column, row);
        }
        items.append({cell, layout->itemAt(i)});
    }
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.y(), a.first.x()) < std::pair(b.first.y(), b.first.x());
    });
    for (const auto& [cell, item] : items) {
        if (QWidget* w = item->widget())
            out << w;
        else if (QLayout* inner = item->layout())
            layoutWidgets(inner, out);
    }
}

// Every control below `parent` that Tab stops at, in layout order, container by container.
void layoutOrder(QWidget* parent, QWidget* page, QList<QWidget*>& out) {
    QList<QWidget*> children;
    if (parent->layout())
        layoutWidgets(parent->layout(), children);
    QList<QWidget*> unplaced;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && !children.contains(w))
            unplaced << w;
    }
    children << byPosition(unplaced);
    for (QWidget* w : children) {
        if (!w->isVisibleTo(page))
            continue;
        if (takesTab(w, page))
            out << w;
        layoutOrder(w, page, out);
    }
}

QList<QWidget*> readingOrder(QWidget* page) {
    QList<QWidget*> out;
    layoutOrder(page, page, out);
    return out;
}

QString nameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) +
                                           QLatin1Char('@') + QString::number(w->geometry().x()) +
                                           QLatin1Char(',') + QString::number(w->geometry().y())
                                     : w->objectName();
}

// The group a radio button shares its one Tab stop with, if any.
const QObject* radioGroup(const QWidget* w) {
    const auto* radio = qobject_cast<const QRadioButton*>(w);
    if (!radio)
        return nullptr;
    if (radio->group())
        return radio->group();
    return radio->autoExclusive() ? radio->parent() : nullptr;
}

// The stops as names. A radio group is one stop, named by its first button in `order`.
QStringList stops(const QList<QWidget*>& widgets, const QList<QWidget*>& order) {
    QStringList result;
    QList<const QObject*> groups;
    for (const QWidget* w : widgets) {
        const QObject* group = radioGroup(w);
        if (!group) {
            result << nameOf(w);
            continue;
        }
        if (groups.contains(group))
            continue;
        groups << group;
        const QWidget* first = *std::find_if(
            order.begin(), order.end(), [group](QWidget* o) { return radioGroup(o) == group; });
        result << QStringLiteral("radios:") + nameOf(first);
    }
    return result;
}

// The controls of `page` that Tab (or Shift+Tab) stops at from `first` until focus
// leaves the page. A time box takes a Tab per section before it lets go, so a few
// presses may stay; more is a trap.
QList<QWidget*> walk(QWidget* page, QWidget* first, Qt::Key key) {
    first->setFocus(key == Qt::Key_Tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    QList<QWidget*> walked;
    int stayed = 0;
    for (QWidget* at = QApplication::focusWidget(); at && page->isAncestorOf(at);
         at = QApplication::focusWidget()) {
        if (!walked.isEmpty() && walked.last() == at) {
            if (++stayed >= 4) {
                qWarning("%s keeps the key", qPrintable(nameOf(at)));
                return {};
            }
        } else {
            if (walked.contains(at)) {
                qWarning("%s again", qPrintable(nameOf(at)));
                return {};
            }
            walked << at;
            stayed = 0;
        }
        QTest::keyClick(at, key);
    }
    return walked;
}

} // namespace

class TestKeyboardAccess : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    ScriptedDialogs dialogs_;
    ScriptedStarter starter_;

    std::unique_ptr<TfrmMain> open() {
        auto w = std::make_unique<TfrmMain>(
            dialogs_, starter_, dir_.filePath(QStringLiteral("tarviktools.ini")), dir_.path());
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }

private slots:
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    // A screen reader finds a name for every control Tab or a click can reach.
    void everyControlNamed_data() { tabWalk_data(); }
    void everyControlNamed() {
        QFETCH(int, page);
        auto w = open();
        w->PageControl()->setCurrentIndex(page);
        QStringList unnamed;
        int painted = 0;
        // The page's controls and the window's own; a drop-down's list too, shown or not.
        QList<QWidget*> controls = w->findChildren<QWidget*>();
        for (QComboBox* box : w->PageControl()->widget(page)->findChildren<QComboBox*>())
            controls << box->view();
        for (QWidget* control : controls) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
            QVERIFY(face);
            // A drawn widget also says what it shows now.
            if (dynamic_cast<AccessibleValue*>(control) &&
                w->PageControl()->widget(page)->isAncestorOf(control)) {
                ++painted;
                if (face->text(QAccessible::Name).isEmpty() ||
                    face->text(QAccessible::Value).isEmpty())
                    unnamed << nameOf(control);
            }
            const bool shown = control->isVisible() || qobject_cast<QAbstractItemView*>(control);
            if (control->focusPolicy() == Qt::NoFocus || !shown || control->focusProxy())
                continue;
            if (face->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << nameOf(control);
        }
        // The pages that draw: the chart and formula, the cursor grid, the LCD grid,
        // preview and strip, the box and its hundred slots, the error plot, the picture
        // and its preview.
        const QMap<int, int> drawn{{TfrmMain::kSteinhartPage, 2}, {TfrmMain::kCursorsPage, 1},
                                   {TfrmMain::kLcdPage, 3},       {TfrmMain::kColorsPage, 101},
                                   {TfrmMain::kNtcFitPage, 1},    {TfrmMain::kDisplayImagePage, 2}};
        QCOMPARE(painted, drawn.value(page, 0));
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char(' '))));
    }

    // The widgets that paint what they show have a name and tell what they show now.
    void paintedWidgetsTell_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("value"); // what it starts with
        QTest::newRow("cursor grid") << int(TfrmMain::kCursorsPage) << "stg_Cursor"
                                     << "Column 0, row 0: Transparent";
        QTest::newRow("LCD grid") << int(TfrmMain::kLcdPage) << "gridCoord1"
                                  << "Column 0, row 0: dark";
        QTest::newRow("LCD preview") << int(TfrmMain::kLcdPage) << "Image"
                                     << "Rows 00000 00000 00000 00000 00000 00000 00000 00000";
        QTest::newRow("bank strip") << int(TfrmMain::kLcdPage) << "lcdBank"
                                    << "Slot 0: Rows 00000";
        QTest::newRow("colour slots") << int(TfrmMain::kColorsPage) << ""
                                      << "Slot 0: empty, selected";
        QTest::newRow("error plot") << int(TfrmMain::kNtcFitPage) << "imgNtcErrors"
                                    << "No fit yet";
        QTest::newRow("chart") << int(TfrmMain::kSteinhartPage) << "imgThermistorChart"
                               << "Resistance from -50 to 150";
        QTest::newRow("formula") << int(TfrmMain::kSteinhartPage) << "imgSteinhartFormula"
                                 << "T = 1 / (A + B";
    }
    void paintedWidgetsTell() {
        QFETCH(int, page);
        QFETCH(QString, widget);
        QFETCH(QString, value);
        auto w = open();
        w->PageControl()->setCurrentIndex(page);
        QWidget* sheet = w->PageControl()->widget(page);
        QWidget* painted =
            widget.isEmpty() ? sheet->findChild<TSlotBox*>() : sheet->findChild<QWidget*>(widget);
        QVERIFY(painted);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(painted);
        QVERIFY(!face->text(QAccessible::Name).isEmpty());
        QVERIFY2(face->text(QAccessible::Value).startsWith(value),
                 qPrintable(face->text(QAccessible::Value)));
        QVERIFY(face->text(QAccessible::Value) != painted->toolTip());
        QCOMPARE(face->text(QAccessible::Description), face->text(QAccessible::Value));
    }

    // After a fit the plot tells each model's largest error, not "No fit yet".
    void errorPlotTellsTheFit() {
        auto w = open();
        w->PageControl()->setCurrentIndex(TfrmMain::kNtcFitPage);
        w->findChild<QPlainTextEdit*>(QStringLiteral("memNtcPoints"))
            ->setPlainText(QStringLiteral("-40 336098\n0 32650\n25 10000\n50 3603\n125 339"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnNtcFit")), Qt::LeftButton);
        const QString value = QAccessible::queryAccessibleInterface(
                                  w->findChild<QWidget*>(QStringLiteral("imgNtcErrors")))
                                  ->text(QAccessible::Value);
        QVERIFY2(value.contains(QStringLiteral("largest error")) && value.contains(u';'),
                 qPrintable(value));
    }

    // The value follows the keyboard: the current cell, slot or selection moves.
    void valueFollowsKeys_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("value"); // after Right, Down
        QTest::newRow("cursor grid") << int(TfrmMain::kCursorsPage) << "stg_Cursor"
                                     << "Column 1, row 1: Color for Palette 0";
        QTest::newRow("LCD grid") << int(TfrmMain::kLcdPage) << "gridCoord1"
                                  << "Column 1, row 1: lit";
        QTest::newRow("bank strip") << int(TfrmMain::kLcdPage) << "lcdBank"
                                    << "Slot 1: Rows";
        QTest::newRow("colour slots") << int(TfrmMain::kColorsPage) << ""
                                      << "Slot 11: empty, selected";
    }
    void valueFollowsKeys() {
        QFETCH(int, page);
        QFETCH(QString, widget);
        QFETCH(QString, value);
        auto w = open();
        w->PageControl()->setCurrentIndex(page);
        QWidget* sheet = w->PageControl()->widget(page);
        QWidget* painted =
            widget.isEmpty() ? sheet->findChild<TSlotBox*>() : sheet->findChild<QWidget*>(widget);
        painted->setFocus();
        QTest::keyClick(painted, Qt::Key_Right);
        QTest::keyClick(painted, Qt::Key_Down);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(painted);
        QVERIFY2(face->text(QAccessible::Value).startsWith(value),
                 qPrintable(face->text(QAccessible::Value)));
    }

    // Arrows move the selection and stop at the edges; Space presses the slot as a click.
    void colourSlotsByKeyboard() {
        auto w = open();
        w->PageControl()->setCurrentIndex(TfrmMain::kColorsPage);
        auto* box = w->colorsTab()->findChild<TSlotBox*>();
        TListColor* list = w->listColor();
        list->AddColor(0xFF0000); // into slot 0; slot 1 is selected next
        box->setFocus();
        QVERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(list->model().selected(), 1);
        QTest::keyClick(box, Qt::Key_Left);
        QTest::keyClick(box, Qt::Key_Left);
        QCOMPARE(list->model().selected(), 0);
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(!list->model().slot(0).enabled);
        QCOMPARE(QAccessible::queryAccessibleInterface(list->Colors(0))->text(QAccessible::Value),
                 QStringLiteral("#ff0000, off, selected"));
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(list->model().slot(0).enabled);
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(list->model().selected(), 90);
        QTest::keyClick(box, Qt::Key_Space); // an empty slot is only selected
        QVERIFY(list->model().slot(90).noColor);
        QCOMPARE(QAccessible::queryAccessibleInterface(list->Colors(0))->text(QAccessible::Value),
                 QStringLiteral("#ff0000, on"));
        // A click gives the keys to the box, which go on from the slot clicked.
        box->clearFocus();
        QTest::mouseClick(list->Colors(55), Qt::LeftButton);
        QVERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_Right);
        QCOMPARE(list->model().selected(), 56);
    }

    // The buttons that take no focus have a shortcut that works from any control of their
    // page, text boxes included, and only there; the tooltip tells it.
    void buttonShortcuts_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<int>("dialogs"); // file dialogs or message boxes it opens
        const QKeySequence create(Qt::CTRL | Qt::Key_T), convert(Qt::CTRL | Qt::Key_R),
            link(Qt::CTRL | Qt::Key_L);
        const int files = TfrmMain::kFilesPage, links = TfrmMain::kLinksPage;
        QTest::newRow("Create from a count") << files << "edtCol"
                                             << "btnCreateTable" << create << 1;
        QTest::newRow("Create from a bit box") << files << "cbx7"
                                               << "btnCreateTable" << create << 1;
        QTest::newRow("Convert from the temperature") << files << "edtKelvin"
                                                      << "btnConverter" << convert << 1;
        QTest::newRow("Create Symbolic Link from the name") << links << "edtDestName"
                                                            << "btnCreatLink" << link << 1;
        QTest::newRow("Create Symbolic Link from a picker") << links << "btnLinkOrg"
                                                            << "btnCreatLink" << link << 1;
        QTest::newRow("not from another page") << links << "edtDestName"
                                               << "" << create << 0;
        QTest::newRow("nor that one") << files << "edtCol"
                                      << "" << link << 0;
    }
    void buttonShortcuts() {
        QFETCH(int, page);
        QFETCH(QString, from);
        QFETCH(QString, button);
        QFETCH(QKeySequence, keys);
        QFETCH(int, dialogs);
        auto w = open();
        w->PageControl()->setCurrentIndex(page);
        QWidget* control = w->PageControl()->widget(page)->findChild<QWidget*>(from);
        control->setFocus();
        QVERIFY(control->hasFocus());
        if (!button.isEmpty()) {
            auto* b = w->findChild<QPushButton*>(button);
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
            QVERIFY2(b->toolTip().contains(keys.toString(QKeySequence::NativeText)),
                     qPrintable(b->toolTip()));
        }
        const auto text = [control] {
            auto* edit = qobject_cast<QLineEdit*>(control);
            return edit ? edit->text() : QString();
        };
        const QString before = text();
        QTest::keySequence(control, keys);
        QCOMPARE(int(dialogs_.fileRequests.size() + dialogs_.messages.size()), dialogs);
        QCOMPARE(text(), before);
        dialogs_ = ScriptedDialogs();
    }

    // Ctrl+PgDn and Ctrl+PgUp step through the pages and wrap, from a text box and from a
    // table alike; Ctrl+Q ends the program, writing its settings.
    void pageAndQuitKeys() {
        auto w = open();
        const int last = TfrmMain::kPageCount - 1;
        w->PageControl()->setCurrentIndex(last);
        QWidget* text = w->PageControl()->widget(last)->findChild<QPlainTextEdit*>();
        text->setFocus();
        QTest::keyClick(text, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(w->PageControl()->currentIndex(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(w->PageControl()->currentIndex(), last);
        w->PageControl()->setCurrentIndex(TfrmMain::kNtcFitPage);
        QWidget* points = w->findChild<QWidget*>(QStringLiteral("memNtcPoints"));
        points->setFocus();
        QTest::keyClick(points, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(w->PageControl()->currentIndex(), TfrmMain::kNtcFitPage + 1);
        w->PageControl()->setCurrentIndex(TfrmMain::kAvrPage);
        QWidget* table = w->findChild<QWidget*>(QStringLiteral("grdAvrTimers"));
        table->setFocus();
        QTest::keyClick(table, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(w->PageControl()->currentIndex(), int(TfrmMain::kLcdPage));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(w->PageControl()->currentIndex(), int(TfrmMain::kModPage));
        const QString ini = dir_.filePath(QStringLiteral("tarviktools.ini"));
        QFile::remove(ini);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!w->isVisible());
        QVERIFY(QFile::exists(ini));
    }

    // On a light or a dark desktop every label's text reads on what is behind it: its
    // own background where it fills one, else its window's.
    void labelsReadOnEitherPalette_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void labelsReadOnEitherPalette() {
        QFETCH(bool, dark);
        const QPalette desktop = QApplication::palette();
        if (dark) {
            QPalette night = desktop;
            night.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
            night.setColor(QPalette::WindowText, Qt::white);
            night.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
            night.setColor(QPalette::Text, Qt::white);
            night.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
            night.setColor(QPalette::ButtonText, Qt::white);
            QApplication::setPalette(night);
        }
        QStringList unreadable;
        {
            auto w = open();
            for (QLabel* label : w->findChildren<QLabel*>()) {
                if (label->text().isEmpty())
                    continue;
                const QPalette p = label->palette();
                const double contrast =
                    ContrastRatio(p.color(QPalette::WindowText), p.color(QPalette::Window));
                // The bit calculator's documented white on fuchsia is 3.1:1 on any desktop.
                const double needed = label->objectName() == "Label22" ? 3.1 : kReadableContrast;
                if (contrast < needed)
                    unreadable << nameOf(label) + QStringLiteral(" %1").arg(contrast, 0, 'f', 2);
            }
        }
        QApplication::setPalette(desktop);
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral(", "))));
    }

    void tabWalk_data() {
        QTest::addColumn<int>("page");
        for (int page = 0; page < TfrmMain::kPageCount; ++page)
            QTest::addRow("%d", page) << page;
    }
    // From the first control of a page, Tab stops at every control of the page in
    // reading order, each text box and table included, then leaves the page.
    void tabWalk() {
        QFETCH(int, page);
        auto w = open();
        w->PageControl()->setCurrentIndex(page);
        QWidget* sheet = w->PageControl()->widget(page);
        // A table that lists rows must let Tab go on; the AVR page lists its timers.
        if (page == TfrmMain::kAvrPage)
            QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("btnCalcTimer")),
                              Qt::LeftButton);
        const QList<QWidget*> expected = readingOrder(sheet);
        QVERIFY(!expected.isEmpty());
        const QList<QWidget*> walked = walk(sheet, expected.first(), Qt::Key_Tab);
        QCOMPARE(stops(walked, expected), stops(expected, expected));
        // Shift+Tab walks the same stops back.
        QList<QWidget*> back = walk(sheet, walked.last(), Qt::Key_Backtab);
        std::reverse(back.begin(), back.end());
        QCOMPARE(stops(back, expected), stops(expected, expected));
        if (page == TfrmMain::kAvrPage)
            QVERIFY(sheet->findChild<QTableWidget*>(QStringLiteral("grdAvrTimers"))->rowCount() >
                    0);
    }
};

QTEST_MAIN(TestKeyboardAccess)
#include "test_keyboardaccess.moc"
