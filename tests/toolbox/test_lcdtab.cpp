/*
 * Drives an LcdTab page through simulated mouse and keyboard input and checks what it shows as
 * text, dots and rendered pixels. A fresh page and a fresh dialog recorder are made before each
 * test, and small helpers find the page's widgets by name, so no test depends on another. Tests
 * press grid cells, switch slots, bases or names, then compare the array line and the bank text
 * with literal strings. A shared check compares the dots in the model, the grid, the preview and
 * the slot strip cell by cell. Read tests paste text into the page and expect either the dots and
 * names back, or an error message with nothing changed.
 */
#include "support/children.h"
#include "support/scripteddialogs.h"
#include "toolbox/ui/lcdbankstrip.h"
#include "toolbox/ui/lcdgrid.h"
#include "toolbox/ui/lcdtab.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

namespace {

using Points = QList<QPoint>;

// QImage::pixel() returns the alpha byte too, so both colours carry 0xFF in front; without it the
// comparisons in verifyShows would fail on opaque pixels.
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kWhite = 0xFFFFFFFF;

// The lit dots of {B00000,B01010,B11111,B11111,B01110,B00100,B00000,B00000}.
const Points kHeart = {{1, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {0, 3},
                       {1, 3}, {2, 3}, {3, 3}, {4, 3}, {1, 4}, {2, 4}, {3, 4}, {2, 5}};

// Builds the line of an empty character: zeros("x", "0x00") gives "u8 x[8] = {" followed by eight
// 0x00 values joined with ", ". The zero must be spelled in the base the page is set to, since the
// result is compared as plain text.
QString zeros(const QString& name, const QString& zero) {
    return "u8 " + name + "[8] = {" + QStringList(8, zero).join(QStringLiteral(", ")) + "};";
}

} // namespace

class TestLcdTab : public QObject {
    Q_OBJECT
    ScriptedDialogs dialogs_;
    // Declared after dialogs_, which is passed to its constructor, so that on destruction the page
    // goes before the object it reports to.
    std::unique_ptr<LcdTab> tab_;

