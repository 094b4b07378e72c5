/*
 * Drives a WorkTimeTab through its named child widgets, as a user would, and checks how it packs a
 * start minute, a duration and eight check boxes into one 32-bit word and unpacks them again. The
 * expected values put the duration in bits 20 to 31, the start in bits 8 to 19 and the boxes in
 * bits 0 to 7. Each test gets a new tab and an empty dialog record, so it begins from the tab's
 * initial values. Small helpers read and change the widgets, and the data functions feed rows to
 * the test of the same name.
 */
#include "support/children.h"
#include "support/scripteddialogs.h"
#include "toolbox/ui/worktimetab.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <memory>

namespace {

// A box's position here is its bit in the word's low byte: cbxDomingo is bit 0 and cbxEn is bit 7.
// flags(), setFlags() and the list expected by convertFromWordWritesInOrder() depend on this
// order.
const char* const kBoxes[8] = {"cbxDomingo", "cbxSegunda", "cbxTerca",  "cbxQuarta",
                               "cbxQuinta",  "cbxSexta",   "cbxSabado", "cbxEn"};

} // namespace

class TestWorkTimeTab : public QObject {
    Q_OBJECT
    ScriptedDialogs dialogs_;
    // Declared after dialogs_, so it is destroyed first and the dialogs outlive the tab that was
    // built with them.
    std::unique_ptr<WorkTimeTab> tab_;

