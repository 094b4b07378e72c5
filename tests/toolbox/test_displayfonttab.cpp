// The "Display Font" page through its controls: a font chosen, a preview drawn, the
// missing characters named, a saved file equal to fontmap's, the inputs kept.

#include "support/children.h"
#include "support/programrun.h"
#include "support/scripteddialogs.h"
#include "support/scriptedstarter.h"
#include "toolbox/ui/displayfonttab.h"
#include "toolbox/ui/mainwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The font has to be installed at this path. saveEqualsFontmap relies on it having glyphs for the
// digits, °, µ and Ω but none for U+4E2D, which it expects to see reported as missing.
const QString kSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// A file that cannot be opened gives the same empty array as an empty file, so two missing files
// would compare equal. saveEqualsFontmap therefore checks the size of fontmap's output first.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDisplayFontTab : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    ScriptedDialogs dialogs_;
    ScriptedStarter starter_;
    // Declared last, so it is destroyed before the dialogs, the starter and the folder it was
    // built with.
    std::unique_ptr<TfrmMain> w_;

    // Each window opened here gets the same settings path, so a second one reads what the first
    // wrote when it closed; inputsKept depends on that.
    std::unique_ptr<TfrmMain> open() {
        return std::make_unique<TfrmMain>(dialogs_, starter_, dir_.filePath("tarviktools.ini"),
                                          dir_.path());
    }
    // The lookup goes to the window w_ holds now, so a pointer from it must not be used after w_
    // is reset or replaced.
    template <typename T> T* control(const char* name) { return child<T>(w_.get(), name); }
    QString source() const { return dir_.filePath("menu.c"); }

    // With TARVIK_SCREENSHOTS naming a folder: the window on this page in the light and a dark
    // Fusion palette, for looking at it.
    void saveScreenshots(const QString& name) {
        const QString shots = qEnvironmentVariable("TARVIK_SCREENSHOTS");
        if (shots.isEmpty())
            return;
        QWidget* page = child<QWidget>(w_.get(), "clientArea");
        w_->show();
        // When this check fails it returns from the helper alone: the failure is recorded, and the
        // calling test goes on to its save step.
        QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
        page->grab().save(shots + "/" + name + "-light.png");
        QApplication::setStyle(QStringLiteral("Fusion"));
        const QPalette light = QApplication::palette();
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(45, 45, 48));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::Button, QColor(60, 60, 64));
        dark.setColor(QPalette::ButtonText, Qt::white);
        QApplication::setPalette(dark);
        QCoreApplication::processEvents();
        page->grab().save(shots + "/" + name + "-dark.png");
        QApplication::setPalette(light);
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase() {
        QFile file(source());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("// \"ж\" is a comment\nconst char *t = \"Ω \" \"\\xE4\\xB8\\xAD\";\n");
    }
    // The settings file goes before the window opens, because closing the last test's window wrote
    // its inputs there. The dialogs are also reset first, so no queued file name or recorded error
    // carries over.
    void init() {
        QFile::remove(dir_.filePath("tarviktools.ini"));
        dialogs_ = ScriptedDialogs();
        w_ = open();
        w_->PageControl()->setCurrentIndex(TfrmMain::kDisplayFontPage);
    }
    void cleanup() {
        w_->close();
        w_.reset();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // The GFX row's 1 bpp is not set on the page; the test uses it just for the grey levels the
    // preview may have.
    void saveEqualsFontmap_data() {
        QTest::addColumn<int>("format"); // cmbDfFormat's index
        QTest::addColumn<int>("bpp");
        QTest::newRow("LVGL 2 bpp") << 0 << 2;
        QTest::newRow("LVGL 8 bpp") << 0 << 8;
        QTest::newRow("Adafruit GFX") << 1 << 1;
    }
    // Sets the page's controls, checks the preview, saves through the button, then runs fontmap
    // with the same choices and compares the two files byte for byte.
    void saveEqualsFontmap() {
        QFETCH(int, format);
        QFETCH(int, bpp);
        QCOMPARE(w_->PageControl()->currentWidget()->objectName(), QStringLiteral("TabSheet13"));
        dialogs_.fileNames.enqueue(kSans);
        QTest::mouseClick(control<QPushButton>("btnDfBrowse"), Qt::LeftButton);
        QCOMPARE(control<QLineEdit>("edtDfFont")->text(), kSans);
        control<QSpinBox>("spiDfPx")->setValue(20);
        control<QComboBox>("cmbDfFormat")->setCurrentIndex(format);
        if (format == 0)
            control<QComboBox>("cmbDfBpp")->setCurrentText(QString::number(bpp));
        control<QLineEdit>("edtDfRanges")->setText("0x30-0x39,0xB0");
        control<QLineEdit>("edtDfSymbols")->setText("µ");
        control<QPlainTextEdit>("memDfSources")->setPlainText(source() + "\n");
        control<QLineEdit>("edtDfName")->setText("menu_font");
        // The sample takes characters from each input: 1, 2 and ° from the ranges, µ from the
        // symbols and Ω from the source file.
        control<QLineEdit>("edtDfSample")->setText("12°µΩ");

        // The preview: ink in no more grey levels than the bits give, the 1:1 sample
        // above its magnified copy.
        const QImage preview = control<QLabel>("imgDfPreview")
                                   ->pixmap()
                                   .toImage()
                                   .convertToFormat(QImage::Format_Grayscale8);
        QVERIFY(!preview.isNull());
        QSet<int> greys;
        int dark = 0;
        for (int y = 0; y < preview.height(); ++y)
            for (int x = 0; x < preview.width(); ++x) {
                const int g = preview.pixelColor(x, y).red();
                greys << g;
                dark += g < 128;
            }
        // Together the two bounds ask for exactly 4 levels at 2 bpp and exactly 2 at 1 bpp; at 8
        // bpp 4 to 256 will do. The count of dark pixels then rules out a preview with hardly any
        // ink.
        QVERIFY(greys.size() <= (1 << bpp));
        QVERIFY(greys.size() >= std::min(1 << bpp, 4));
        QVERIFY(dark > 100);
        QCOMPARE(control<QPlainTextEdit>("memDfMissing")->toPlainText(),
                 source() + ":2: U+4E2D '中' is not in the font");
        saveScreenshots(QStringLiteral("displayfont-%1").arg(QTest::currentDataTag()));

        const QString saved = dir_.filePath(format ? "saved.h" : "saved.c");
        dialogs_.fileNames.enqueue(saved);
        QTest::mouseClick(control<QPushButton>("btnDfSave"), Qt::LeftButton);
        QVERIFY(dialogs_.errors().isEmpty());
        QCOMPARE(dialogs_.fileRequests.last().presetName,
                 QString(format ? "menu_font.h" : "menu_font.c"));

        const QString cli = dir_.filePath("cli.out");
        QStringList arguments = {"--format",
                                 format ? "gfx" : "lvgl",
                                 "--px",
                                 "20",
                                 "--range",
                                 "0x30-0x39,0xB0",
                                 "--symbols",
                                 "µ",
                                 "--symbols-from",
                                 source(),
                                 "--name",
                                 "menu_font",
                                 "-o",
                                 cli,
                                 kSans};
        if (format == 0)
            arguments << "--bpp" << QString::number(bpp);
        const ProgramRun run = RunProgram(QStringLiteral(TARVIK_BIN_DIR "/fontmap"), arguments);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(readAll(cli).size() > 500);
        QCOMPARE(readAll(saved), readAll(cli));
    }

    // Half-typed inputs show their reason instead of a preview; nothing can be saved.
    void badInputShowsItsReason() {
        // The range lacks its end. No font is chosen in this test, yet the full range below brings
        // the preview back, so a new window starts with a usable font.
        control<QLineEdit>("edtDfRanges")->setText("0x20-");
        QVERIFY(control<QLabel>("lblDfStatus")->text().startsWith("--range: "));
        QVERIFY(control<QLabel>("imgDfPreview")->pixmap().isNull());
        QVERIFY(!control<QPushButton>("btnDfSave")->isEnabled());
        control<QLineEdit>("edtDfRanges")->setText("0x20-0x7E");
        QVERIFY(!control<QLabel>("imgDfPreview")->pixmap().isNull());
        QVERIFY(control<QPushButton>("btnDfSave")->isEnabled());
        QVERIFY(dialogs_.messages.isEmpty());
    }

    // The inputs come back on the next start.
    void inputsKept() {
        control<QLineEdit>("edtDfFont")->setText(kSans);
        control<QSpinBox>("spiDfPx")->setValue(24);
        // The depth has to come back as 2 even though the format chosen next is GFX, for which
        // saveEqualsFontmap leaves this box alone.
        control<QComboBox>("cmbDfBpp")->setCurrentText("2");
        control<QComboBox>("cmbDfFormat")->setCurrentIndex(1);
        control<QLineEdit>("edtDfRanges")->setText("0x41-0x5A");
        control<QLineEdit>("edtDfSymbols")->setText("°");
        control<QPlainTextEdit>("memDfSources")->setPlainText(source() + "\n/tmp/other.c");
        control<QLineEdit>("edtDfName")->setText("big");
        control<QLineEdit>("edtDfSample")->setText("ABC °");
        // The close has to write the settings: on the next line the new window is built and reads
        // them before the assignment destroys the old one.
        w_->close();
        w_ = open();
        QCOMPARE(control<QLineEdit>("edtDfFont")->text(), kSans);
        QCOMPARE(control<QSpinBox>("spiDfPx")->value(), 24);
        QCOMPARE(control<QComboBox>("cmbDfBpp")->currentText(), QStringLiteral("2"));
        QCOMPARE(control<QComboBox>("cmbDfFormat")->currentIndex(), 1);
        QCOMPARE(control<QLineEdit>("edtDfRanges")->text(), QStringLiteral("0x41-0x5A"));
        QCOMPARE(control<QLineEdit>("edtDfSymbols")->text(), QStringLiteral("°"));
        QCOMPARE(control<QPlainTextEdit>("memDfSources")->toPlainText(),
                 source() + "\n/tmp/other.c");
        QCOMPARE(control<QLineEdit>("edtDfName")->text(), QStringLiteral("big"));
        QCOMPARE(control<QLineEdit>("edtDfSample")->text(), QStringLiteral("ABC °"));
    }

    // Every input has a caption tied to it and a name screen readers speak.
    void inputsAreNamed() {
        for (const char* name : {"edtDfFont", "spiDfPx", "cmbDfBpp", "cmbDfFormat", "edtDfRanges",
                                 "edtDfSymbols", "memDfSources", "edtDfName", "edtDfSample"}) {
            QWidget* box = control<QWidget>(name);
            QVERIFY2(!box->accessibleName().isEmpty(), name);
            // A label counts as the caption when its buddy is the box itself, so a label that
            // merely stands beside it does not pass.
            bool captioned = false;
            for (QLabel* label : w_->displayFontTab()->findChildren<QLabel*>())
                captioned = captioned || label->buddy() == box;
            QVERIFY2(captioned, name);
        }
        QVERIFY(!control<QWidget>("btnDfBrowse")->accessibleName().isEmpty());
    }
};

QTEST_MAIN(TestDisplayFontTab)
#include "test_displayfonttab.moc"
