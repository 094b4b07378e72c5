/*
 * Drives a BitCalcPanel with simulated clicks and key presses and compares what its widgets then
 * show. The helpers find widgets by object name and fold them into two values: the 32 check boxes
 * become one number, the fifteen displays one string. The tests expect a typed byte to set boxes
 * and changed boxes to rewrite the displays, with nothing flowing back into the inputs. Qt Test
 * runs init() and cleanup() around each test function and data row, so every row starts from a new
 * panel showing zero.
 */
#include "support/children.h"
#include "support/scripteddialogs.h"
#include "toolbox/ui/bitcalcpanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace {

// The fifteen displays in the order the panel writes them.
constexpr const char* kDisplays[] = {"edt_bl0", "edt_bh0", "edt_b0",  "edt_bl1", "edt_bh1",
                                     "edt_b1",  "edt_w0",  "edt_bl2", "edt_bh2", "edt_b2",
                                     "edt_bl3", "edt_bh3", "edt_b3",  "edt_w1",  "edt_dw"};

// Builds an object name such as "cbx31". Where a const char* is wanted, the returned temporary
// lives until the end of the calling expression, long enough for the lookup.
QByteArray name(const char* prefix, int n) {
    return prefix + QByteArray::number(n);
}

} // namespace

class TestBitCalcPanel : public QObject {
    Q_OBJECT
    ScriptedDialogs dialogs_;
    // Declared after dialogs_, so it is destroyed first and the dialogs outlive the panel that was
    // built with them.
    std::unique_ptr<BitCalcPanel> panel_;