    QLineEdit* edit(const char* name) { return child<QLineEdit>(tab_.get(), name); }
    QString text(const char* name) { return edit(name)->text(); }
    QString hex() { return child<QLabel>(tab_.get(), "lblHex")->text(); }
    // Start, duration and end, in that order; the times in the data rows follow it.
    QStringList pickers() {
        QStringList times;
        for (const char* name : {"dtpInit", "dtpDuration", "dtpAll"})
            times << child<QTimeEdit>(tab_.get(), name)->text();
        return times;
    }
    int flags() {
        int bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= child<QCheckBox>(tab_.get(), kBoxes[i])->isChecked() ? 1 << i : 0;
        return bits;
    }
    // Looks at the low eight bits only, so a complement such as ~flags can be passed as it is.
    void setFlags(int bits) {
        for (int i = 0; i < 8; ++i)
            child<QCheckBox>(tab_.get(), kBoxes[i])->setChecked(bits & (1 << i));
    }
    // Clears the field first because keyClicks adds to the text that is there. An empty value just
    // leaves the field empty, which the "empty" row of textThatIsNoNumber needs.
    void type(const char* name, const QString& value) {
        edit(name)->clear();
        QTest::keyClicks(edit(name), value);
    }
    void click(const char* name) {
        QTest::mouseClick(child<QPushButton>(tab_.get(), name), Qt::LeftButton);
    }

private slots:
    void init() {
        // Assigning to the same object drops the messages of the previous test before the new tab
        // is built.
        dialogs_ = ScriptedDialogs();
        tab_ = std::make_unique<WorkTimeTab>(dialogs_);
    }
    void cleanup() {
        // The tab has no parent and is a top-level widget itself, so it must go before the check;
        // anything still listed then is a window left behind.
        tab_.reset();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // The fields hold 360 and 240 while the word is 0 and the pickers show midnight: nothing is
    // converted until a button is clicked.
    void designValues() {
        QCOMPARE(text("edtH"), QStringLiteral("360"));
        QCOMPARE(text("edtD"), QStringLiteral("240"));
        QCOMPARE(text("edtResTime"), QStringLiteral("0"));
        QCOMPARE(hex(), QStringLiteral("0x0"));
        QCOMPARE(flags(), 0xFF);
        QCOMPARE(child<QCheckBox>(tab_.get(), "cbxQuarta")->text(), QStringLiteral("Wednesday"));
        QCOMPARE(child<QCheckBox>(tab_.get(), "cbxEn")->text(), QStringLiteral("Enable"));
        QCOMPARE(child<QPushButton>(tab_.get(), "btConv1")->text(), QStringLiteral("Convert >>"));
        QCOMPARE(child<QPushButton>(tab_.get(), "btConv2")->text(), QStringLiteral("<< Convert"));
        QCOMPARE(pickers(), QStringList({"00:00", "00:00", "00:00"}));
        QVERIFY(child<QTimeEdit>(tab_.get(), "dtpAll")->isReadOnly());
    }

    // "hora" for 0 and 1, "horas" from 2; hours 0-11 in one column, 12-23 in the next.
    void hourTable() {
        tab_->show();
        // Label positions mean nothing until the layout has run, so the tab has to be on screen
        // before they are compared.
        QVERIFY(QTest::qWaitForWindowExposed(tab_.get()));
        QHash<QString, QLabel*> labels;
        for (QLabel* l : tab_->findChildren<QLabel*>())
            labels.insert(l->text(), l);
        // A failed QVERIFY2 returns from the test, so the lookups below cannot yield a null label.
        for (const char* caption :
             {"0 hora = 0 minutos", "1 hora = 60 minutos", "2 horas = 120 minutos",
              "11 horas = 660 minutos", "12 horas = 720 minutos", "23 horas = 1380 minutos"})
            QVERIFY2(labels.contains(QLatin1String(caption)), caption);
        const QPoint h0 = labels.value(QStringLiteral("0 hora = 0 minutos"))->pos();
        const QPoint h11 = labels.value(QStringLiteral("11 horas = 660 minutos"))->pos();
        const QPoint h12 = labels.value(QStringLiteral("12 horas = 720 minutos"))->pos();
        QCOMPARE(h11.x(), h0.x());
        QVERIFY(h11.y() > h0.y());
        QCOMPARE(h12.y(), h0.y());
        QVERIFY(h12.x() > h0.x());
    }

    void convertToWord_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QStringList>("times");
        // 240 << 20 is 251658240, 360 << 8 is 92160 and the boxes add 255, together 251750655.
        QTest::newRow("design entry") << "360"
                                      << "240" << 0xFF << "251750655"
                                      << "0x0F0168FF" << QStringList{"06:00", "04:00", "10:00"};
        // 1380 + 120 is 1500 minutes, past the 1439 of 23:59. The end picker is expected to show
        // 00:00, not to wrap round to 01:00.
        QTest::newRow("end past midnight")
            << "1380"
            << "120" << 0 << "126182400"
            << "0x07856400" << QStringList{"23:00", "02:00", "00:00"};
        // 2048 << 20 sets bit 31, so the signed decimal is negative while the hex form shows the
        // plain bits. 2048 minutes is also more than a day, hence 00:00.
        QTest::newRow("negative decimal") << "0"
                                          << "2048" << 0 << "-2147483648"
                                          << "0x80000000" << QStringList{"00:00", "00:00", "00:00"};
        // The 0x prefix is read as hex, 0x3C being 60, and "abc" becomes 0 without any message.
        QTest::newRow("text that is no number counts 0")
            << "abc"
            << "0x3C" << 0x01 << "62914561"
            << "0x03C00001" << QStringList{"00:00", "01:00", "01:00"};
        // -30 << 8 is 0xFFFFE200, whose upper bits are all ones, so the duration's bits vanish
        // into it when the parts are ORed; a sum would give another word. The end picker still
        // follows the typed numbers: -30 + 60 is 00:30.
        QTest::newRow("negative start") << "-30"
                                        << "60" << 0 << "-7680"
                                        << "0xFFFFE200" << QStringList{"00:00", "01:00", "00:30"};
    }
    void convertToWord() {
        QFETCH(QString, start);
        QFETCH(QString, duration);
        QFETCH(int, flags);
        QFETCH(QString, decimal);
        QFETCH(QString, hex);
        QFETCH(QStringList, times);
        type("edtH", start);
        type("edtD", duration);
        setFlags(flags);
        click("btConv1");
        QCOMPARE(text("edtResTime"), decimal);
        // The fetched local hides the helper of the same name, hence this->.
        QCOMPARE(this->hex(), hex);
        QCOMPARE(pickers(), times);
        QVERIFY(dialogs_.messages.isEmpty());
    }

