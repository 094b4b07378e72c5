/*
 * Presses the two buttons of the fonts page and checks what they leave behind: files, log lines
 * and message boxes. Answers to the page's dialogs are queued before a click, because the click
 * runs the whole job before it returns; the boxes shown are then read back from the same scripted
 * object. Before each test init() builds a new temporary tree with a program folder and a working
 * folder, makes the latter current and creates a new page. cleanup() takes this down again in an
 * order that matters.
 */
#include "common/ui/reportlog.h"
#include "support/childprocess.h"
#include "support/children.h"
#include "support/recordinglog.h"
#include "support/scripteddialogs.h"
#include "support/scriptedstarter.h"
#include "support/testfiles.h"
#include "support/testfonts.h"
#include "toolbox/imaging/fontmap.h"
#include "toolbox/ui/fontstab.h"
#include "toolbox/ui/mainwindow.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

namespace {

// Compared with the box's text character by character, so this spelling has to change together
// with the one the page shows.
const QString kDone = QString::fromUtf8("Conversão conluída.");

// Splits at the line feed alone, so a line that ends in CR LF keeps its carriage return. An index
// past the last line gives an empty array instead of an assertion, because value() checks the
// range.
QByteArray lineOf(const QByteArray& text, int index) {
    return text.split('\n').value(index);
}

// A 48 x 48 24-bit bitmap cut after 3,000 of its 6,912 pixel bytes.
QByteArray cutBitmap() {
    // A row of 48 pixels takes 144 bytes, already a multiple of 4, so the BMP rows carry no
    // padding and the pixels take exactly 48 x 144 = 6,912 bytes.
    QImage image(48, 48, QImage::Format_RGB888);
    image.fill(Qt::green);
    QBuffer bmp;
    bmp.open(QIODevice::WriteOnly);
    image.save(&bmp, "BMP");
    // Taking off 6,912 bytes leaves the headers; adding 3,000 keeps 20 whole rows (2,880 bytes)
    // and 120 bytes of the next. The headers thus still promise a full 48 x 48 picture.
    return bmp.data().first(bmp.data().size() - 6912 + 3000);
}

} // namespace

// The page is handed dialogs_ and log_ when it is built, and they are declared before tab_ so that
// they outlive it: members are destroyed in reverse order.
class TestFontsTab : public QObject {
    Q_OBJECT
    QString mono_;
    // The folder the program was started in. cleanup() returns to it, so that the process does not
    // stand inside a temporary folder when that is deleted.
    QString startFolder_;
    // Replaced by init(), which deletes the previous test's tree, so files left by one test cannot
    // reach the next.
    std::unique_ptr<QTemporaryDir> dir_;
    QString programFolder_;
    ScriptedDialogs dialogs_;
    RecordingLog log_;
    std::unique_ptr<FontsTab> tab_;