    QCheckBox* box(int bit) { return child<QCheckBox>(panel_.get(), name("cbx", bit)); }
    QLineEdit* edit(const char* editName) { return child<QLineEdit>(panel_.get(), editName); }
    QLineEdit* input(int byte) { return edit(name("edtv", byte)); }
    // One string for all displays lets a data row state the whole expected panel, and a failure
    // shows every field at once. The entries follow kDisplays: low nibble, high nibble and byte,
    // with a word after every second byte and the double word last.
    QString displays() {
        QStringList texts;
        for (const char* d : kDisplays)
            texts << edit(d)->text();
        return texts.join(u'|');
    }
    // Box n becomes bit n, so boxes 8, 10, 13 and 15 give 0xA500.
    uint boxes() {
        uint value = 0;
        for (int bit = 0; bit < 32; ++bit)
            value |= uint(box(bit)->isChecked()) << bit;
        return value;
    }
    // Replaces the text key by key, so the panel also sees the steps between: "$A5" passes through
    // an empty field, "$" and "$A". With empty text only the Backspace is sent and the field stays
    // empty.
    void type(int byte, const QString& text) {
        input(byte)->selectAll();
        QTest::keyClick(input(byte), Qt::Key_Backspace);
        QTest::keyClicks(input(byte), text);
    }
    // Measured in panel coordinates, so widgets with different parents can be compared.
    int left(QWidget* w) { return w->mapTo(panel_.get(), QPoint(0, 0)).x(); }
    // One past the last pixel column, so right(a) <= left(b) still holds for widgets that touch.
    int right(QWidget* w) { return left(w) + w->width(); }
    // Compares horizontal extent only; the vertical position plays no part.
    bool within(QWidget* inner, QWidget* outer) {
        return left(inner) >= left(outer) && right(inner) <= right(outer);
    }

private slots:
    void init() {
        dialogs_ = ScriptedDialogs();
        panel_ = std::make_unique<BitCalcPanel>(dialogs_);
        panel_->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel_.get()));
    }
    void cleanup() {
        // No test here expects a message, so one left in the script fails the test that caused it.
        QVERIFY(dialogs_.messages.isEmpty());
        panel_.reset();
        // Checked after the panel is gone: a remaining top-level widget would be one that outlived
        // it.
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void designValues() {
        QCOMPARE(panel_->objectName(), QStringLiteral("Panel12"));
        QCOMPARE(panel_->size(), QSize(738, 299));
        QCOMPARE(child<QLabel>(panel_.get(), "lblBitCalcHeading")->text(),
                 QStringLiteral("Convert Bin to Hex"));
        QCOMPARE(child<QLabel>(panel_.get(), "Label22")->text(),
                 QStringLiteral(
                     "Enter the decimal value from 0 to 255, or hexadecimal value from $0 to $FF"));
        // The untouched double word has an underscore, 0x0000_0000, which computed values lack.
        // Other tests use this to tell whether the panel has recomputed.
        QCOMPARE(displays(), QStringLiteral("0|0|0x00 (0)|0|0|0x00 (0)|0x0000 (0)|0|0|0x00 (0)|0|0|"
                                            "0x00 (0)|0x0000 (0)|0x0000_0000 (0)"));
        QCOMPARE(boxes(), 0u);
        for (QLineEdit* e : panel_->findChildren<QLineEdit*>()) {
            QVERIFY(e->font().bold());
            QCOMPARE(e->font().pixelSize(), 16);
            QCOMPARE(e->alignment(), Qt::AlignCenter);
        }
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(input(k)->text(), QStringLiteral("0"));
            QCOMPARE(input(k)->size(), QSize(140, 27));
        }
        QCOMPARE(edit("edt_bl0")->size(), QSize(64, 27));
        QCOMPARE(edit("edt_b0")->size(), QSize(159, 27));
        QCOMPARE(edit("edt_w0")->size(), QSize(341, 27));
        QCOMPARE(edit("edt_dw")->size(), QSize(734, 27));
        QCOMPARE(box(0)->size(), QSize(17, 17));
    }

    // Bit 31 on the far left; every display sits under the boxes it shows.
    void arrangement() {
        // Stops at 30 because each step compares a box with its higher neighbour.
        for (int bit = 0; bit < 31; ++bit)
            QVERIFY2(right(box(bit + 1)) <= left(box(bit)), name("cbx", bit));
        for (int k = 0; k < 4; ++k) {
            QLineEdit* byte = edit(name("edt_b", k));
            // The lowest bit of each nibble: for byte 1 the low nibble starts at box 8 and the
            // high one at box 12.
            for (const auto& [prefix, low] : {std::pair{"edt_bl", 8 * k}, {"edt_bh", 8 * k + 4}}) {
                QLineEdit* nibble = edit(name(prefix, k));
                const int centre = left(nibble) + nibble->width() / 2;
                // The display's centre must fall between the left edge of the nibble's highest box
                // and the right edge of its lowest.
                QVERIFY(left(box(low + 3)) < centre && centre < right(box(low)));
                QVERIFY(within(nibble, byte));
            }
            QVERIFY(within(input(k), byte));
            // Bytes 0 and 1 belong to word 0, bytes 2 and 3 to word 1.
            QVERIFY(within(byte, edit(name("edt_w", k / 2))));
        }
        QVERIFY(within(edit("edt_w1"), edit("edt_dw")));
        QVERIFY(right(edit("edt_w1")) <= left(edit("edt_w0")));
    }

    void clickingBoxes_data() {
        QTest::addColumn<QList<int>>("bits"); // clicked in this order
        QTest::addColumn<QString>("texts");
        QTest::newRow("bit 0") << QList<int>{0}
                               << "1|0|0x01 (1)|0|0|0x00 (0)|0x0001 (1)|0|0|0x00 (0)|0|0|0x00 (0)|"
                                  "0x0000 (0)|0x00000001 (1)";
        // Bits 8 and 10 make the low nibble 5, bits 13 and 15 the high nibble A.
        QTest::newRow("A5 in byte 1")
            << QList<int>{8, 10, 13, 15}
            << "0|0|0x00 (0)|5|A|0xA5 (165)|0xA500 (42240)|0|0|0x00 (0)|0|0|0x00 (0)|"
               "0x0000 (0)|0x0000A500 (42240)";
        // Only the double word is shown signed: the same top bit reads 32768 in the word and
        // -2147483648 in the double word.
        QTest::newRow("bit 31") << QList<int>{31}
                                << "0|0|0x00 (0)|0|0|0x00 (0)|0x0000 (0)|0|0|0x00 (0)|0|8|"
                                   "0x80 (128)|0x8000 (32768)|0x80000000 (-2147483648)";
        // Back at zero, but now computed, so the double word has no underscore.
        QTest::newRow("bit 20 on and off again")
            << QList<int>{20, 20}
            << "0|0|0x00 (0)|0|0|0x00 (0)|0x0000 (0)|0|0|0x00 (0)|0|0|0x00 (0)|"
               "0x0000 (0)|0x00000000 (0)";
    }
    void clickingBoxes() {
        QFETCH(QList<int>, bits);
        QFETCH(QString, texts);
        for (int bit : bits)
            QTest::mouseClick(box(bit), Qt::LeftButton);
        QCOMPARE(displays(), texts);
        // Boxes never write back into the byte inputs.
        for (int k = 0; k < 4; ++k)
            QCOMPARE(input(k)->text(), QStringLiteral("0"));
    }

    void typingBytes_data() {
        QTest::addColumn<QStringList>("typed"); // into edtv0 .. edtv3, in that order
        QTest::addColumn<uint>("value");
        QTest::addColumn<QString>("texts");
        QTest::newRow("$A5 into byte 1")
            << QStringList{"0", "$A5", "0", "0"} << 0x0000A500u
            << "0|0|0x00 (0)|5|A|0xA5 (165)|0xA500 (42240)|0|0|0x00 (0)|0|0|0x00 (0)|"
               "0x0000 (0)|0x0000A500 (42240)";
        QTest::newRow("255 everywhere")
            << QStringList{"255", "255", "255", "255"} << 0xFFFFFFFFu
            << "F|F|0xFF (255)|F|F|0xFF (255)|0xFFFF (65535)|F|F|0xFF (255)|F|F|0xFF (255)|"
               "0xFFFF (65535)|0xFFFFFFFF (-1)";
        // Values outside a byte keep their low eight bits: 300 is 0x12C and gives 0x2C, -1 gives
        // 0xFF. The prefixes 0x and x both mean hexadecimal.
        QTest::newRow("each byte its own form")
            << QStringList{"300", "-1", "0x12", "x7f"} << 0x7F12FF2Cu
            << "C|2|0x2C (44)|F|F|0xFF (255)|0xFF2C (65324)|2|1|0x12 (18)|F|7|0x7F (127)|"
               "0x7F12 (32530)|0x7F12FF2C (2131951404)";
    }
    void typingBytes() {
        QFETCH(QStringList, typed);
        QFETCH(uint, value);
        QFETCH(QString, texts);
        for (int k = 0; k < 4; ++k)
            type(k, typed[k]);
        QCOMPARE(boxes(), value);
        QCOMPARE(displays(), texts);
        for (int k = 0; k < 4; ++k)
            QCOMPARE(input(k)->text(), typed[k]); // left as typed
    }

    // A byte input only sets its own byte's boxes; unreadable text and 256 clear them.
    void byteInputClearsItsByte_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("256") << "256";
        // These are hex digits too, but without a prefix they do not count as a number.
        QTest::newRow("letters") << "abc";
        QTest::newRow("empty") << "";
        // The low byte is FF, so merely cutting the value down would leave the boxes set; a number
        // this long must clear them instead.
        QTest::newRow("nine hex digits") << "$1000000FF";
    }
    void byteInputClearsItsByte() {
        QFETCH(QString, text);
        // Starts with all boxes set, so that a cleared byte 2 shows and damage to its neighbours
        // would too.
        for (int k = 0; k < 4; ++k)
            type(k, QStringLiteral("255"));
        type(2, text);
        QCOMPARE(boxes(), 0xFF00FFFFu);
        QCOMPARE(edit("edt_dw")->text(), QStringLiteral("0xFF00FFFF (-16711681)"));
    }

    // Only a box that really changes recomputes; a display typed into shows that.
    void sameBitsRecomputeNothing() {
        // Typing passes through an empty field, which also reads as zero, so no box changes and
        // the underscore stays.
        type(2, QStringLiteral("0"));
        QCOMPARE(edit("edt_dw")->text(), QStringLiteral("0x0000_0000 (0)"));

        // setText() changes the text in one step. Typing would empty the field first, clear the
        // boxes and cause a recompute.
        input(2)->setText(QStringLiteral("12"));
        QCOMPARE(edit("edt_b2")->text(), QStringLiteral("0x0C (12)"));
        edit("edt_b2")->setText(QStringLiteral("typed"));
        edit("edt_dw")->setText(QStringLiteral("typed"));
        // Decimal 12 despite the leading zero, so the boxes stay at 0x0C and the marker texts
        // survive.
        input(2)->setText(QStringLiteral("012"));
        QCOMPARE(edit("edt_b2")->text(), QStringLiteral("typed"));
        QCOMPARE(edit("edt_dw")->text(), QStringLiteral("typed"));
        QCOMPARE(boxes(), 0x000C0000u);

        // From 0x0C to 0x0D only bit 16 changes, and that one box is enough to rewrite both the
        // byte and the double word.
        input(2)->setText(QStringLiteral("$0D"));
        QCOMPARE(edit("edt_b2")->text(), QStringLiteral("0x0D (13)"));
        QCOMPARE(edit("edt_dw")->text(), QStringLiteral("0x000D0000 (851968)"));
    }
};

QTEST_MAIN(TestBitCalcPanel)
#include "test_bitcalcpanel.moc"
