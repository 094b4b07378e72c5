/*
 * Drives the cursor editing page through real mouse, key and button events and checks the 64x64
 * pixel image, the signals of the grid and the colours it draws. Each test starts from a fresh
 * temporary folder and a cleared page built by init(), while file dialogs are answered from a
 * queue in dialogs_ that must be filled before the button is clicked. Expected images are mostly
 * built from cleared() plus a few painted cells and compared as a whole, so a stray change
 * anywhere in the image fails the test. Colours are read back from a rendering of the grid.
 */
#include "support/childprocess.h"
#include "support/children.h"
#include "support/scripteddialogs.h"
#include "support/scriptedstarter.h"
#include "support/testfiles.h"
#include "toolbox/core/cursorimage.h"
#include "toolbox/ui/cursorgrid.h"
#include "toolbox/ui/cursortab.h"
#include "toolbox/ui/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

// The data columns of Qt Test hold their values in QVariant, so the enum has to be known as a
// metatype before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(CursorPattern)

namespace {

// fromRgb(QRgb) ignores the alpha byte and yields an opaque colour, so a plain literal such as
// 0xC0C0C0 can be compared with a grabbed pixel.
QColor rgb(QRgb value) {
    return QColor::fromRgb(value);
}

// A cell is 10 pixels wide and high, so cell (5, 7) has its centre at pixel (55, 75). The same
// point serves for clicking and for reading a colour, away from the edges of the cell.
QPoint centre(QPoint cell) {
    return cell * 10 + QPoint(5, 5);
}

// The starting point of the expected images. It matches the page only because init() clears the
// page as well.
CursorPixels cleared() {
    CursorPixels pixels;
    ClearCursor(pixels);
    return pixels;
}

// The cells a spy saw selected, in order.
QList<QPoint> selectedCells(const QSignalSpy& spy) {
    // Repeats are kept, since the drag tests depend on both the order and the number of
    // selections.
    QList<QPoint> cells;
    for (const QList<QVariant>& call : spy)
        cells << QPoint(call[0].toInt(), call[1].toInt());
    return cells;
}

} // namespace

// The page works with dialogs_ by reference, so dialogs_ is declared before tab_ and outlives it
// when the members are destroyed in reverse order.
class TestCursorTab : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<CursorTab> tab_;

    QString path(const char* name) const { return dir_->filePath(QLatin1String(name)); }
    // Looked up at each call instead of being stored, because init() builds a new page for each
    // test and a stored pointer would dangle.
    CursorGrid* grid() const { return child<CursorGrid>(tab_.get(), "stg_Cursor"); }
    void click(const char* name) {
        QTest::mouseClick(child<QPushButton>(tab_.get(), name), Qt::LeftButton);
    }
    // The index in this list doubles as the pixel value, 0 to 3, that the item paints.
    // designValues() pins the order of the captions that this relies on.
    QList<QRadioButton*> colourItems() const {
        return child<QGroupBox>(tab_.get(), "rad_CurColor")->findChildren<QRadioButton*>();
    }
    // The click lands near the left end, at half height, because a radio button reacts only within
    // its indicator and caption; the middle of a wide button may lie beyond both. A failed QVERIFY
    // here leaves this helper but not the test that called it, which runs on and is still reported
    // as failed.
    void chooseColour(int item) {
        QRadioButton* radio = colourItems().at(item);
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
        QVERIFY(radio->isChecked());
    }
    QColor colourOf(QPoint cell) const { return grid()->grab().toImage().pixelColor(centre(cell)); }
    // Writes a file of one 4-byte element in the byte order of the machine and loads it through
    // the button. The answer is queued first because the click opens the dialog. The rest of the
    // image is expected to stay as it was: hotSpotColours() still finds a cleared cell at (31, 31)
    // afterwards.
    void loadPixelZero(int32_t value) {
        writeFile(path("one.bin"), QByteArray(reinterpret_cast<const char*>(&value), 4));
        dialogs_.fileNames.enqueue(path("one.bin"));
        click("btn_CurLoadBin");
    }

