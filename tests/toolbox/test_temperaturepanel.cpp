/*
 * Drives the temperature converter inside a real main window and checks what its three edits and
 * two radio buttons show. Each test starts from a window built in init() and destroyed in
 * cleanup(), so no typed text carries over. Tests change one edit or press a radio button, then
 * compare texts(), which joins the Celsius, Fahrenheit and Kelvin texts with "|", so one
 * comparison also proves that the source edit was left alone. The expected strings outside
 * commaLocale() assume a locale whose decimal separator is ".".
 */
#include "common/ui/reportlog.h"
#include "support/children.h"
#include "support/scripteddialogs.h"
#include "support/scriptedstarter.h"
#include "toolbox/ui/bitcalcpanel.h"
#include "toolbox/ui/filestab.h"
#include "toolbox/ui/mainwindow.h"
#include "toolbox/ui/temperaturepanel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestTemperaturePanel : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    ScriptedDialogs dialogs_;
    ScriptedStarter starter_;
    // Declared after the directory, dialogs and starter its constructor receives, so it is
    // destroyed before them even when cleanup() stops early.
    std::unique_ptr<TfrmMain> window_;

    QLineEdit* edit(const char* name) { return child<QLineEdit>(window_.get(), name); }
    QRadioButton* radio(const char* name) { return child<QRadioButton>(window_.get(), name); }
    QString texts() {
        return QStringList{edit("edtCelcius")->text(), edit("edtFahrenheit")->text(),
                           edit("edtKelvin")->text()}
            .join(u'|');
    }
    // Replaces an edit's text key by key, the way a user does.
    void type(const char* name, const QString& text) {
        // The selection and Backspace empty the edit even when no text follows, which the "Kelvin
        // cleared" row relies on. Each key is a change of its own, so the converter also passes
        // through the intermediate texts; the tests look only at the final state.
        QLineEdit* e = edit(name);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }

