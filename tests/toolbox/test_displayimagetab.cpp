/*
 * Drives the "Display Image" page through its widgets and holds what it shows and saves against
 * the img2c program run on the same picture. One picture is written for the whole run; each test
 * starts with a new window and no settings file. File dialogs are scripted: a test queues the
 * name, then clicks, and afterwards reads the errors and requests recorded. One option list feeds
 * both sides, as setOptions turns the words given to img2c into control settings. Further tests
 * read C text back into a picture, go through the refusals and reopen the window to see its
 * settings kept.
 */
#include "support/children.h"
#include "support/scripteddialogs.h"
#include "support/scriptedstarter.h"
#include "support/testfiles.h"
#include "toolbox/ui/displayimagetab.h"
#include "toolbox/ui/mainwindow.h"
#include "toolbox/ui/pixelview.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Counted from 0, so this is the thirteenth tab; page() ties the number to its caption and object
// name.
constexpr int kPage = 12;

// Gradients, a disc and a transparent corner: every setting shows in it.
QImage testPicture() {
    // Neither side is a multiple of 8, so packed rows end inside a byte: at 1 bit a pixel, 37
    // pixels fill 4 bytes and 5 bits of a fifth.
    QImage image(37, 21, QImage::Format_ARGB32);
    // The factors keep each channel within 0 to 255 at this size: red ends at 36 * 7 = 252, green
    // at 20 * 12 = 240, blue at 255 - 36 * 5 = 75. A larger picture would need smaller ones.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 7, y * 12, 255 - x * 5, x < 4 && y < 4 ? 0 : 255));
    QPainter p(&image);
    p.setBrush(Qt::yellow);
    p.drawEllipse(20, 4, 12, 12);
    return image;
}

// Returns what the program writes to standard output, which is the result when the arguments end
// in "-o -"; with a file name after -o the callers ignore it. A failed run just leaves a warning,
// and it is left to the comparison in the calling test to fail.
QByteArray img2c(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(TARVIK_BIN_DIR "/img2c"), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qWarning("img2c failed: %s", process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(45, 45, 48));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    p.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(60, 60, 64));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    // The disabled colours come last because setColor without a group sets the role in every group
    // and would overwrite them.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
    return p;
}

} // namespace

class TestDisplayImageTab : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString picture_;
    ScriptedDialogs dialogs_;
    ScriptedStarter starter_;
    std::unique_ptr<TfrmMain> w_;

    template <typename T> T* get(const char* name) { return child<T>(w_.get(), name); }
    void click(const char* name) { QTest::mouseClick(get<QPushButton>(name), Qt::LeftButton); }
    std::unique_ptr<TfrmMain> open() {
        return std::make_unique<TfrmMain>(dialogs_, starter_, dir_.filePath("tarviktools.ini"),
                                          dir_.path());
    }
    void openPicture() {
        dialogs_.fileNames.enqueue(picture_);
        click("btnDiOpen");
    }
    // Sets the controls as the options name them.
    void setOptions(const QString& format, const QStringList& options) {
        get<QComboBox>("cmbDiFormat")->setCurrentText(format);
        // The value follows its option in the list: in {"--threshold", "90", "--invert"} the
        // option is at 0 and the value at 1. Without the option the control keeps its setting, so
        // the Floyd-Steinberg row of sameAsImg2c needs the page and img2c to start from the same
        // threshold.
        if (const qsizetype at = options.indexOf("--threshold"); at >= 0)
            get<QSpinBox>("spiDiThreshold")->setValue(options[at + 1].toInt());
        // Index 1 stands for floyd-steinberg and 2 for ordered. Index 0 is not chosen here:
        // without the option the box stays as it was.
        if (const qsizetype at = options.indexOf("--dither"); at >= 0)
            get<QComboBox>("cmbDiDither")->setCurrentIndex(options[at + 1] == "ordered" ? 2 : 1);
        get<QCheckBox>("cbxDiLsbFirst")->setChecked(options.contains("--lsb-first"));
        get<QCheckBox>("cbxDiInvert")->setChecked(options.contains("--invert"));
    }

