/*
 * Works the files page as a user would and checks what comes out: a table made from a BIN file,
 * and the hex2bin converter started for a HEX file. The page is built on recorders for dialogs,
 * started programs and the log, so a test queues a file name, clicks and then reads the files and
 * records. The recorders and the page are new for each test, while the folder with its files lasts
 * for the whole run. The converter's end is played by calling the watcher the page left with the
 * starter; one test runs the real program instead.
 */
#include "common/qtnumbertext.h"
#include "common/ui/radiogroup.h"
#include "support/children.h"
#include "support/recordinglog.h"
#include "support/scripteddialogs.h"
#include "support/scriptedstarter.h"
#include "support/testfiles.h"
#include "toolbox/core/bintable.h"
#include "toolbox/ui/bintablepanel.h"
#include "toolbox/ui/converthexpanel.h"
#include "toolbox/ui/filestab.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Lets TableFormat travel in a QVariant through the test's columns and QFETCH. The macro has to
// stand in the global namespace, so it is kept out of the unnamed one.
Q_DECLARE_METATYPE(TableFormat)

namespace {

void click(QWidget* parent, const char* name) {
    QTest::mouseClick(child<QPushButton>(parent, name), Qt::LeftButton);
}

} // namespace

class TestFilesTab : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    ScriptedDialogs dialogs_;
    ScriptedStarter starter_;
    RecordingLog log_;
    // Declared last, so it is destroyed before the recorders and the folder it was built with.
    std::unique_ptr<FilesTab> page_;

    QString path(const QString& name) const { return dir_.filePath(name); }