private slots:
    // The converter lives in the real window, so start-up and the locale come from it.
    void init() {
        // Qt Test calls this before each test function and each data row. A fresh object drops the
        // messages of the previous run, which cleanup() would otherwise count again. The directory
        // is not renewed, so all runs share one ini path.
        dialogs_ = ScriptedDialogs();
        window_ = std::make_unique<TfrmMain>(
            dialogs_, starter_, dir_.filePath(QStringLiteral("tarviktools.ini")), dir_.path());
    }
    void cleanup() {
        // A test passes only if no message was recorded while it ran, whatever else it checked.
        QVERIFY(dialogs_.messages.isEmpty());
        window_.reset();
        // With the window gone, no other top-level widget may remain, so a dialog or popup without
        // an owner shows up here.
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void startUp() {
        // 0 C is 273.15 K, shown with one decimal as 273.2. The Celsius "0" has no decimals
        // because it is the source text, not a result.
        QCOMPARE(texts(), QStringLiteral("0|32.0|273.2"));
        QVERIFY(radio("rdbDecimal1")->isChecked());
        QVERIFY(!radio("rdbDecimal2")->isChecked());
        QVERIFY(window_->memoLog()->lines().isEmpty());
        // The bit calculator computes nothing until its first change.
        QCOMPARE(edit("edt_dw")->text(), QStringLiteral("0x0000_0000 (0)"));
    }

    void designValues() {
        // Geometry is compared in the panel's own coordinates, as the parent check on each edit
        // confirms.
        TemperaturePanel* panel = window_->filesTab()->temperature();
        QCOMPARE(panel->size(), QSize(364, 114));
        QCOMPARE(child<QLabel>(panel, "lblTemperatureHeading")->text(),
                 QStringLiteral("Temperature Converter"));
        // The left edges are 99 pixels apart: an edit of 93 and a gap of 6.
        const QList<std::tuple<const char*, const char*, QString, int>> scales = {
            {"edtCelcius", "lblCelsius", "Celsius", 34},
            {"edtFahrenheit", "lblFahrenheit", "Fahrenheit", 133},
            {"edtKelvin", "lblKelvin", "Kelvin", 232}};
        for (const auto& [editName, labelName, caption, left] : scales) {
            QLineEdit* e = edit(editName);
            QCOMPARE(e->parentWidget(), panel);
            QCOMPARE(e->geometry(), QRect(left, 55, 93, 27));
            QVERIFY(e->font().bold());
            QCOMPARE(e->font().pixelSize(), 16);
            QCOMPARE(e->alignment(), Qt::AlignCenter);
            QLabel* label = child<QLabel>(panel, labelName);
            QCOMPARE(label->text(), caption);
            QVERIFY(label->geometry().bottom() < e->geometry().top());
        }
        QCOMPARE(radio("rdbDecimal1")->text(), QStringLiteral("One decimal digits"));
        QCOMPARE(radio("rdbDecimal2")->text(), QStringLiteral("Two decimal digits"));
        // At their places, only ever wider to the right, never over each other, the
        // captions whole in the window's font.
        const QRect one = radio("rdbDecimal1")->geometry();
        const QRect two = radio("rdbDecimal2")->geometry();
        QCOMPARE(one.topLeft(), QPoint(83, 87));
        QCOMPARE(two.top(), 87);
        // The second button may start further right than 208 when the first needs more room, so
        // only a lower limit is checked here, while its top is fixed.
        QVERIFY(two.left() >= 208);
        QVERIFY(!one.intersects(two));
        for (QRadioButton* r : {radio("rdbDecimal1"), radio("rdbDecimal2")}) {
            QVERIFY(r->width() >= 113 && r->height() >= 17);
            // The size hint depends on font and style, so the design size of 113 by 17 is a
            // minimum and the hint decides whether the caption fits.
            QVERIFY(r->width() >= r->sizeHint().width() && r->height() >= r->sizeHint().height());
            QVERIFY(r->geometry().right() < panel->width());
        }
    }

    // The source keeps its text; only the other two are written, and never back.
    void typing_data() {
        // The expected string repeats the source text in its own place, so a converter that
        // reformatted "100" to "100.0" would fail.
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("twoDecimals");
        QTest::addColumn<QString>("texts"); // Celsius|Fahrenheit|Kelvin
        QTest::newRow("100 C") << QByteArray("edtCelcius") << "100" << false << "100|212.0|373.2";
        QTest::newRow("100 C, two")
            << QByteArray("edtCelcius") << "100" << true << "100|212.00|373.15";
        QTest::newRow("-40 C") << QByteArray("edtCelcius") << "-40" << false << "-40|-40.0|233.2";
        QTest::newRow("0.25 C") << QByteArray("edtCelcius") << "0.25" << false << "0.25|32.5|273.4";
        // Absolute zero: -273.15 * 1.8 + 32 = -459.67, shown as -459.7, and Kelvin must come out
        // as "0.0" without a minus sign.
        QTest::newRow("-273.15 C")
            << QByteArray("edtCelcius") << "-273.15" << false << "-273.15|-459.7|0.0";
        QTest::newRow("1.55 C stays as typed")
            << QByteArray("edtCelcius") << "1.55" << false << "1.55|34.8|274.7";
        // A typed comma becomes the locale's separator in the source edit itself, the one way its
        // text differs from the keys pressed.
        QTest::newRow("comma typed")
            << QByteArray("edtCelcius") << "1,5" << false << "1.5|34.7|274.7";
        // Text that is no number stays visible and converts as 0, here 0 C.
        QTest::newRow("letters") << QByteArray("edtCelcius") << "abc" << false << "abc|32.0|273.2";
        QTest::newRow("100 F") << QByteArray("edtFahrenheit") << "100" << false << "37.8|100|310.9";
        QTest::newRow("100 F, two")
            << QByteArray("edtFahrenheit") << "100" << true << "37.78|100|310.93";
        QTest::newRow("0 K") << QByteArray("edtKelvin") << "0" << false << "-273.2|-459.7|0";
        QTest::newRow("300 K, two")
            << QByteArray("edtKelvin") << "300" << true << "26.85|80.33|300";
        // An empty edit converts as 0 too, and stays empty instead of being filled with "0".
        QTest::newRow("Kelvin cleared")
            << QByteArray("edtKelvin") << "" << false << "-273.2|-459.7|";
    }
    void typing() {
        QFETCH(QByteArray, source);
        QFETCH(QString, text);
        QFETCH(bool, twoDecimals);
        QFETCH(QString, texts);
        // The button comes before the typing because it recomputes from the Celsius text. Pressed
        // afterwards, it would turn the typed 100 F into 100.04, by way of 37.8 C.
        if (twoDecimals)
            QTest::mouseClick(radio("rdbDecimal2"), Qt::LeftButton, {}, QPoint(5, 8));
        type(source.constData(), text);
        // The fetched column hides the method of the same name, hence this->.
        QCOMPARE(this->texts(), texts);
    }

    // Either button recomputes from the Celsius text when it becomes checked.
    void decimalsRecomputeFromCelsius() {
        type("edtFahrenheit", QStringLiteral("100"));
        QCOMPARE(texts(), QStringLiteral("37.8|100|310.9"));
        QTest::mouseClick(radio("rdbDecimal2"), Qt::LeftButton, {}, QPoint(5, 8));
        // The rounded text 37.8 is the input now, not the 100 F typed earlier: 37.8 * 1.8 + 32 =
        // 100.04. The Celsius text itself is not rewritten, so it keeps one decimal.
        QCOMPARE(texts(), QStringLiteral("37.8|100.04|310.95"));
        // setText() converts just as typing does, so the conversion is not limited to key presses.
        edit("edtFahrenheit")->setText(QStringLiteral("50"));
        QCOMPARE(texts(), QStringLiteral("10.00|50|283.15"));
        QTest::mouseClick(radio("rdbDecimal1"), Qt::LeftButton, {}, QPoint(5, 8));
        // Celsius keeps "10.00" although one decimal is now chosen; only the two derived edits
        // follow the button.
        QCOMPARE(texts(), QStringLiteral("10.00|50.0|283.2"));
        QVERIFY(!radio("rdbDecimal2")->isChecked());
    }

    // The window's locale (the system's unless set) gives the separator; the first
    // "." or "," typed becomes it, and the caret stays where the user types.
    void commaLocale() {
        // Set after the window is built, so the converter has to follow a later change of locale.
        // Child widgets without a locale of their own inherit it.
        window_->setLocale(QLocale(QLocale::German, QLocale::Germany));
        type("edtCelcius", QStringLiteral("1.5"));
        QCOMPARE(texts(), QStringLiteral("1,5|34,7|274,7"));

        type("edtCelcius", QStringLiteral("15"));
        // The caret now stands between 1 and 5. Replacing "." with "," must leave it behind the
        // separator: the 2 then gives "1,25", while a caret sent to the end would give "1,52".
        QTest::keyClick(edit("edtCelcius"), Qt::Key_Left);
        QTest::keyClicks(edit("edtCelcius"), QStringLiteral(".2"));
        QCOMPARE(texts(), QStringLiteral("1,25|34,3|274,4"));

        type("edtKelvin", QStringLiteral("0.5"));
        // 0.5 K is -272.65 C and -458.77 F, so the derived edits use the comma as well as the
        // source.
        QCOMPARE(texts(), QStringLiteral("-272,7|-458,8|0,5"));
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestTemperaturePanel)
#include "test_temperaturepanel.moc"