private slots:
    void initTestCase() {
        picture_ = dir_.filePath("logo.png");
        QVERIFY(testPicture().save(picture_));
    }
    void init() {
        QFile::remove(dir_.filePath("tarviktools.ini"));
        dialogs_ = ScriptedDialogs();
        w_ = open();
        w_->PageControl()->setCurrentIndex(kPage);
    }
    void cleanup() {
        w_.reset();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void page() {
        QCOMPARE(w_->PageControl()->tabText(kPage), QStringLiteral("Display Image"));
        QCOMPARE(w_->PageControl()->widget(kPage)->objectName(), QStringLiteral("TabSheet14"));
        QStringList formats;
        for (int i = 0; i < get<QComboBox>("cmbDiFormat")->count(); ++i)
            formats << get<QComboBox>("cmbDiFormat")->itemText(i);
        QCOMPARE(
            formats,
            QStringList({"rgb565",   "rgb565-swap", "bgr565", "bgr565-swap", "rgb888",    "bgr888",
                         "argb8888", "xrgb8888",    "rgb332", "gray8",       "gray4",     "gray2",
                         "gray1",    "alpha8",      "alpha4", "alpha2",      "alpha1",    "index1",
                         "index2",   "index4",      "index8", "mono",        "mono-pages"}));
        QCOMPARE(get<QComboBox>("cmbDiDither")->count(), 3);
        // Thirteen captions fit the bar: no scroll arrows hide the first or the last.
        QTabBar* bar = w_->PageControl()->tabBar();
        w_->show();
        QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
        QVERIFY(bar->tabRect(0).left() >= 0);
        QVERIFY2(bar->tabRect(kPage).right() < bar->width(),
                 qPrintable(QString("%1 %2").arg(bar->tabRect(kPage).right()).arg(bar->width())));
        QVERIFY(get<QPushButton>("btnDiCopy") && get<QPushButton>("btnDiReadBack"));
    }

    // The code shown, the file saved and the picture previewed are img2c's, byte for byte.
    void sameAsImg2c_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("file");
        QTest::newRow("rgb565 .c") << "rgb565" << QStringList() << "out.c";
        QTest::newRow("mono-pages inverted .h")
            << "mono-pages" << QStringList{"--threshold", "90", "--invert"} << "out.h";
        QTest::newRow("gray2 dithered, lsb first .bin")
            << "gray2" << QStringList{"--dither", "ordered", "--lsb-first"} << "out.bin";
        QTest::newRow("index4 .c") << "index4" << QStringList() << "pal.c";
        QTest::newRow("mono floyd-steinberg .h")
            << "mono" << QStringList{"--dither", "floyd-steinberg"} << "fs.h";
    }
    // Opens the picture, sets the page as the options say and compares three results with img2c's:
    // the code in the memo, the saved file and the preview. The arguments must name the picture
    // "logo" because the page takes that name from logo.png.
    void sameAsImg2c() {
        QFETCH(QString, format);
        QFETCH(QStringList, options);
        QFETCH(QString, file);
        openPicture();
        QCOMPARE(get<QLineEdit>("edtDiName")->text(), QStringLiteral("logo"));
        setOptions(format, options);
        const QStringList arguments = QStringList{"-F", format, "--name", "logo"} + options;
        // The memo shows the lines; the file keeps their CR LF.
        QCOMPARE(get<QPlainTextEdit>("memDiCode")->toPlainText().toLatin1(),
                 img2c(arguments + QStringList{picture_, "-o", "-"}).replace("\r\n", "\n"));

        // The suffix of the chosen file decides between C source, header and raw bytes, on the
        // page as in img2c; the name the dialog offers is logo.c in each case.
        const QString saved = dir_.filePath(file);
        dialogs_.fileNames.enqueue(saved);
        click("btnDiSave");
        QVERIFY2(dialogs_.errors().isEmpty(), qPrintable(dialogs_.errors().join('\n')));
        QCOMPARE(dialogs_.fileRequests.last().presetName, QStringLiteral("logo.c"));
        const QString theirs = dir_.filePath("img2c-" + file);
        img2c(arguments + QStringList{picture_, "-o", theirs});
        QCOMPARE(readFile(saved), readFile(theirs));

        // The preview is what img2c --decode makes of the same bytes.
        img2c(QStringList{"-F", format} + options +
              QStringList{picture_, "-o", dir_.filePath("b.bin")});
        // Raw bytes carry no size, so the decoder is told 37x21. The options that only shape the
        // encoding are then taken out, --threshold with its value: in the mono-pages row it stands
        // at 4, and remove(4, 2) leaves --invert in the list. --invert and --lsb-first stay, as
        // they say how the bits are to be read.
        QStringList decode = QStringList{"--decode", format, "--size", "37x21"} + options;
        decode.removeAll("--dither"), decode.removeAll("ordered"),
            decode.removeAll("floyd-steinberg");
        if (const qsizetype at = decode.indexOf("--threshold"); at >= 0)
            decode.remove(at, 2);
        img2c(decode + QStringList{dir_.filePath("b.bin"), "-o", dir_.filePath("b.png")});
        const QImage decoded =
            QImage(dir_.filePath("b.png")).convertToFormat(QImage::Format_RGBA8888);
        QCOMPARE(get<PixelView>("imgDiPreview")->image().convertToFormat(QImage::Format_RGBA8888),
                 decoded);
        QCOMPARE(get<PixelView>("imgDiSource")->image().size(), QSize(37, 21));
    }

    // Only what the format uses can be set.
    void controlsFollowTheFormat_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("threshold");
        QTest::addColumn<bool>("dither");
        QTest::addColumn<bool>("lsbFirst");
        QTest::newRow("rgb565") << "rgb565" << false << false << false;
        QTest::newRow("gray4") << "gray4" << false << true << true;
        QTest::newRow("index8") << "index8" << false << false << false;
        QTest::newRow("mono") << "mono" << true << true << true;
        QTest::newRow("mono-pages") << "mono-pages" << true << true << false;
    }
    void controlsFollowTheFormat() {
        QFETCH(QString, format);
        QFETCH(bool, threshold);
        QFETCH(bool, dither);
        QFETCH(bool, lsbFirst);
        get<QComboBox>("cmbDiFormat")->setCurrentText(format);
        QCOMPARE(get<QSpinBox>("spiDiThreshold")->isEnabled(), threshold);
        QCOMPARE(get<QCheckBox>("cbxDiInvert")->isEnabled(), threshold);
        QCOMPARE(get<QComboBox>("cmbDiDither")->isEnabled(), dither);
        QCOMPARE(get<QCheckBox>("cbxDiLsbFirst")->isEnabled(), lsbFirst);
    }

    // Pasted C text, in any literal form, becomes the picture it holds.
    void readBack() {
        // The text gives the size through dot_width and dot_height but not the format, so gray8 is
        // chosen before the button is clicked; it makes each byte one pixel.
        get<QComboBox>("cmbDiFormat")->setCurrentText("gray8");
        get<QPlainTextEdit>("memDiCode")
            ->setPlainText(
                "#define dot_width 3\n#define dot_height 2\n"
                "const unsigned char dot[] = { 0x00, 255, 0200, 0b1000000, '@', '\\x10' };\n");
        click("btnDiReadBack");
        QVERIFY2(dialogs_.errors().isEmpty(), qPrintable(dialogs_.errors().join('\n')));
        const QImage shown = get<PixelView>("imgDiPreview")->image();
        QCOMPARE(shown.size(), QSize(3, 2));
        // The same order as the literals: octal 0200 is 2 * 64 = 128, 0b1000000 and '@' are both
        // 64, '\x10' is 16. Element 4 lands at x = 4 % 3 = 1, y = 4 / 3 = 1.
        const QList<int> wanted = {0, 255, 128, 64, 64, 16};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(qGray(shown.pixel(i % 3, i / 3)), wanted[i]);

        // 300 stands on the second line of the text, which gives the line number in the message.
        // The list compared holds just this error because the first reading left none.
        get<QPlainTextEdit>("memDiCode")->setPlainText("x[] = {\n 1, 300 };");
        click("btnDiReadBack");
        QCOMPARE(dialogs_.errors(), QStringList("Line 2: '300' is more than a byte"));
    }

    // Its own code read back gives the preview again; a copy is the code.
    void ownCodeReadBackAndCopy() {
        openPicture();
        get<QComboBox>("cmbDiFormat")->setCurrentText("index2");
        const QImage preview = get<PixelView>("imgDiPreview")->image();
        // The view is emptied so that the picture found there afterwards can come from the memo's
        // code alone, not from the conversion before.
        get<PixelView>("imgDiPreview")->setImage({});
        click("btnDiReadBack");
        QCOMPARE(get<PixelView>("imgDiPreview")->image(), preview);
        click("btnDiCopy");
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 get<QPlainTextEdit>("memDiCode")->toPlainText());
    }

    void refusals() {
        click("btnDiSave");
        QCOMPARE(dialogs_.errors(), QStringList("Open a picture first"));
        openPicture();
        const QByteArray before = readFile(picture_);
        dialogs_.fileNames.enqueue(picture_);
        click("btnDiSave");
        QVERIFY2(dialogs_.errors().last().contains("would replace its own input"),
                 qPrintable(dialogs_.errors().last()));
        QCOMPARE(readFile(picture_), before);
        // A bad name is refused as soon as it is set: the code goes away and the reason appears in
        // the preview's label, with no click in between.
        get<QLineEdit>("edtDiName")->setText("for");
        QVERIFY(get<QPlainTextEdit>("memDiCode")->toPlainText().isEmpty());
        QVERIFY(get<QLabel>("lblDiPreview")->text().contains("C keyword"));
        // A PNG starts with an 8-byte signature and a 25-byte header chunk, so 60 bytes still look
        // like a PNG but end before the picture is complete.
        writeFile(dir_.filePath("broken.png"), readFile(picture_).left(60));
        dialogs_.fileNames.enqueue(dir_.filePath("broken.png"));
        click("btnDiOpen");
        QVERIFY2(dialogs_.errors().last().startsWith(dir_.filePath("broken.png") + ": "),
                 qPrintable(dialogs_.errors().last()));
    }

    void settingsRoundTrip() {
        setOptions("mono", {"--threshold", "77", "--dither", "ordered", "--lsb-first", "--invert"});
        get<QLineEdit>("edtDiName")->setText("splash");
        // The close writes the settings; the new window reads them while the old one still exists,
        // because the assignment destroys the old one last.
        w_->close();
        w_ = open();
        QCOMPARE(get<QComboBox>("cmbDiFormat")->currentText(), QStringLiteral("mono"));
        QCOMPARE(get<QSpinBox>("spiDiThreshold")->value(), 77);
        QCOMPARE(get<QComboBox>("cmbDiDither")->currentIndex(), 2);
        QVERIFY(get<QCheckBox>("cbxDiLsbFirst")->isChecked());
        QVERIFY(get<QCheckBox>("cbxDiInvert")->isChecked());
        QCOMPARE(get<QLineEdit>("edtDiName")->text(), QStringLiteral("splash"));
    }

    // TARVIK_SCREENSHOTS=<folder>: the page with a picture open, light and dark.
    void screenshots() {
        const QString shots = qEnvironmentVariable("TARVIK_SCREENSHOTS");
        if (shots.isEmpty())
            QSKIP("TARVIK_SCREENSHOTS is not set");
        QImage big(128, 64, QImage::Format_ARGB32);
        big.fill(Qt::black);
        QPainter p(&big);
        p.setPen(Qt::white);
        p.drawEllipse(4, 4, 56, 56);
        p.drawText(QRect(64, 0, 64, 64), Qt::AlignCenter, QStringLiteral("OLED"));
        p.end();
        const QString oled = dir_.filePath("oled.png");
        QVERIFY(big.save(oled));
        const QPalette light = QApplication::palette();
        for (const bool dark : {false, true}) {
            QApplication::setStyle(QStyleFactory::create("Fusion"));
            QApplication::setPalette(dark ? darkPalette() : light);
            // The window is built after the style and palette are set, so it starts in the colours
            // of this pass.
            w_ = open();
            w_->PageControl()->setCurrentIndex(kPage);
            w_->show();
            QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
            dialogs_.fileNames.enqueue(oled);
            click("btnDiOpen");
            get<QComboBox>("cmbDiFormat")->setCurrentText("mono-pages");
            // The whole client area, as the README's pictures of the other pages.
            child<QWidget>(w_.get(), "clientArea")
                ->grab()
                .save(QDir(shots).filePath(dark ? "displayimage-dark.png" : "displayimage.png"));
            w_->close();
        }
        QApplication::setPalette(light);
    }
};

QTEST_MAIN(TestDisplayImageTab)
#include "test_displayimagetab.moc"