private slots:
    // The recorders are assigned new values, not rebuilt, while no page exists: cleanup has
    // destroyed the last one. The page can thus go on using the same objects the tests read.
    void init() {
        dialogs_ = ScriptedDialogs();
        starter_ = ScriptedStarter();
        log_ = RecordingLog();
        // The folder given as the toolbox's own does not exist at first, so nothing lies beside
        // the toolbox; converterBesideTheToolboxComesFirst creates it and puts a converter there.
        page_ = std::make_unique<FilesTab>(dialogs_, starter_, log_, path(QStringLiteral("tools")));
    }
    void cleanup() {
        // The busy cursor of a long step is gone before its outcome's box shows.
        QCOMPARE(dialogs_.messagesUnderBusyCursor(), 0);
        QVERIFY(!QApplication::overrideCursor());
        page_.reset();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void designValues() {
        QWidget* p = page_.get();
        QCOMPARE(child<QLabel>(p, "Panel9")->text(), QStringLiteral("Create a BIN File Table"));
        QCOMPARE(child<QLabel>(p, "Label1")->text(), QStringLiteral("Column Size"));
        QCOMPARE(child<QLabel>(p, "Label3")->text(),
                 QStringLiteral("Number Tabs Beginning of Line"));
        QCOMPARE(child<QLabel>(p, "Label2")->text(), QStringLiteral("Format"));
        QCOMPARE(child<QLineEdit>(p, "edtCol")->text(), QStringLiteral("8"));
        QCOMPARE(child<QLineEdit>(p, "edtTab")->text(), QStringLiteral("2"));
        const QList<std::pair<const char*, QString>> radios = {{"rgByte", "Byte"},
                                                               {"rgWord", "Word"},
                                                               {"rgDword", "DWord"},
                                                               {"rgVHDL", "HEX - VHDL"},
                                                               {"rgC", "HEX - C"}};
        for (const auto& [name, caption] : radios)
            QCOMPARE(child<QRadioButton>(p, name)->text(), caption);
        // Two buttons are checked at once because the widths and the formats are two separate
        // groups. largeFileShowsProgressAndCancels counts on these two as the starting choice.
        QVERIFY(child<QRadioButton>(p, "rgByte")->isChecked());
        QVERIFY(child<QRadioButton>(p, "rgVHDL")->isChecked());
        QCOMPARE(child<QPushButton>(p, "btnCreateTable")->text(), QStringLiteral("Create"));
        QCOMPARE(child<QPushButton>(p, "btnCreateTable")->focusPolicy(), Qt::NoFocus);
        QCOMPARE(child<QPushButton>(p, "btnCreateTable")->font().pixelSize(), 15);
        QVERIFY(child<QWidget>(p, "Panel1")->isAncestorOf(child<QWidget>(p, "btnCreateTable")));

        QCOMPARE(child<QLabel>(p, "Panel4")->text(), QStringLiteral("Convert Hex To Bin File"));
        QCOMPARE(child<QPushButton>(p, "btnConverter")->text(), QStringLiteral("Convert"));
        QCOMPARE(child<QPushButton>(p, "btnConverter")->focusPolicy(), Qt::NoFocus);
        QVERIFY(child<QWidget>(p, "Panel3")->isAncestorOf(child<QWidget>(p, "btnConverter")));

        // The accessors are the controls the settings file binds.
        BinTablePanel* t = page_->binTable();
        QCOMPARE(t->edtCol(), child<QLineEdit>(p, "edtCol"));
        QCOMPARE(t->edtTab(), child<QLineEdit>(p, "edtTab"));
        QCOMPARE(t->rgByte(), child<QRadioButton>(p, "rgByte"));
        QCOMPARE(t->rgWord(), child<QRadioButton>(p, "rgWord"));
        QCOMPARE(t->rgDword(), child<QRadioButton>(p, "rgDword"));
        QCOMPARE(t->rgVHDL(), child<QRadioButton>(p, "rgVHDL"));
        QCOMPARE(t->rgC(), child<QRadioButton>(p, "rgC"));
    }

    // Each group is one exclusive group that may also end with nothing checked.
    void radioGroups() {
        BinTablePanel* t = page_->binTable();
        SetRadioChecked(t->rgDword(), true);
        QVERIFY(!t->rgByte()->isChecked() && !t->rgWord()->isChecked() &&
                t->rgDword()->isChecked());
        SetRadioChecked(t->rgC(), true);
        QVERIFY(!t->rgVHDL()->isChecked());
        // Qt does not let setChecked(false) clear the checked button of an exclusive group, so the
        // test goes through SetRadioChecked, and the click below shows that the group still works
        // as one afterwards.
        SetRadioChecked(t->rgDword(), false);
        SetRadioChecked(t->rgC(), false);
        for (QRadioButton* b : {t->rgByte(), t->rgWord(), t->rgDword(), t->rgVHDL(), t->rgC()})
            QVERIFY(!b->isChecked());
        // Clicks near the left edge, on the button's mark: a radio button takes clicks on its mark
        // and caption, and the centre of a wide widget could lie beyond both.
        QTest::mouseClick(t->rgWord(), Qt::LeftButton, {}, QPoint(5, t->rgWord()->height() / 2));
        QVERIFY(t->rgWord()->isChecked() && !t->rgByte()->isChecked() &&
                !t->rgDword()->isChecked());
    }

    void theWorkedExampleFromTheButton() {
        writeFile(path(QStringLiteral("five.bin")), QByteArray("\x01\xA2\x03\x04\xFF", 5));
        BinTablePanel* t = page_->binTable();
        t->edtCol()->setText(QStringLiteral("4"));
        SetRadioChecked(t->rgC(), true);
        dialogs_.fileNames.enqueue(path(QStringLiteral("five.bin")));
        click(page_.get(), "btnCreateTable");
        // Four columns split the five bytes into rows of 4 and 1. An element is followed by a
        // comma and a blank, the last by a blank alone. With the tab box at its starting 2, the
        // elements stand behind two tabs and the opening and closing lines behind one. The table
        // goes to the input's name with .txt in place of .bin.
        QCOMPARE(readFile(path(QStringLiteral("five.txt"))),
                 QByteArray("\tconst unsigned char data[] = {\r\n\t\t0x01, 0xA2, 0x03, 0x04, \r\n"
                            "\t\t0xFF \r\n\t};\r\n"));
        QCOMPARE(dialogs_.fileRequests.size(), 1);
        const FileDialogRequest& request = dialogs_.fileRequests.first();
        QVERIFY(request.title.isEmpty() && request.filter.isEmpty() &&
                request.defaultSuffix.isEmpty());
        QVERIFY(dialogs_.messages.isEmpty());
    }

    // When the table is written the Report says where, and what it holds: a long run
    // ends with no other word. Bytes that fill no element are named.
    void reportTellsWhatWasWritten_data() {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QStringList>("report");
        QTest::newRow("bytes") << "byte"
                               << QStringList{"0000FF Table written: %1, 5 elements of 8 bits"};
        QTest::newRow("words") << "word"
                               << QStringList{"0000FF Table written: %1, 2 elements of 16 bits",
                                              "FF00FF 1 bytes at the end fill no element and "
                                              "are left out"};
    }
    // Five bytes make 5 elements of 8 bits, but 5 / 2 = 2 elements of 16 bits with 5 - 4 = 1 byte
    // over, which the second line reports. The rows carry %1 where the path of the table goes; it
    // is filled in before the comparison.
    void reportTellsWhatWasWritten() {
        QFETCH(QString, width);
        QFETCH(QStringList, report);
        writeFile(path(QStringLiteral("five.bin")), QByteArray("\x01\xA2\x03\x04\xFF", 5));
        BinTablePanel* t = page_->binTable();
        SetRadioChecked(width == "byte" ? t->rgByte() : t->rgWord(), true);
        dialogs_.fileNames.enqueue(path(QStringLiteral("five.bin")));
        click(page_.get(), "btnCreateTable");
        report[0] = report[0].arg(path(QStringLiteral("five.txt")));
        QCOMPARE(log_.rendered(), report);
        QVERIFY(!QApplication::overrideCursor());
    }

    // The controls map to the generator's options by the panel's rules.
    void optionsFromControls_data() {
        QTest::addColumn<QString>("checked"); // buttons left checked, by caption initial
        QTest::addColumn<QString>("col");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("width");
        QTest::addColumn<TableFormat>("format");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("tabs");
        QTest::newRow("byte C") << "byte c"
                                << "3"
                                << "1" << 1 << TableFormat::C << 3 << 1;
        QTest::newRow("word VHDL") << "word vhdl"
                                   << "5"
                                   << "2" << 2 << TableFormat::Vhdl << 5 << 2;
        // A leading $ reads as hexadecimal like 0x: "$10" is 16 columns and "0x3" is 3 tabs.
        QTest::newRow("dword C") << "dword c"
                                 << "$10"
                                 << "0x3" << 4 << TableFormat::C << 16 << 3;
        // With no width checked the page takes 4 bytes, and with no format checked, as in the next
        // row, C.
        QTest::newRow("no width: dword") << "vhdl"
                                         << "4"
                                         << "1" << 4 << TableFormat::Vhdl << 4 << 1;
        QTest::newRow("no format: C") << "word"
                                      << "4"
                                      << "1" << 2 << TableFormat::C << 4 << 1;
        // A text that is no number falls back to 8 columns and 0 tabs, and so does an empty one.
        // The 0 differs from the box's starting value of 2.
        QTest::newRow("texts not numbers") << "byte c"
                                           << "eight"
                                           << "two" << 1 << TableFormat::C << 8 << 0;
        QTest::newRow("empty texts") << "byte c"
                                     << ""
                                     << "" << 1 << TableFormat::C << 8 << 0;
        QTest::newRow("blanks before digits") << "byte c"
                                              << "  2"
                                              << " 1" << 1 << TableFormat::C << 2 << 1;
    }
    // Makes one table through the panel and one by calling CreateTable with the expected options,
    // then compares the two. The form of the table itself is checked in
    // theWorkedExampleFromTheButton.
    void optionsFromControls() {
        QFETCH(QString, checked);
        QFETCH(QString, col);
        QFETCH(QString, tab);
        QFETCH(int, width);
        QFETCH(TableFormat, format);
        QFETCH(int, columns);
        QFETCH(int, tabs);
        BinTablePanel* t = page_->binTable();
        const QList<std::pair<QString, QRadioButton*>> buttons = {{"byte", t->rgByte()},
                                                                  {"word", t->rgWord()},
                                                                  {"dword", t->rgDword()},
                                                                  {"vhdl", t->rgVHDL()},
                                                                  {"c", t->rgC()}};
        // The split compares whole words, so "dword" does not also check the word button. Buttons
        // not named are cleared, which the rows without a width or format need, since Byte and
        // VHDL are checked at the start.
        for (const auto& [word, button] : buttons)
            SetRadioChecked(button, checked.split(u' ').contains(word));
        t->edtCol()->setText(col);
        t->edtTab()->setText(tab);

        // Fifteen bytes divide by neither 2 nor 4: they make 7 words with 1 byte over or 3 dwords
        // with 3 over, so a wrong width would change the table.
        const QByteArray input =
            QByteArray("\x10\x32\x54\x76\x98\xBA\xDC\xFE\x01\x23\x45\x67\x89\xAB\xCD", 15);
        writeFile(path(QStringLiteral("panel.bin")), input);
        dialogs_.fileNames.enqueue(path(QStringLiteral("panel.bin")));
        t->btnCreateTableClick();
        const QByteArray fromPanel = readFile(path(QStringLiteral("panel.txt")));

        writeFile(path(QStringLiteral("direct.bin")), input);
        CreateTable(path(QStringLiteral("direct.bin")),
                    {ElementWidth(width), format, columns, tabs});
        QCOMPARE(fromPanel, readFile(path(QStringLiteral("direct.txt"))));
    }

    void cancelOrMissingFileDoesNothing_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancelled") << QString();
        QTest::newRow("no such file") << "absent.bin";
        QTest::newRow("a folder") << ".";
    }
    void cancelOrMissingFileDoesNothing() {
        QFETCH(QString, answer);
        const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
        // An empty answer stands for Cancel and has to stay empty; path() would turn it into the
        // folder. The third row gives that folder on purpose, through ".".
        const QString chosen = answer.isEmpty() ? answer : path(answer);
        // Each click takes one answer from the queue, so the name goes in again for the second
        // button. Both dialogs must have been asked, while the list of files in the folder stays
        // the same.
        dialogs_.fileNames.enqueue(chosen);
        click(page_.get(), "btnCreateTable");
        dialogs_.fileNames.enqueue(chosen);
        click(page_.get(), "btnConverter");
        QCOMPARE(dialogs_.fileRequests.size(), 2);
        QVERIFY(dialogs_.messages.isEmpty());
        QVERIFY(starter_.starts.isEmpty());
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), before);
    }

    // A table takes its input's name with .txt, so for notes.txt it would land on its own input.
    // The page has to show an error naming the file and leave its text as it was.
    void fileErrorShowsTheErrorBox() {
        writeFile(path(QStringLiteral("notes.txt")), "keep");
        dialogs_.fileNames.enqueue(path(QStringLiteral("notes.txt")));
        click(page_.get(), "btnCreateTable");
        QCOMPARE(dialogs_.errors().size(), 1);
        QVERIFY(dialogs_.errors().first().contains(path(QStringLiteral("notes.txt"))));
        QCOMPARE(readFile(path(QStringLiteral("notes.txt"))), QByteArray("keep"));
    }

    // A large file's table shows its progress by blocks of the file, and is the same
    // table; Cancel, even at the last block, keeps the old table and leaves nothing else.
    void largeFileShowsProgressAndCancels_data() {
        QTest::addColumn<int>("cancelAt"); // 0: never
        QTest::newRow("runs to its end") << 0;
        QTest::newRow("cancelled at the first block") << 1;
        QTest::newRow("cancelled at the last block") << 3;
    }
    // Three MiB make three progress updates, one after each MiB. A cancel at update n leaves the
    // first n in the record: cancelled at 3, all three were shown and the old table still stays.
    void largeFileShowsProgressAndCancels() {
        QFETCH(int, cancelAt);
        QByteArray input(3 << 20, '\0');
        // The values repeat after 7 * 256 = 1792 bytes, which does not divide 1 MiB, so the three
        // blocks differ and one written twice or out of order would show.
        for (qsizetype i = 0; i < input.size(); ++i)
            input[i] = char(i * 31 / 7);
        writeFile(path(QStringLiteral("big.bin")), input);
        writeFile(path(QStringLiteral("big.txt")), "old table");
        const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
        if (cancelAt != 0)
            dialogs_.cancelAtUpdate = cancelAt;
        dialogs_.fileNames.enqueue(path(QStringLiteral("big.bin")));
        click(page_.get(), "btnCreateTable");

        QVERIFY(dialogs_.messages.isEmpty());
        QCOMPARE(dialogs_.progresses.size(), 1);
        QCOMPARE(dialogs_.progresses[0].title, QStringLiteral("Create a BIN File Table"));
        QCOMPARE(dialogs_.progresses[0].label, QStringLiteral("Writing the table of big.bin"));
        const uint64_t mib = 1 << 20;
        const QList<std::pair<uint64_t, uint64_t>> all = {
            {mib, 3 * mib}, {2 * mib, 3 * mib}, {3 * mib, 3 * mib}};
        QCOMPARE(dialogs_.progresses[0].updates, cancelAt == 0 ? all : all.first(cancelAt));
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), before);
        if (cancelAt != 0) {
            QCOMPARE(readFile(path(QStringLiteral("big.txt"))), QByteArray("old table"));
            return;
        }
        writeFile(path(QStringLiteral("direct.bin")), input);
        BinTablePanel* t = page_->binTable();
        CreateTable(path(QStringLiteral("direct.bin")),
                    {ElementWidth::Byte, TableFormat::Vhdl, StrToIntDef(t->edtCol()->text(), 8),
                     StrToIntDef(t->edtTab()->text(), 0)});
        QCOMPARE(readFile(path(QStringLiteral("big.txt"))),
                 readFile(path(QStringLiteral("direct.txt"))));
    }

    // The HEX path reaches the converter as one argument, blanks, quotes and all.
    void convertStartsTheConverter_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "fw.hex";
        QTest::newRow("blanks") << "My Files a.hex";
        QTest::newRow("shell characters") << "a\"; $(touch x) `y`.hex";
    }
    void convertStartsTheConverter() {
        QFETCH(QString, name);
        const QString hex = path(name);
        // The shortest HEX file, a lone end record. Its bytes 00 00 00 01 FF add up to 0x100, so
        // the low byte is 0 as the checksum demands.
        writeFile(hex, ":00000001FF\r\n");
        dialogs_.fileNames.enqueue(hex);
        click(page_.get(), "btnConverter");
        QCOMPARE(starter_.starts.size(), 1);
        QVERIFY(starter_.starts.first().program.endsWith(QStringLiteral("hex2bin")));
        // A list with the path as its one element shows that no shell and no splitting at blanks
        // comes between: the name with a quote, $(...) and backticks arrives unchanged.
        QCOMPARE(starter_.starts.first().arguments, QStringList{hex});
        const FileDialogRequest& request = dialogs_.fileRequests.first();
        QCOMPARE(request.filter, QStringLiteral("hex (*.hex)"));
        QCOMPARE(request.defaultSuffix, QStringLiteral("hex"));
        QVERIFY(request.title.isEmpty());
        QVERIFY(dialogs_.messages.isEmpty());
    }

    void converterBesideTheToolboxComesFirst() {
        const QString tools = path(QStringLiteral("tools"));
        QVERIFY(QDir().mkpath(tools));
        const QString beside = tools + QStringLiteral("/hex2bin");
        writeFile(beside, "#!/bin/sh\n");
        QVERIFY(
            QFile::setPermissions(beside, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        writeFile(path(QStringLiteral("fw.hex")), ":00000001FF\r\n");
        dialogs_.fileNames.enqueue(path(QStringLiteral("fw.hex")));
        page_->convertHex()->btnConverterClick();
        // Removed before the checks, because a failed check returns at once and would leave this
        // converter in the shared folder for the tests that follow.
        QFile::remove(beside);
        QCOMPARE(starter_.starts.size(), 1);
        QCOMPARE(starter_.starts.first().program, beside);
    }

    // The window goes on while the converter runs. When it ends, its messages and the
    // file written go to the log ("@" stands for the program, "%" for the BIN file); a
    // failure also shows its message in the error box.
    void converterExitIsShown_data() {
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("crashed");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("errorOutput");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("logged");
        QTest::newRow("success") << true << false << 0 << QString() << QString()
                                 << QStringList{"0000FF BIN file written: %"};
        QTest::newRow("success with warnings")
            << true << false << 0
            << "hex2bin: fw.hex:2: warning: bytes 0x2-0x3 were already written\n"
               "hex2bin: fw.hex: warning: the image begins with 128 MiB of fill\n"
            << QString()
            << QStringList{"FF00FF hex2bin: fw.hex:2: warning: bytes 0x2-0x3 were already written",
                           "FF00FF hex2bin: fw.hex: warning: the image begins with 128 MiB of fill",
                           "0000FF BIN file written: %"};
        // The box gets the whole error output without its last line break. In the log the lines
        // are told apart: the one with "warning:" is marked as a warning, the other as an error,
        // and no BIN file is named.
        QTest::newRow("bad data after a warning")
            << true << false << 1
            << "hex2bin: fw.hex:1: warning: odd\nhex2bin: fw.hex:2: checksum error\n"
            << "hex2bin: fw.hex:1: warning: odd\nhex2bin: fw.hex:2: checksum error"
            << QStringList{"FF00FF hex2bin: fw.hex:1: warning: odd",
                           "FF0000 hex2bin: fw.hex:2: checksum error"};
        QTest::newRow("failure without a word")
            << true << false << 1 << QString() << "The converter \"@\" failed (exit code 1)."
            << QStringList{"FF0000 The converter \"@\" failed (exit code 1)."};
        // The exit code is 0 here, so the crash flag alone has to make this a failure.
        QTest::newRow("crash") << true << true << 0 << QString()
                               << "The converter \"@\" stopped unexpectedly."
                               << QStringList{"FF0000 The converter \"@\" stopped unexpectedly."};
        // The system's reason goes to the log alone; the box shows just the sentence with the
        // program's name.
        QTest::newRow("not started") << false << false << -1 << "No such file or directory"
                                     << "Cannot start the converter \"@\"."
                                     << QStringList{"FF0000 No such file or directory",
                                                    "FF0000 Cannot start the converter \"@\"."};
    }
    void converterExitIsShown() {
        QFETCH(bool, started);
        QFETCH(bool, crashed);
        QFETCH(int, exitCode);
        QFETCH(QString, errorOutput);
        QFETCH(QString, shown);
        QFETCH(QStringList, logged);
        // A leading dot is part of the name for hex2bin: ".fw.hex" becomes ".fw.bin".
        const QString hex = path(QStringLiteral(".fw.hex"));
        writeFile(hex, ":00000001FF\r\n");
        dialogs_.fileNames.enqueue(hex);
        click(page_.get(), "btnConverter");
        QCOMPARE(starter_.watchers.size(), 1);
        QVERIFY(dialogs_.messages.isEmpty());
        QVERIFY(log_.lines.isEmpty());
        // Plays the converter's end by hand. Until this call there must be no message and no log
        // line, which the two checks before it make sure of; after it the outcome is there without
        // waiting.
        starter_.watchers.first()({started, crashed, exitCode, errorOutput});
        const QString program = starter_.starts.first().program;
        QCOMPARE(dialogs_.errors(),
                 shown.isEmpty() ? QStringList() : QStringList{shown.replace("@", program)});
        logged.replaceInStrings("@", program);
        logged.replaceInStrings("%", path(QStringLiteral(".fw.bin")));
        QCOMPARE(log_.rendered(), logged);
    }

    // The real converter on a bad file, watched by the real starter.
    void convertShowsTheConvertersError() {
        QtProgramStarter starter;
        FilesTab page(dialogs_, starter, log_, QStringLiteral(TARVIK_BIN_DIR));
        const QString hex = path(QStringLiteral("bad fw.hex"));
        writeFile(hex, ":0400000001020304F2\r\n:00000001FE\r\n");
        dialogs_.fileNames.enqueue(hex);
        click(&page, "btnConverter");
        // The real process ends later, so the event loop has to run until its error arrives, for
        // at most 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(dialogs_.errors().size(), 1, 20000);
        QCOMPARE(dialogs_.errors().first(), "hex2bin: " + hex + ":2: checksum error");
        QCOMPARE(log_.rendered(), QStringList{"FF0000 hex2bin: " + hex + ":2: checksum error"});
        QVERIFY(!QFile::exists(path(QStringLiteral("bad fw.bin"))));
    }

    void converterThatCannotStartIsReported() {
        // Makes the scripted starter answer that the start failed. The page has to report it at
        // once, within btnConverterClick, without a watcher being called.
        starter_.result = false;
        writeFile(path(QStringLiteral("fw.hex")), ":00000001FF\r\n");
        dialogs_.fileNames.enqueue(path(QStringLiteral("fw.hex")));
        page_->convertHex()->btnConverterClick();
        QCOMPARE(dialogs_.errors().size(), 1);
        QVERIFY(dialogs_.errors().first().contains(QStringLiteral("hex2bin")));
    }

    // Inside the page of the fixed-size window: nothing overlaps, no caption is cut, and
    // the window's Exit button (over the bottom right corner) covers nothing.
    void layoutFitsThePage() {
        page_->resize(911, 762);
        page_->show();
        QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
        // This is the bottom right corner of the 911 x 762 page: 820 + 91 = 911 and 680 + 82 =
        // 762. The numbers have to follow the window when its size or the button changes.
        const QRect exitButton(820, 680, 91, 82);
        const QList<QWidget*> parts = {page_->binTable(), page_->convertHex(),
                                       page_->bitCalculatorSlot(), page_->temperatureSlot()};
        for (qsizetype i = 0; i < parts.size(); ++i) {
            QVERIFY(page_->rect().contains(parts[i]->geometry()));
            QVERIFY(!parts[i]->geometry().intersects(exitButton));
            for (qsizetype j = i + 1; j < parts.size(); ++j)
                QVERIFY(!parts[i]->geometry().intersects(parts[j]->geometry()));
        }
        QCOMPARE(page_->bitCalculatorSlot()->size(), QSize(738, 299));
        QCOMPARE(page_->temperatureSlot()->size(), QSize(364, 114));
        // A label or button smaller than its size hint would cut its caption. The message gives
        // the name with the real size before and the needed size after the < sign.
        for (QWidget* w : page_->findChildren<QWidget*>()) {
            if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w))
                QVERIFY2(w->width() >= w->sizeHint().width() &&
                             w->height() >= w->sizeHint().height(),
                         qPrintable(QStringLiteral("%1 %2x%3 < %4x%5")
                                        .arg(w->objectName())
                                        .arg(w->width())
                                        .arg(w->height())
                                        .arg(w->sizeHint().width())
                                        .arg(w->sizeHint().height())));
        }
    }
};

QTEST_MAIN(TestFilesTab)
#include "test_filestab.moc"