private slots:
    // Runs before each test function and each data row. Assigning to dialogs_ drops the requests,
    // answers and messages of the previous row but keeps the object in place.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        dialogs_ = ScriptedDialogs();
        tab_ = std::make_unique<CursorTab>(dialogs_);
        tab_->btn_CurClearClick();
    }
    // The page has no parent and so counts as a top-level widget itself; it has to go before the
    // check for widgets left behind. An error box fails the test unless the load failure test is
    // running. The failed saves need no exception, as their errors arise in a child process.
    void cleanup() {
        tab_.reset();
        QVERIFY(dialogs_.errors().isEmpty() ||
                QTest::currentTestFunction() == QByteArray("loadFailureKeepsTheImage"));
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void designValues() {
        QWidget* t = tab_.get();
        QCOMPARE(child<QLabel>(t, "CursorHeading")->text(),
                 QStringLiteral("Create a Image Cursor 64x64"));
        // 64 cells of 10 pixels each make 640, the scale that centre() relies on.
        QCOMPARE(grid()->size(), QSize(640, 640));
        QCOMPARE(child<QGroupBox>(t, "rad_CurColor")->title(), QStringLiteral("  Pixel Color "));
        QStringList items;
        for (QRadioButton* item : colourItems())
            items << item->text();
        // The order matters beyond the look of the page, since chooseColour() and the expected
        // images use the position of an item as its pixel value.
        QCOMPARE(items, QStringList({"Color for Palette 0", "Color for Palette 1", "Transparent",
                                     "Transparent Inverted"}));
        QVERIFY(colourItems().first()->isChecked());
        const QList<std::pair<const char*, QString>> buttons = {{"btn_CurCreate", "Create File ,H"},
                                                                {"btn_CurSaveBin", "Save BIN"},
                                                                {"btn_CurLoadBin", "Load BIN"},
                                                                {"btn_CurClear", "Clean"},
                                                                {"btn_CurShape1", "+"},
                                                                {"btn_CurShape2", "X"},
                                                                {"btn_CurShape3", "#"}};
        for (const auto& [name, caption] : buttons)
            QCOMPARE(child<QPushButton>(t, name)->text(), caption);
        // The range 0 to 63 covers exactly the columns and rows of the image, and 31 is where the
        // colour tests expect the hot spot at first.
        for (const char* name : {"spi_CurXPoint", "spi_CurYPoint"}) {
            QSpinBox* spin = child<QSpinBox>(t, name);
            QCOMPARE(spin->minimum(), 0);
            QCOMPARE(spin->maximum(), 63);
            QCOMPARE(spin->value(), 31);
        }
        QStringList labels;
        for (QLabel* label : t->findChildren<QLabel*>())
            labels << label->text();
        QVERIFY(labels.contains(QStringLiteral("Point X Cursor")));
        QVERIFY(labels.contains(QStringLiteral("Point Y Cursor")));
    }

    // A press paints the cell with the chosen item, in that item's colour.
    void pressPaints_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("palette 0") << 0 << rgb(0x000000);
        QTest::newRow("palette 1") << 1 << rgb(0xFFFFFF);
        QTest::newRow("transparent") << 2 << rgb(0xC0C0C0);
        QTest::newRow("transparent inverted") << 3 << rgb(0x008000);
    }
    void pressPaints() {
        QFETCH(int, item);
        QFETCH(QColor, colour);
        chooseColour(item);
        // A point off the centre: 57 / 10 gives column 5 and 73 / 10 gives row 7, so rounding to
        // the nearest cell instead would hit column 6 and fail.
        QTest::mouseClick(grid(), Qt::LeftButton, {}, QPoint(57, 73));
        CursorPixels expected = cleared();
        SetCursorPixel(expected, 5, 7, item);
        QVERIFY(tab_->cursorPixels() == expected);
        QCOMPARE(colourOf(QPoint(5, 7)), colour);
    }

    // A drag selects every cell the pointer enters, once per entry, however far apart
    // the reported positions are; positions outside the grid select nothing.
    void drag_data() {
        QTest::addColumn<QList<QPoint>>("positions"); // the press, then moves
        QTest::addColumn<QList<QPoint>>("cells");
        // Pixels (5, 105) to (635, 105) run from column 0 to column 63 in row 10, so a single
        // reported move has to fill in the 62 cells between the two ends.
        QList<QPoint> row10;
        for (int x = 0; x < 64; ++x)
            row10 << QPoint(x, 10);
        QTest::newRow("across the grid in one move")
            << QList<QPoint>{{5, 105}, {635, 105}} << row10;
        QTest::newRow("within one cell")
            << QList<QPoint>{{1, 1}, {6, 6}, {9, 9}} << QList<QPoint>{{0, 0}};
        QTest::newRow("back into a cell")
            << QList<QPoint>{{5, 5}, {15, 5}, {5, 5}} << QList<QPoint>{{0, 0}, {1, 0}, {0, 0}};
        // The straight line from (5, 5) to (38, 25) reaches x = 10 at y = 8.0, y = 10 at x =
        // 13.25, x = 20 at y = 14.1, y = 20 at x = 29.75 and x = 30 at y = 20.2. Each crossing
        // enters one new cell, which gives the five steps after the press, none of them diagonal.
        QTest::newRow("slanted jump")
            << QList<QPoint>{{5, 5}, {38, 25}}
            << QList<QPoint>{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}};
        // Column 0 appears twice: once for the press and once more when the line from x = -50 to x
        // = 25 comes back into the grid. Columns 1 and 2 follow on the same move.
        QTest::newRow("out and back in") << QList<QPoint>{{5, 315}, {-50, 315}, {25, 315}}
                                         << QList<QPoint>{{0, 31}, {0, 31}, {1, 31}, {2, 31}};
        // The pointer ends at x = 700, outside, yet it crosses column 63 on the way and that cell
        // must still be selected.
        QTest::newRow("beyond the last column")
            << QList<QPoint>{{625, 5}, {700, 5}} << QList<QPoint>{{62, 0}, {63, 0}};
    }
    void drag() {
        QFETCH(QList<QPoint>, positions);
        QFETCH(QList<QPoint>, cells);
        chooseColour(3);
        // The spy has to exist before the press, because the press already selects the first cell.
        QSignalSpy spy(grid(), &CursorGrid::cellSelected);
        QTest::mousePress(grid(), Qt::LeftButton, {}, positions.first());
        for (qsizetype i = 1; i < positions.size(); ++i)
            QTest::mouseMove(grid(), positions[i]);
        QTest::mouseRelease(grid(), Qt::LeftButton, {}, positions.last());
        QCOMPARE(selectedCells(spy), cells);
        CursorPixels expected = cleared();
        // A cell that was entered twice is set twice to the same value, so repeats in the list do
        // no harm here.
        for (QPoint cell : cells)
            SetCursorPixel(expected, cell.x(), cell.y(), 3);
        QVERIFY(tab_->cursorPixels() == expected);

        // After the release, moving paints nothing.
        QTest::mouseMove(grid(), QPoint(300, 300));
        QCOMPARE(spy.size(), cells.size());
    }

    // Arrow keys move the current cell and paint it; at an edge they do nothing.
    void arrowKeys() {
        QSignalSpy spy(grid(), &CursorGrid::cellSelected);
        QTest::mouseClick(grid(), Qt::LeftButton, {}, centre(QPoint(62, 0)));
        // From (62, 0) the first Right reaches (63, 0), then the second Right and the Up meet
        // edges and select nothing. Down, Left and Left give (63, 1), (62, 1) and (61, 1). Six
        // keys thus add four cells to the one clicked.
        for (Qt::Key key :
             {Qt::Key_Right, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Left})
            QTest::keyClick(grid(), key);
        const QList<QPoint> cells = {{62, 0}, {63, 0}, {63, 1}, {62, 1}, {61, 1}};
        QCOMPARE(selectedCells(spy), cells);
        // No colour was chosen in this test, so the first item, value 0, paints.
        for (QPoint cell : cells)
            QCOMPARE(tab_->cursorPixels().at(cell.x(), cell.y()), 0);
    }

    // The second press of a double click paints nothing, and moving with it held neither.
    void doubleClickPaintsOnce() {
        QSignalSpy spy(grid(), &CursorGrid::cellSelected);
        const QPoint at = centre(QPoint(3, 3));
        QTest::mousePress(grid(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid(), Qt::LeftButton, {}, at);
        // Qt delivers the second press as a double-click event, and the default handler in QWidget
        // passes that on as an ordinary press. Without handling of its own the grid would paint
        // (3, 3) twice, and the move would then drag into (4, 3).
        QTest::mouseDClick(grid(), Qt::LeftButton, {}, at);
        QTest::mouseMove(grid(), centre(QPoint(4, 3)));
        QTest::mouseRelease(grid(), Qt::LeftButton, {}, centre(QPoint(4, 3)));
        QCOMPARE(selectedCells(spy), QList<QPoint>{QPoint(3, 3)});
    }

    void patterns_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<CursorPattern>("pattern");
        QTest::newRow("+") << "btn_CurShape1" << CursorPattern::Cross;
        QTest::newRow("X") << "btn_CurShape2" << CursorPattern::Diagonals;
        QTest::newRow("#") << "btn_CurShape3" << CursorPattern::Hash;
    }
    // A pattern writes the chosen item over what is there and leaves the rest.
    void patterns() {
        QFETCH(QString, button);
        QFETCH(CursorPattern, pattern);
        chooseColour(1);
        // This cell gets value 1 first, so the result shows whether the pattern, stamped with 3,
        // leaves cells outside its shape alone.
        QTest::mouseClick(grid(), Qt::LeftButton, {}, centre(QPoint(0, 1)));
        chooseColour(3);
        click(qPrintable(button));
        CursorPixels expected = cleared();
        SetCursorPixel(expected, 0, 1, 1);
        // The expected image is stamped by the same core function, so what is checked is that the
        // button passes on the right pattern and the chosen item.
        StampCursorPattern(expected, pattern, 3);
        QVERIFY(tab_->cursorPixels() == expected);
    }

    void diagonalsOnAClearedImage() {
        click("btn_CurShape2");
        const auto& elements = tab_->cursorPixels().elements;
        // Each diagonal has 64 cells. They share none, because x = 63 - x has no whole solution,
        // so the count is 64 + 64 = 128.
        QCOMPARE(std::count(elements.begin(), elements.end(), 0), 128);
        // Cell (31, 31) lies on a diagonal and is also the hot spot, so value 0 shows there in red
        // instead of black. Cell (1, 0) below lies on neither diagonal and keeps the cleared
        // colour.
        QCOMPARE(colourOf(QPoint(31, 31)), rgb(0xFF0000));
        QCOMPARE(colourOf(QPoint(0, 0)), rgb(0x000000));
        QCOMPARE(colourOf(QPoint(1, 0)), rgb(0xC0C0C0));
    }

    // Any value but 0 to 2 shows as 3; the hot spot has colours of its own and moving
    // it repaints the cell it leaves.
    void hotSpotColours_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QColor>("cell");
        QTest::addColumn<QColor>("hotSpot");
        QTest::newRow("0") << 0 << rgb(0x000000) << rgb(0xFF0000);
        QTest::newRow("1") << 1 << rgb(0xFFFFFF) << rgb(0xFFFF00);
        QTest::newRow("2") << 2 << rgb(0xC0C0C0) << rgb(0x808080);
        QTest::newRow("3") << 3 << rgb(0x008000) << rgb(0x00FFFF);
        QTest::newRow("7") << 7 << rgb(0x008000) << rgb(0x00FFFF);
        QTest::newRow("-1") << -1 << rgb(0x008000) << rgb(0x00FFFF);
    }
    void hotSpotColours() {
        QFETCH(int, value);
        QFETCH(QColor, cell);
        QFETCH(QColor, hotSpot);
        loadPixelZero(value);
        // The image keeps the loaded number as it is, even 7 or -1; only the drawing treats it
        // like 3.
        QCOMPARE(tab_->cursorPixels().at(0, 0), value);
        QCOMPARE(colourOf(QPoint(0, 0)), cell);
        QCOMPARE(colourOf(QPoint(31, 31)), rgb(0x808080));
        // Setting X first moves the hot spot from (31, 31) to (0, 31), and setting Y then moves it
        // to (0, 0). Both cells it left must show the plain cleared colour again, which the last
        // two checks confirm.
        child<QSpinBox>(tab_.get(), "spi_CurXPoint")->setValue(0);
        child<QSpinBox>(tab_.get(), "spi_CurYPoint")->setValue(0);
        QCOMPARE(colourOf(QPoint(0, 0)), hotSpot);
        QCOMPARE(colourOf(QPoint(31, 31)), rgb(0xC0C0C0));
        QCOMPARE(colourOf(QPoint(0, 31)), rgb(0xC0C0C0));
    }

    // Each dialog asks with its filter and default suffix and no preset name; a cancel
    // changes and writes nothing.
    void dialogs_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("export") << "btn_CurCreate"
                                << "*.h (*.h)"
                                << "header";
        QTest::newRow("save") << "btn_CurSaveBin"
                              << "*.bin (*.bin)"
                              << "bin";
        QTest::newRow("load") << "btn_CurLoadBin"
                              << "*.bin (*.bin)"
                              << "bin";
    }
    void dialogs() {
        QFETCH(QString, button);
        QFETCH(QString, filter);
        QFETCH(QString, suffix);
        // A painted cell makes the image differ from a cleared one, so a cancel that reset the
        // page would be noticed. No file name is queued, which the scripted dialog treats as a
        // cancel.
        QTest::mouseClick(grid(), Qt::LeftButton, {}, centre(QPoint(9, 9)));
        const CursorPixels before = tab_->cursorPixels();
        click(qPrintable(button));
        QCOMPARE(dialogs_.fileRequests.size(), 1);
        const FileDialogRequest& request = dialogs_.fileRequests.first();
        QCOMPARE(request.filter, filter);
        QCOMPARE(request.defaultSuffix, suffix);
        QVERIFY(request.presetName.isEmpty());
        QVERIFY(tab_->cursorPixels() == before);
        QVERIFY(QDir(dir_->path()).isEmpty());
        QVERIFY(dialogs_.messages.isEmpty());
    }

    // What is painted goes into the header and through a binary file and back.
    void filesThroughTheButtons() {
        QTest::mouseClick(grid(), Qt::LeftButton, {}, centre(QPoint(0, 0)));
        dialogs_.fileNames.enqueue(path("cursor.header"));
        click("btn_CurCreate");
        // The lines end in CR LF, so splitting at LF leaves a CR at the end of each. value(1)
        // yields an empty array if the line is missing, so the comparison fails instead of the
        // test aborting.
        const QByteArrayList lines = readFile(path("cursor.header")).split('\n');
        // Four pixels share a byte, the first in the top two bits. Pixel 0 was painted with 0 and
        // its neighbours hold the cleared value 2, giving 00 10 10 10 = 0x2A; four cleared pixels
        // give 10 10 10 10 = 0xAA. Sixteen bytes make up the 64 pixels of the row.
        QCOMPARE(lines.value(1), "0x2A," + QByteArray("0xAA,").repeated(15) + "\r");

        const CursorPixels painted = tab_->cursorPixels();
        dialogs_.fileNames.enqueue(path("cursor.bin"));
        click("btn_CurSaveBin");
        // Clearing in between makes sure that the image compared at the end came from the file and
        // was not simply still there.
        click("btn_CurClear");
        QVERIFY(tab_->cursorPixels() == cleared());
        dialogs_.fileNames.enqueue(path("cursor.bin"));
        click("btn_CurLoadBin");
        QVERIFY(tab_->cursorPixels() == painted);
        QCOMPARE(colourOf(QPoint(0, 0)), rgb(0x000000));
    }

    // A FIFO is refused at once, never waited on.
    void loadFailureKeepsTheImage_data() {
        QTest::addColumn<bool>("fifo");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << false << "No such file";
        QTest::newRow("FIFO") << true << "not a regular file";
    }
    void loadFailureKeepsTheImage() {
        QFETCH(bool, fifo);
        QFETCH(QString, reason);
        // Opening a FIFO for reading normally blocks until a writer appears, and there is none
        // here, so a page that just opened the file would hang the test.
        if (fifo)
            QVERIFY(mkfifo(QFile::encodeName(path("pipe.bin")).constData(), 0600) == 0);
        QTest::mouseClick(grid(), Qt::LeftButton, {}, centre(QPoint(2, 2)));
        const CursorPixels before = tab_->cursorPixels();
        dialogs_.fileNames.enqueue(path(fifo ? "pipe.bin" : "missing.bin"));
        click("btn_CurLoadBin");
        QCOMPARE(dialogs_.errors().size(), 1);
        QVERIFY2(dialogs_.errors().first().contains(reason), qPrintable(dialogs_.errors().first()));
        QVERIFY(tab_->cursorPixels() == before);
    }

    // A write that fails past the first bytes (a full disk) is reported with the
    // system's reason and leaves the old file whole, for an output that fits a buffer
    // and for one that does not.
    void failedSaveKeepsTheOldFile_data() {
        // The old files are larger than the 1000 bytes the child may write, so a file that had
        // been truncated or partly overwritten could not match the old contents.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("oldSize");
        QTest::newRow("Create File ,H") << "btn_CurCreate" << 6000;
        QTest::newRow("Save BIN") << "btn_CurSaveBin" << 20000;
    }
    void failedSaveKeepsTheOldFile() {
        QFETCH(QString, button);
        QFETCH(int, oldSize);
        const QByteArray old(oldSize, 'o');
        writeFile(path("cursor.out"), old);
        // The size limit applies to a whole process, so the save runs in a child and the limit
        // never touches the test itself. The queue is filled inside the child too, and the error
        // texts come back as the result.
        const QString error = runInChild({.fileSizeLimit = 1000}, [&] {
            dialogs_.fileNames.enqueue(path("cursor.out"));
            click(qPrintable(button));
            return dialogs_.errors().join(u'\n');
        });
        QCOMPARE(error, path("cursor.out") + QStringLiteral(": File too large"));
        QCOMPARE(readFile(path("cursor.out")), old);
        // No other file may remain, so a save that first writes to a temporary file has to remove
        // it when the write fails.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"cursor.out"});
    }

    // The window clears the image as it starts, and shows the page as its fourth.
    void windowStartsCleared() {
        ScriptedStarter starter;
        TfrmMain window(dialogs_, starter, path("tarviktools.ini"), dir_->path());
        QVERIFY(window.cursorTab()->cursorPixels() == cleared());
        QVERIFY(window.PageControl()->widget(3)->isAncestorOf(window.cursorTab()));

        // A picture of the page with a few patterns stamped, for the documentation.
        const QString shots = qEnvironmentVariable("TARVIK_SCREENSHOTS");
        if (!shots.isEmpty()) {
            window.PageControl()->setCurrentIndex(3);
            CursorTab* tab = window.cursorTab();
            // The order shows in the picture: later patterns are stamped over earlier ones, so the
            // X in colour 0 ends on top.
            for (const auto& [item, button] :
                 {std::pair{3, "btn_CurShape3"}, {1, "btn_CurShape1"}, {0, "btn_CurShape2"}}) {
                child<QGroupBox>(tab, "rad_CurColor")->findChildren<QRadioButton*>()[item]->click();
                child<QPushButton>(tab, button)->click();
            }
            QVERIFY(window.grab().save(QDir(shots).filePath(QStringLiteral("cursors.png"))));
        }
        window.close();
    }
};

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestCursorTab)
#include "test_cursortab.moc"