    // Looked up anew on every call, like the other widget helpers, because init() replaces the
    // page and a stored pointer would dangle.
    LcdGrid* grid() const { return child<LcdGrid>(tab_.get(), "gridCoord1"); }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(tab_.get(), name); }
    QString arrayText() const { return edit("edtArray")->text(); }
    // The point is in the grid's own coordinates. It serves both as a click position and as a
    // pixel position in the grabbed image, which agree only at a device pixel ratio of 1.
    QPoint centreOf(QPoint cell) const { return grid()->cellRect(cell.x(), cell.y()).center(); }
    void press(QPoint cell) { QTest::mouseClick(grid(), Qt::LeftButton, {}, centreOf(cell)); }
    // On the left edge: a radio button takes clicks only on its mark and caption.
    void click(const char* name) {
        QAbstractButton* button = child<QAbstractButton>(tab_.get(), name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    LcdBankStrip* strip() const { return child<LcdBankStrip>(tab_.get(), "lcdBank"); }
    QPlainTextEdit* bankBox() const { return child<QPlainTextEdit>(tab_.get(), "memLcdBank"); }
    // split() keeps empty parts, so a stray blank line or a final newline in the box would show up
    // as an extra entry and fail the comparisons.
    QStringList bankLines() const { return bankBox()->toPlainText().split(u'\n'); }
    void pickSlot(int slot) {
        QTest::mouseClick(strip(), Qt::LeftButton, {}, strip()->slotRect(slot).center());
    }
    // Presses toggle, so cells that are already lit in the selected slot go dark and its other
    // dots stay. The name, in contrast, is replaced as a whole; setText() emits textChanged but
    // not textEdited.
    void draw(const Points& cells, const QString& name) {
        for (const QPoint& p : cells)
            press(p);
        edit("edtCharName")->setText(name);
    }

    // The dots, the grid's cells, the preview and the slot in the strip all show exactly
    // the lit cells.
    void verifyShows(const Points& lit, int slot = 0) {
        // The slot passed in has to be the selected one, because the grid and the preview are
        // compared with the same lit cells as that slot's box. A failed check returns from this
        // helper only: the test is marked as failed, but its caller carries on.
        const QImage cells = grid()->grab().toImage();
        const QImage preview = child<QLabel>(tab_.get(), "Image")->grab().toImage();
        const QImage bank = strip()->grab().toImage();
        const QRect slotBox = strip()->slotRect(slot);
        for (int x = 0; x < LcdCells::kColumns; ++x) {
            for (int y = 0; y < LcdCells::kRows; ++y) {
                const bool on = lit.contains(QPoint(x, y));
                const QRgb colour = on ? kWhite : kBlue;
                QVERIFY2(tab_->cells().lit(x, y) == on, qPrintable(QString("%1,%2").arg(x).arg(y)));
                QCOMPARE(cells.pixel(centreOf({x, y})), colour);
                // The size is the preview label's size, which designValues pins. Reading two
                // opposite corners proves that the dot fills its rectangle; bottomRight() is still
                // inside it, as QRect counts the last pixel.
                const QRect dot = LcdDotRect(QSize(189, 90), x, y);
                QCOMPARE(preview.pixel(dot.topLeft()), colour);
                QCOMPARE(preview.pixel(dot.bottomRight()), colour);
                // LcdDotRect works from the origin of a box, so the dot is laid out for the slot's
                // size first and then moved to where the slot sits in the strip.
                const QRect slotDot =
                    LcdDotRect(slotBox.size(), x, y).translated(slotBox.topLeft());
                QCOMPARE(bank.pixel(slotDot.center()), colour);
            }
        }
    }

private slots:
    // Qt Test runs this before each test function and each data row, all on one TestLcdTab object.
    // Assigning a new ScriptedDialogs drops the messages of the previous run, which the isEmpty()
    // and errors() checks rely on.
    void init() {
        dialogs_ = ScriptedDialogs();
        tab_ = std::make_unique<LcdTab>(dialogs_);
        tab_->ClearLcdChar(); // as the window does at start-up
    }
    // The page has no parent and is itself a top-level widget, so it must be gone before the
    // check. Any window still left then is reported against the test that created it.
    void cleanup() {
        tab_.reset();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void designValues() {
        QWidget* t = tab_.get();
        QCOMPARE(child<QGroupBox>(t, "rgBase")->title(), QStringLiteral("  Base"));
        QCOMPARE(child<QRadioButton>(t, "rgBaseBinary")->text(), QStringLiteral("Binary"));
        QCOMPARE(child<QRadioButton>(t, "rgBaseHexadecimal")->text(),
                 QStringLiteral("Hexadecimal"));
        QCOMPARE(child<QRadioButton>(t, "rgBaseDecimal")->text(), QStringLiteral("Decimal"));
        QVERIFY(child<QRadioButton>(t, "rgBaseBinary")->isChecked());
        QCOMPARE(child<QPushButton>(t, "btnClearChar")->text(), QStringLiteral("Clean"));
        QCOMPARE(child<QPushButton>(t, "btnReadArray")->text(), QStringLiteral("Read"));
        QCOMPARE(child<QLabel>(t, "lblCharName")->text(), QStringLiteral("Character Name"));
        QCOMPARE(child<QLabel>(t, "lblArray")->text(), QStringLiteral("New Character Array"));
        QCOMPARE(edit("edtArray")->font().pixelSize(), 16);
        QVERIFY(!edit("edtArray")->isReadOnly());
        QCOMPARE(child<QLabel>(t, "Image")->size(), QSize(189, 90));
        // Column 4, row 7 is the bottom right cell; if it lies inside the grid's rectangle,
        // nothing is cut off at the right or at the bottom.
        QCOMPARE(grid()->cellRect(4, 7).size(), QSize(50, 50));
        QVERIFY(grid()->rect().contains(grid()->cellRect(4, 7)));
        // With no name entered, the array is called newArrray, and the tests match that spelling
        // letter for letter.
        QCOMPARE(arrayText(), zeros("newArrray", "0b00000"));
        verifyShows({});
    }

    void pressToggles_data() {
        QTest::addColumn<Points>("presses");
        QTest::addColumn<Points>("lit");
        QTest::newRow("one") << Points{{2, 3}} << Points{{2, 3}};
        QTest::newRow("same cell twice") << Points{{2, 3}, {2, 3}} << Points{};
        // The grid starts with (0, 0) as its current cell, so these presses never change the
        // current cell and must toggle all the same. Three presses give on, off, on.
        QTest::newRow("current cell pressed again")
            << Points{{0, 0}, {0, 0}, {0, 0}} << Points{{0, 0}};
        QTest::newRow("corners") << Points{{0, 0}, {4, 7}} << Points{{0, 0}, {4, 7}};
    }
    void pressToggles() {
        QFETCH(Points, presses);
        QFETCH(Points, lit);
        for (const QPoint& p : presses)
            press(p);
        verifyShows(lit);
    }

    // Column 0 is the highest of the five bits, so columns 0 and 3 give 16 + 2 = 18, written
    // 0b10010. Row 1 is the second value in the array.
    void pressWritesTheRow() {
        press({0, 1});
        press({3, 1});
        QCOMPARE(arrayText(),
                 QStringLiteral("u8 newArrray[8] = {0b00000, 0b10010, 0b00000, 0b00000, 0b00000, "
                                "0b00000, 0b00000, 0b00000};"));
    }

    // Every cell entered with the button held toggles, each time it is entered.
    void dragTogglesEachCellEntered() {
        // The path lights (0, 0), (1, 0) and (2, 0), turns (1, 0) off on the way back and lights
        // (1, 1), which leaves three dots.
        QTest::mousePress(grid(), Qt::LeftButton, {}, centreOf({0, 0}));
        QTest::mouseMove(grid(), centreOf({1, 0}));
        // Cells are 50 pixels wide and high, so 10 pixels off the centre is still inside; a second
        // toggle here would turn (1, 0) off too early.
        QTest::mouseMove(grid(), centreOf({1, 0}) + QPoint(10, 10)); // still the same cell
        QTest::mouseMove(grid(), centreOf({2, 0}));
        QTest::mouseMove(grid(), centreOf({1, 0}));
        QTest::mouseMove(grid(), centreOf({1, 1}));
        QTest::mouseRelease(grid(), Qt::LeftButton, {}, centreOf({1, 1}));
        QTest::mouseMove(grid(), centreOf({3, 3})); // no button held
        verifyShows({{0, 0}, {2, 0}, {1, 1}});
    }

    // The second press of a double click starts no drag either.
    void doubleClickTogglesOnce() {
        const QPoint at = centreOf({1, 2});
        QTest::mouseClick(grid(), Qt::LeftButton, {}, at);
        // If this press toggled, (1, 2) would go dark again; if it began a drag, the move that
        // follows would light (2, 2).
        QTest::mouseDClick(grid(), Qt::LeftButton, {}, at);
        QTest::mouseMove(grid(), centreOf({2, 2}));
        QTest::mouseRelease(grid(), Qt::LeftButton, {}, centreOf({2, 2}));
        verifyShows({{1, 2}});
    }

    // An arrow key that moves the current cell toggles the cell it lands on.
    void arrowKeysToggle() {
        // From (0, 0), Left and Up cannot move and so toggle nothing. Right then lights (1, 0),
        // and the two Downs light (1, 1) and (1, 2).
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down})
            QTest::keyClick(grid(), key);
        press({4, 7});
        QTest::keyClick(grid(), Qt::Key_Right); // at the edge: no move
        verifyShows({{1, 0}, {1, 1}, {1, 2}, {4, 7}});
    }

    // Base and name rewrite the whole text from the cells, which stay as they are.
    void baseAndName() {
        // Column 2 has the weight 4, which is why the first value reads 0x04 in hexadecimal and 4
        // in decimal.
        press({2, 0});
        click("rgBaseHexadecimal");
        QCOMPARE(
            arrayText(),
            QStringLiteral("u8 newArrray[8] = {0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};"));
        QTest::keyClicks(edit("edtCharName"), QStringLiteral("ab"));
        QCOMPARE(arrayText(), QStringLiteral("u8 ab[8] = {0x04, 0x00, 0x00, 0x00, 0x00, 0x00, "
                                             "0x00, 0x00};"));
        click("rgBaseDecimal");
        QCOMPARE(arrayText(), QStringLiteral("u8 ab[8] = {4, 0, 0, 0, 0, 0, 0, 0};"));
        // Typing in the array box alone does not touch the cells. The next change of the name
        // builds the line from them again, so this text is lost and the 4 comes back.
        edit("edtArray")->setText(QStringLiteral("typed over"));
        QTest::keyClick(edit("edtCharName"), Qt::Key_Backspace);
        QCOMPARE(arrayText(), QStringLiteral("u8 a[8] = {4, 0, 0, 0, 0, 0, 0, 0};"));
        verifyShows({{2, 0}});
    }

    // The expected line still has the name x and hexadecimal zeros, so only the dots may be reset
    // by the button.
    void cleanKeepsNameAndBase() {
        press({0, 0});
        press({3, 5});
        click("rgBaseHexadecimal");
        QTest::keyClicks(edit("edtCharName"), QStringLiteral("x"));
        click("btnClearChar");
        QCOMPARE(arrayText(), zeros("x", "0x00"));
        verifyShows({});
    }

    // A line the page wrote, pasted back in another base, restores the dots and the name.
    void readBack_data() {
        QTest::addColumn<QByteArray>("base");
        QTest::newRow("binary") << QByteArray("rgBaseBinary");
        QTest::newRow("hexadecimal") << QByteArray("rgBaseHexadecimal");
        QTest::newRow("decimal") << QByteArray("rgBaseDecimal");
    }
    void readBack() {
        QFETCH(QByteArray, base);
        // The glyph has no mirror symmetry, since (0, 7) has no partner at (4, 7), so a reader
        // that swapped the bit order or the row order would be caught.
        const Points glyph = {{0, 0}, {4, 0}, {2, 3}, {1, 6}, {3, 6}, {0, 7}};
        for (const QPoint& p : glyph)
            press(p);
        QTest::keyClicks(edit("edtCharName"), QStringLiteral("smile"));
        click(base.constData());
        const QString written = arrayText();
        click("btnClearChar");
        edit("edtCharName")->clear();
        // Must differ from the base under test, or the line rewritten after reading would equal
        // the one pasted and the inequality check below would fail.
        const char* other = base == "rgBaseDecimal" ? "rgBaseBinary" : "rgBaseDecimal";
        click(other);

        // Set only after the clearing and the change of base, because each of those rewrites this
        // box. Dots and name are empty by now, so they can come back from the text alone.
        edit("edtArray")->setText(written);
        click("btnReadArray");
        QVERIFY(dialogs_.messages.isEmpty());
        verifyShows(glyph);
        QCOMPARE(edit("edtCharName")->text(), QStringLiteral("smile"));
        QVERIFY(arrayText() != written); // rewritten in the chosen base
        click(base.constData());
        QCOMPARE(arrayText(), written);
    }

    // What sketches paste: Arduino's binary.h constants.
    void readsArduinoConstants() {
        // This differs from the page's own output in three ways: the type is byte, the values
        // start with a bare B, and no spaces follow the commas.
        edit("edtArray")
            ->setText(QStringLiteral(
                "byte heart[8] = {B00000,B01010,B11111,B11111,B01110,B00100,B00000,B00000};"));
        click("btnReadArray");
        QVERIFY(dialogs_.messages.isEmpty());
        QCOMPARE(edit("edtCharName")->text(), QStringLiteral("heart"));
        verifyShows(kHeart);
    }

    // Each slot keeps its dots and name while others are edited.
    void slotSwitchingKeepsEverySlot() {
        const Points a = {{0, 0}, {2, 3}};
        const Points d = {{4, 7}, {1, 1}};
        draw(a, QStringLiteral("a"));
        // A slot not used before shows no dots and an empty name, while slot 0 must keep what was
        // just drawn.
        pickSlot(3);
        verifyShows({}, 3);
        QCOMPARE(edit("edtCharName")->text(), QString());
        QCOMPARE(arrayText(), zeros("newArrray", "0b00000"));
        draw(d, QStringLiteral("d"));
        click("rgBaseHexadecimal");

        // The base is shared by all slots: hexadecimal was chosen while slot 3 was selected, yet
        // slot 0 now reads 0x10 for (0, 0) and 0x04 for (2, 3).
        pickSlot(0);
        verifyShows(a, 0);
        QCOMPARE(edit("edtCharName")->text(), QStringLiteral("a"));
        QCOMPARE(arrayText(), QStringLiteral("u8 a[8] = {0x10, 0x00, 0x00, 0x04, 0x00, 0x00, "
                                             "0x00, 0x00};"));
        strip()->setFocus();
        // Three steps go from slot 0 to slot 3. Slots 1 and 2 are selected in passing and must
        // still be empty in the bank text below.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(strip(), Qt::Key_Right);
        verifyShows(d, 3);
        QCOMPARE(edit("edtCharName")->text(), QStringLiteral("d"));
        // One line per slot in slot order. In d, (1, 1) gives 0x08 in row 1 and (4, 7) gives 0x01
        // in row 7.
        QCOMPARE(bankLines(),
                 (QStringList{"u8 a[8] = {0x10, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00};",
                              zeros("newArrray", "0x00"), zeros("newArrray", "0x00"),
                              "u8 d[8] = {0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};",
                              zeros("newArrray", "0x00"), zeros("newArrray", "0x00"),
                              zeros("newArrray", "0x00"), zeros("newArrray", "0x00")}));
    }

    // Rewritten after every change: dots, name, base, Clean, the Arduino lines.
    void bankTextFollowsChanges() {
        draw({{2, 0}}, QStringLiteral("up"));
        pickSlot(6);
        press({0, 7});
        QCOMPARE(bankLines().at(0),
                 QStringLiteral("u8 up[8] = {0b00100, 0b00000, 0b00000, "
                                "0b00000, 0b00000, 0b00000, 0b00000, 0b00000};"));
        QCOMPARE(bankLines().at(6),
                 QStringLiteral("u8 newArrray[8] = {0b00000, 0b00000, 0b00000, "
                                "0b00000, 0b00000, 0b00000, 0b00000, 0b10000};"));
        // Arduino: only the slots in use, as byte arrays, and their createChar lines.
        click("cbxLcdArduino");
        // The arrays come first and the createChar lines after them. Slot 6 is only the second
        // array here, but its createChar line keeps the number 6.
        QCOMPARE(bankLines(),
                 QStringList({"byte up[8] = {0b00100, 0b00000, 0b00000, 0b00000, 0b00000, "
                              "0b00000, 0b00000, 0b00000};",
                              "byte newArrray[8] = {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, "
                              "0b00000, 0b00000, 0b10000};",
                              "lcd.createChar(0, up);", "lcd.createChar(6, newArrray);"}));
        click("rgBaseDecimal");
        QCOMPARE(bankLines().at(0), QStringLiteral("byte up[8] = {4, 0, 0, 0, 0, 0, 0, 0};"));
        // Slot 6 is still selected, so it is the one cleared. With neither dots nor a name it
        // drops out of the Arduino lines, both its array and its createChar line.
        click("btnClearChar");
        QCOMPARE(bankLines(),
                 QStringList({"byte up[8] = {4, 0, 0, 0, 0, 0, 0, 0};", "lcd.createChar(0, up);"}));
        click("cbxLcdArduino");
        QCOMPARE(bankLines().size(), 8);
        QCOMPARE(bankLines().at(0), QStringLiteral("u8 up[8] = {4, 0, 0, 0, 0, 0, 0, 0};"));
        QCOMPARE(bankLines().at(6), zeros("newArrray", "0"));
    }

    // Both forms read back through the box: the Arduino lines into the slots their
    // createChar lines name, the others kept.
    void bankReadBothForms_data() {
        QTest::addColumn<bool>("arduino");
        QTest::newRow("documented lines") << false;
        QTest::newRow("Arduino") << true;
    }
    void bankReadBothForms() {
        QFETCH(bool, arduino);
        pickSlot(2);
        draw({{0, 0}, {4, 7}}, QStringLiteral("corners"));
        pickSlot(5);
        draw({{2, 3}}, QStringLiteral("dot"));
        if (arduino)
            click("cbxLcdArduino");
        // Taken before the slots are changed, because the box is rewritten with every change.
        const QString written = bankBox()->toPlainText();
        // Another bank in the slots, then the text read back.
        for (int slot : {2, 5}) {
            pickSlot(slot);
            // Adds (1, 1) to the dots already there, so reading the text back has to replace a
            // slot's dots, not merge with them.
            draw({{1, 1}}, QStringLiteral("other"));
        }
        pickSlot(0);
        draw({{3, 3}}, QStringLiteral("zero"));
        // Pasted last, since a later press or name change would overwrite it. Slot 0 was given a
        // dot first so that the two forms leave different results there.
        bankBox()->setPlainText(written);
        click("btnLcdBankRead");
        QVERIFY(dialogs_.messages.isEmpty());
        pickSlot(2);
        verifyShows({{0, 0}, {4, 7}}, 2);
        QCOMPARE(edit("edtCharName")->text(), QStringLiteral("corners"));
        pickSlot(5);
        verifyShows({{2, 3}}, 5);
        QCOMPARE(edit("edtCharName")->text(), QStringLiteral("dot"));
        // The documented lines hold every slot, the empty slot 0 too; the Arduino lines
        // leave it out, so it keeps what it has.
        pickSlot(0);
        if (arduino) {
            verifyShows({{3, 3}}, 0);
            QCOMPARE(edit("edtCharName")->text(), QStringLiteral("zero"));
        } else {
            verifyShows({}, 0);
            QCOMPARE(edit("edtCharName")->text(), QString());
        }
    }

    // Pasted arrays fill slots 0, 1 and on; the rest keep theirs.
    void bankRead() {
        pickSlot(5);
        draw({{1, 1}}, QStringLiteral("kept"));
        pickSlot(0);
        // There are no createChar lines, so the order of the arrays decides the slots. The final
        // newline leaves an empty last line, which must count neither as an array nor as an error.
        bankBox()->setPlainText(QStringLiteral(
            "byte heart[8] = {B00000,B01010,B11111,B11111,B01110,B00100,B00000,B00000};\n"
            "u8 bell[8] = {0x04, 0x0E, 0x0E, 0x0E, 0x1F, 0x00, 0x04, 0x00};\n"));
        click("btnLcdBankRead");
        QVERIFY(dialogs_.messages.isEmpty());
        verifyShows(kHeart, 0);
        QCOMPARE(edit("edtCharName")->text(), QStringLiteral("heart"));
        // After reading, the box holds the page's own form in the current base: 0x0E has become
        // 0b01110 and 0x1F has become 0b11111.
        QCOMPARE(bankLines().at(1),
                 QStringLiteral("u8 bell[8] = {0b00100, 0b01110, 0b01110, "
                                "0b01110, 0b11111, 0b00000, 0b00100, 0b00000};"));
        pickSlot(5);
        verifyShows({{1, 1}}, 5);
        QCOMPARE(edit("edtCharName")->text(), QStringLiteral("kept"));
    }

    // A bad line is named; no slot changes and the pasted text stays to be mended.
    void bankReadErrorChangesNothing() {
        draw({{0, 0}}, QStringLiteral("mine"));
        const QString pasted =
            QStringLiteral("{0, 0, 0, 0, 0, 0, 0, 1}\n\nu8 bad[8] = {0, 0, 0, 0, 0, 0, 0, 32};");
        bankBox()->setPlainText(pasted);
        click("btnLcdBankRead");
        QCOMPARE(dialogs_.errors(), QStringList{"Line 3: Cannot read the array: \"32\" is above "
                                                "31; a row has only 5 dots."});
        // Stored on its own, the valid first line would have left slot 0 with just (4, 7) lit.
        // That the old dot remains shows that nothing is stored until every line has been read.
        verifyShows({{0, 0}}, 0);
        QCOMPARE(edit("edtCharName")->text(), QStringLiteral("mine"));
        QCOMPARE(bankBox()->toPlainText(), pasted);
    }

    void badTextChangesNothing() {
        press({1, 1});
        QTest::keyClicks(edit("edtCharName"), QStringLiteral("keep"));
        // The values are counted, not the size in brackets: [8] is declared but only two follow.
        // The name "other" must not be taken over either.
        edit("edtArray")->setText(QStringLiteral("u8 other[8] = {1, 2};"));
        click("btnReadArray");
        QCOMPARE(dialogs_.errors(),
                 QStringList{"Cannot read the array: it must have 8 values, not 2."});
        QCOMPARE(edit("edtCharName")->text(), QStringLiteral("keep"));
        QCOMPARE(arrayText(), QStringLiteral("u8 other[8] = {1, 2};"));
        verifyShows({{1, 1}});
    }
};

// Supplies main() with the application object that widgets need, and runs the private slots as
// tests. The .moc include below is required because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestLcdTab)
#include "test_lcdtab.moc"