    void convertFromWord_data() {
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QStringList>("times");
        QTest::newRow("design entry")
            << "251750655"
            << "360"
            << "240" << 0xFF << "0x0F0168FF" << QStringList{"06:00", "04:00", "10:00"};
        QTest::newRow("typed in hex")
            << "0x0F0168FF"
            << "360"
            << "240" << 0xFF << "0x0F0168FF" << QStringList{"06:00", "04:00", "10:00"};
        // All twelve bits of each number are set, and both come back unsigned as 4095, beyond a
        // day and so shown as 00:00.
        QTest::newRow("all ones") << "-1"
                                  << "4095"
                                  << "4095" << 0xFF << "0xFFFFFFFF"
                                  << QStringList{"00:00", "00:00", "00:00"};
        // 1048576 is 1 << 20, one past the start's highest bit, so it reads as a duration of 1.
        QTest::newRow("spilled start")
            << "1048576"
            << "0"
            << "1" << 0 << "0x00100000" << QStringList{"00:00", "00:01", "00:01"};
        // The top bit belongs to the duration, which stays positive at 2048.
        QTest::newRow("sign bit") << "-2147483648"
                                  << "0"
                                  << "2048" << 0 << "0x80000000"
                                  << QStringList{"00:00", "00:00", "00:00"};
        // A $ prefix is read as hex too; 0x20 is bit 5, cbxSexta.
        QTest::newRow("Friday only")
            << "$20"
            << "0"
            << "0" << 0x20 << "0x00000020" << QStringList{"00:00", "00:00", "00:00"};
    }
    void convertFromWord() {
        QFETCH(QString, decimal);
        QFETCH(QString, start);
        QFETCH(QString, duration);
        QFETCH(int, flags);
        QFETCH(QString, hex);
        QFETCH(QStringList, times);
        // Puts each box in the opposite state first, so a box that the conversion fails to write
        // is noticed.
        setFlags(~flags);
        type("edtResTime", decimal);
        click("btConv2");
        QCOMPARE(text("edtH"), start);
        QCOMPARE(text("edtD"), duration);
        QCOMPARE(this->flags(), flags);
        QCOMPARE(this->hex(), hex);
        QCOMPARE(pickers(), times);
        // The typed text stays as it was, hex included, and is not rewritten in decimal.
        QCOMPARE(text("edtResTime"), decimal);
        QVERIFY(dialogs_.messages.isEmpty());
    }

    // Each number goes out with its picker: duration first, then start, then the end.
    void convertFromWordWritesInOrder() {
        QStringList order;
        const auto record = [&order](QWidget* w) { order << w->objectName(); };
        // edtResTime gets no recorder, so typing the word leaves no trace in the list and only the
        // click's effects are compared.
        for (const char* name : {"edtD", "edtH"}) {
            QLineEdit* e = edit(name);
            connect(e, &QLineEdit::textChanged, this, [=] { record(e); });
        }
        for (const char* name : {"dtpInit", "dtpDuration", "dtpAll"}) {
            auto* picker = child<QTimeEdit>(tab_.get(), name);
            connect(picker, &QTimeEdit::timeChanged, this, [=] { record(picker); });
        }
        for (const char* name : kBoxes) {
            auto* box = child<QCheckBox>(tab_.get(), name);
            connect(box, &QCheckBox::toggled, this, [=] { record(box); });
        }
        // Duration 120, start 60, Sunday only: every control changes but the first box.
        type("edtResTime", QString::number((120 << 20) | (60 << 8) | 1));
        // The fields go from 240 to 120 and from 360 to 60, and the pickers from 00:00 to 02:00,
        // 01:00 and 03:00. A control that already has its new value emits no signal, which is why
        // cbxDomingo is absent below.
        click("btConv2");
        QCOMPARE(order, QStringList({"edtD", "dtpDuration", "edtH", "dtpInit", "dtpAll",
                                     "cbxSegunda", "cbxTerca", "cbxQuarta", "cbxQuinta", "cbxSexta",
                                     "cbxSabado", "cbxEn"}));
    }

    // The word decodes as 0 first, then the text is reported; the hex form stays.
    void textThatIsNoNumber_data() {
        QTest::addColumn<QString>("decimal");
        QTest::newRow("letters") << "abc";
        QTest::newRow("empty") << "";
        QTest::newRow("trailing blank") << "12 ";
    }
    void textThatIsNoNumber() {
        QFETCH(QString, decimal);
        // Fills the hex label and moves the pickers off midnight, so the checks below can tell
        // what the failed conversion resets from what it leaves alone.
        click("btConv1");
        type("edtResTime", decimal);
        click("btConv2");
        QCOMPARE(dialogs_.errors(),
                 QStringList{QStringLiteral("'%1' is not a valid integer value").arg(decimal)});
        QCOMPARE(hex(), QStringLiteral("0x0F0168FF"));
        QCOMPARE(text("edtResTime"), decimal);
        QCOMPARE(text("edtH"), QStringLiteral("0"));
        QCOMPARE(text("edtD"), QStringLiteral("0"));
        QCOMPARE(flags(), 0);
        QCOMPARE(pickers(), QStringList({"00:00", "00:00", "00:00"}));
    }
};

// Supplies main() with the QApplication that widgets need. The .moc include is there because a
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestWorkTimeTab)
#include "test_worktimetab.moc"