    // An empty name gives the working folder itself, which is how work({}) is used below.
    QString work(const QString& name) const {
        return dir_->filePath(QStringLiteral("work/") + name);
    }
    QString program(const QString& name) const { return QDir(programFolder_).filePath(name); }
    // Looks the button up by object name inside tab_, so it needs a live page there; inTheWindow()
    // drops that page and clicks for itself.
    void click(const char* name) {
        QTest::mouseClick(child<QPushButton>(tab_.get(), name), Qt::LeftButton);
    }
    // A font map run as far as the ID prompt's answer.
    void chooseFont(int points, std::optional<QString> idAnswer) {
        // Fonts and texts wait in separate queues, one entry for each dialog of the run. An empty
        // optional stands for a cancelled prompt, which differs from an answer with no text.
        dialogs_.fonts.enqueue(QFont(mono_, points));
        dialogs_.texts.enqueue(idAnswer);
    }
    // Builds the expected bytes with the toolbox's own functions. A comparison with it therefore
    // proves that the page passed on the right font, size and ID, not that the header's format is
    // right; fontMapHeader() pins the first line as a literal for that reason.
    QByteArray expectedHeader(int id, int points) {
        ImageGlyphRaster raster;
        const FontMap map = BuildFontMap(raster, mono_, points, {});
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        WriteFontMapHeader(buffer, id, mono_, points, map);
        return buffer.data();
    }

private slots:
    void initTestCase() {
        // The font comes from a test file, so the glyphs do not depend on the fonts installed. If
        // loading fails, the failed check here keeps Qt Test from running the tests at all.
        mono_ = loadTestFont("DejaVuSansMono.ttf");
        QVERIFY(!mono_.isEmpty());
        startFolder_ = QDir::currentPath();
        // Moves Qt's standard locations to test folders, so headerBesideTheUsersSettings() does
        // not write among the user's real settings.
        QStandardPaths::setTestModeEnabled(true);
    }
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        programFolder_ = dir_->filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(programFolder_));
        QVERIFY(QDir().mkpath(work({})));
        // The debug image goes to the working folder.
        QVERIFY(QDir::setCurrent(work({})));
        // Drops answers left unused and messages recorded by the previous test. No page is alive
        // at this point, since cleanup() has destroyed it.
        dialogs_ = ScriptedDialogs();
        log_.lines.clear();
        tab_ = std::make_unique<FontsTab>(dialogs_, log_, programFolder_);
    }
    void cleanup() {
        // The busy cursor of a long step is gone before its outcome's box shows.
        QCOMPARE(dialogs_.messagesUnderBusyCursor(), 0);
        QVERIFY(!QApplication::overrideCursor());
        // The page goes before the check for top-level widgets, so that what the check finds is a
        // window or box somebody forgot to close.
        tab_.reset();
        QVERIFY(QDir::setCurrent(startFolder_));
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void designValues() {
        QCOMPARE(child<QPushButton>(tab_.get(), "btnFont")->text(),
                 QStringLiteral("Create .H file from a Windows Source"));
        QCOMPARE(child<QPushButton>(tab_.get(), "Button6")->text(),
                 QStringLiteral("Create BMB file from a 48x48 bitmap"));
    }

    // No font is queued, which stands for cancelling the dialog. The run must end there: no ID
    // prompt's outcome, no debug image in the working folder and no header in the program folder.
    void fontDialogCancelled() {
        click("btnFont");
        QVERIFY(dialogs_.messages.isEmpty());
        QVERIFY(log_.lines.isEmpty());
        QVERIFY(QDir(programFolder_).isEmpty());
        QVERIFY(QDir(work({})).isEmpty());
    }

    // Any whole number is the ID; a cancelled prompt and other text give 0.
    void fontMapHeader_data() {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<int>("id");
        QTest::newRow("7") << std::optional<QString>(QStringLiteral("7")) << 7;
        QTest::newRow("12, beyond the prompt's range")
            << std::optional<QString>(QStringLiteral("12")) << 12;
        QTest::newRow("negative") << std::optional<QString>(QStringLiteral("-1")) << -1;
        // The leading blank is passed over and the dollar sign marks hexadecimal, so A gives 10.
        QTest::newRow("hexadecimal") << std::optional<QString>(QStringLiteral(" $A")) << 10;
        QTest::newRow("not a number") << std::optional<QString>(QStringLiteral("two")) << 0;
        QTest::newRow("cancelled") << std::optional<QString>() << 0;
    }
    void fontMapHeader() {
        QFETCH(std::optional<QString>, answer);
        QFETCH(int, id);
        chooseFont(12, answer);
        click("btnFont");
        QCOMPARE(dialogs_.messages.size(), 1);
        QCOMPARE(dialogs_.informations(), QStringList{kDone});
        // The ID is part of the file name as well as of the content: -1 is expected in
        // fontmap-1.h.
        const QString header = program(QStringLiteral("fontmap%1.h").arg(id));
        QCOMPARE(readFile(header), expectedHeader(id, 12));
        QCOMPARE(lineOf(readFile(header), 0), QByteArray("//DejaVu Sans Mono 12\r"));
        // The lines stand in the order of the writes, debug image first and header second.
        QCOMPARE(log_.rendered(),
                 (QStringList{QStringLiteral("0000FF Font map debug image written: ") +
                                  work(QStringLiteral("campo.bmp")),
                              QStringLiteral("0000FF Font map header written: ") + header}));
        const QImage campo(work(QStringLiteral("campo.bmp")));
        QCOMPARE(campo.depth(), 8);
        QVERIFY(campo.width() > 0);
    }

    // A program folder the user cannot write to: the header goes to the user's folder.
    void headerBesideTheUsersSettings() {
        // This folder is never created, so no file can be opened in it. The page receives its
        // program folder on construction and has to be built again to see the new path.
        programFolder_ = dir_->filePath(QStringLiteral("missing"));
        tab_ = std::make_unique<FontsTab>(dialogs_, log_, programFolder_);
        chooseFont(10, QStringLiteral("3"));
        click("btnFont");
        const QString header =
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                .filePath(QStringLiteral("fontmap3.h"));
        QCOMPARE(dialogs_.informations(), QStringList{kDone});
        QCOMPARE(readFile(header), expectedHeader(3, 10));
        // This file lies outside dir_ and would survive the test. A later run could then pass by
        // reading the stale header.
        QVERIFY(QFile::remove(header));
    }

    // The debug image comes first: when it cannot be written, no header is.
    void debugImageFailureStopsTheRun() {
        // A folder now holds the image's name, so opening it as a file fails whatever the user's
        // rights are.
        QVERIFY(QDir().mkpath(work(QStringLiteral("campo.bmp"))));
        chooseFont(10, QStringLiteral("1"));
        click("btnFont");
        QCOMPARE(dialogs_.errors().size(), 1);
        // Just the path and the colon are compared, because the reason after them is the system's
        // wording.
        QVERIFY2(dialogs_.errors().first().startsWith(work(QStringLiteral("campo.bmp: "))),
                 qPrintable(dialogs_.errors().first()));
        QVERIFY(dialogs_.informations().isEmpty());
        QVERIFY(QDir(programFolder_).isEmpty());
        QVERIFY(log_.lines.isEmpty());
    }

    // The debug image is written by then; the header's error goes to the error box.
    void headerFailure() {
        // Unlike in headerBesideTheUsersSettings(), the program folder exists and can be written
        // to; one name in it is blocked. The box is expected to name that path.
        const QString header = program(QStringLiteral("fontmap0.h"));
        QVERIFY(QDir().mkpath(header)); // a folder cannot be replaced by a file
        chooseFont(10, QStringLiteral("0"));
        click("btnFont");
        QCOMPARE(dialogs_.errors().size(), 1);
        QVERIFY(dialogs_.errors().first().startsWith(header + QStringLiteral(": ")));
        QVERIFY(QFileInfo(header).isDir());
        QVERIFY(QFileInfo::exists(work(QStringLiteral("campo.bmp"))));
    }

    // With no file name queued the dialog counts as cancelled, yet the request is still recorded
    // and can be examined.
    void bmbDialog() {
        click("Button6");
        QCOMPARE(dialogs_.fileRequests.size(), 1);
        const FileDialogRequest& request = dialogs_.fileRequests.first();
        // The documented entry first, then every format a sheet may come in.
        const QStringList entries = request.filter.split(QStringLiteral(";;"));
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0], QStringLiteral("*.bmp"));
        // Splitting at blanks and brackets turns an entry such as "Name (*.bmp *.png)" into whole
        // words, so a pattern must match completely and not just as part of a longer one.
        for (const char* pattern : {"*.bmp", "*.png", "*.jpg", "*.gif"})
            QVERIFY2(entries[1]
                         .split(QRegularExpression(QStringLiteral("[ ()]")))
                         .contains(QLatin1String(pattern)),
                     pattern);
        QCOMPARE(request.presetName, QStringLiteral("icones.bmp"));
        QCOMPARE(request.defaultSuffix, QString());
        QVERIFY(dialogs_.messages.isEmpty());
    }

    void bmbFromASheet() {
        QImage sheet(96, 48, QImage::Format_RGB32);
        sheet.fill(qRgb(1, 2, 3));
        // Pixel 48 of the top row is the first pixel of the second 48 x 48 icon. Written icon by
        // icon it lands at byte 6,912; written straight across the sheet it would land at byte
        // 144.
        sheet.setPixel(48, 0, qRgb(200, 100, 50));
        QVERIFY(sheet.save(work(QStringLiteral("icones.bmp")), "BMP"));
        // The old output is longer than the new one (50,000 against 13,824 bytes), so the size
        // check below fails if the old tail is left in place.
        writeFile(work(QStringLiteral("icones.bmb")), QByteArray(50000, 'x'));
        dialogs_.fileNames.enqueue(work(QStringLiteral("icones.bmp")));
        click("Button6");
        QCOMPARE(dialogs_.informations(), QStringList{kDone});
        const QByteArray bmb = readFile(work(QStringLiteral("icones.bmb")));
        QCOMPARE(bmb.size(), 2 * 6912);
        QCOMPARE(bmb.mid(0, 3), QByteArray("\x01\x02\x03"));
        // 200, 100 and 50 in hexadecimal: red comes first, although a BMP file stores blue first.
        QCOMPARE(bmb.mid(6912, 3), QByteArray("\xC8\x64\x32"));
    }

    // Nothing is written for a refused or unreadable sheet, an old output stays as it
    // was, and each gets its own box.
    void bmbRefused_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QByteArray>("content"); // empty: a 100 x 48 bitmap
        QTest::addColumn<QString>("information");
        QTest::addColumn<QString>("error"); // a part of the error box's text
        QTest::newRow("sides not multiples of 48")
            << "wide.bmp" << QByteArray() << QString::fromUtf8("Imagem deve estar no padrão 48x48")
            << QString();
        QTest::newRow("not an image") << "notes.bmp" << QByteArray("hello") << QString()
                                      << QStringLiteral("/work/notes.bmp: ");
        QTest::newRow("its own output")
            << "sheet.bmb" << QByteArray() << QString()
            << QStringLiteral("/work/sheet.bmb: the output would replace its own input");
        QTest::newRow("missing file: silent")
            << "gone.bmp" << QByteArray() << QString() << QString();
        QTest::newRow("pixels cut short") << "cut.bmp" << cutBitmap() << QString()
                                          << QStringLiteral("/work/cut.bmp: the file ends");
        // The content "FIFO" is a marker for bmbRefused(), which creates a pipe instead of a file
        // with these bytes.
        QTest::newRow("a FIFO, not waited on")
            << "pipe.bmp" << QByteArray("FIFO") << QString()
            << QStringLiteral("/work/pipe.bmp: not a regular file");
    }
    void bmbRefused() {
        QFETCH(QString, chosen);
        QFETCH(QByteArray, content);
        QFETCH(QString, information);
        QFETCH(QString, error);
        const QString path = work(chosen);
        const bool fifo = content == "FIFO";
        if (fifo) {
            // Opening a pipe to read waits until somebody opens it to write. Nobody does here, so
            // a page that simply opened the path would hang the test.
            QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (!content.isEmpty()) {
            writeFile(path, content);
        } else if (!chosen.startsWith(u"gone")) {
            // A width of 100 is not a multiple of 48 (2 x 48 = 96). The format is named because
            // the suffix .bmb tells Qt nothing. "gone" matches no branch, so its file is never
            // made.
            QImage image(chosen.startsWith(u"wide") ? 100 : 48, 48, QImage::Format_RGB32);
            image.fill(Qt::red);
            QVERIFY(image.save(path, "BMP"));
        }
        // A null array means below that there is no such file. The pipe cannot be read without
        // waiting, so it gets an empty array that is not null and still counts as present.
        const QByteArray before = fifo ? QByteArray("") : readFile(path);
        // For sheet.bmb the output path is the input itself, so writing "old" there would destroy
        // the sheet under test.
        const bool oldOutput = chosen.endsWith(u".bmp");
        const QString output = work(QFileInfo(chosen).completeBaseName() + QStringLiteral(".bmb"));
        if (oldOutput)
            writeFile(output, "old");
        dialogs_.fileNames.enqueue(path);
        click("Button6");
        QCOMPARE(dialogs_.informations(),
                 information.isEmpty() ? QStringList() : QStringList{information});
        QCOMPARE(dialogs_.errors().size(), error.isEmpty() ? 0 : 1);
        if (!error.isEmpty())
            QVERIFY2(dialogs_.errors().first().contains(error),
                     qPrintable(dialogs_.errors().first()));
        if (!fifo)
            QCOMPARE(readFile(path), before);
        QStringList files;
        if (!before.isNull())
            files << chosen;
        if (oldOutput) {
            QCOMPARE(readFile(output), QByteArray("old"));
            files << QFileInfo(output).fileName();
        }
        files.sort();
        // QDir::System is needed for the pipe to be listed. Comparing the whole list also catches
        // a temporary file left behind by a refused run.
        QCOMPARE(QDir(work({})).entryList(QDir::Files | QDir::System), files);
    }

    // A write that fails part-way (a full disk) leaves the old BMB whole.
    void bmbWriteFailureKeepsTheOldFile() {
        QImage sheet(96, 48, QImage::Format_RGB32);
        sheet.fill(Qt::blue);
        QVERIFY(sheet.save(work(QStringLiteral("icones.bmp")), "BMP"));
        const QByteArray old(20000, 'x');
        writeFile(work(QStringLiteral("icones.bmb")), old);
        // Two icons need 13,824 bytes, so a limit of 5,000 breaks the write off in the middle. The
        // limit applies to a whole process, hence the child; the boxes' text is returned from it
        // as one string, and an unexpected success box would show up there too.
        const QString error = runInChild({.fileSizeLimit = 5000}, [&] {
            dialogs_.fileNames.enqueue(work(QStringLiteral("icones.bmp")));
            click("Button6");
            return (dialogs_.informations() + dialogs_.errors()).join(u'\n');
        });
        QCOMPARE(error, work(QStringLiteral("icones.bmb: File too large")));
        QCOMPARE(readFile(work(QStringLiteral("icones.bmb"))), old);
        QCOMPARE(QDir(work({})).entryList(QDir::Files), QStringList({"icones.bmb", "icones.bmp"}));
    }

    // In the window the page sits on "Fonts" and logs into the report page.
    void inTheWindow() {
        tab_.reset();
        ScriptedStarter starter;
        // The settings path lies in the temporary folder, so the user's own file is not touched.
        // The window is a local object and is gone before cleanup() looks for top-level widgets.
        TfrmMain window(dialogs_, starter, dir_->filePath(QStringLiteral("t.ini")), programFolder_);
        QWidget* page = child<QWidget>(&window, "TabSheet4");
        QCOMPARE(window.PageControl()->indexOf(page), 4);
        QVERIFY(page->isAncestorOf(child<QPushButton>(page, "btnFont")));
        QVERIFY(page->isAncestorOf(child<QPushButton>(page, "Button6")));
        chooseFont(9, QStringLiteral("5"));
        QTest::mouseClick(child<QPushButton>(page, "btnFont"), Qt::LeftButton);
        // At 9 points the mono font's cell cuts glyphs (accents above capitals among
        // them): the log names them in red after the files.
        ImageGlyphRaster raster;
        // The expected warnings are computed rather than listed. The check that there are some
        // keeps the test from passing without a single red line.
        const QStringList cuts = FontMapWarnings(BuildFontMap(raster, mono_, 9, {}));
        QVERIFY(!cuts.isEmpty());
        QStringList expected{
            QStringLiteral("Font map debug image written: ") + work(QStringLiteral("campo.bmp")),
            QStringLiteral("Font map header written: ") + program(QStringLiteral("fontmap5.h"))};
        // Runs parallel to expected, one colour for each line: two blue entries for the files,
        // then one red entry for each warning.
        QList<LogColor> colours{clBlue, clBlue};
        for (const QString& cut : cuts) {
            expected << QStringLiteral("DejaVu Sans Mono 9: ") + cut;
            colours << clRed;
        }
        QCOMPARE(window.memoLog()->lines(), expected);
        QCOMPARE(window.memoLog()->lineColours(), colours);
        window.FormDestroy();
    }
};

QTEST_MAIN(TestFontsTab)
#include "test_fontstab.moc"
