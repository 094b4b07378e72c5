/*
 * Checks how a bank of eight LCD characters is written as C arrays and read back, and how one
 * character is packed into a hex string. Two fixed glyphs serve as input: they are put into a bank
 * that LcdBankText writes, or compared with what ParseLcdBank and the hex reader return. Bad array
 * text must raise a std::runtime_error, whose message is compared word for word. The tests share
 * nothing but these constant glyphs, so their order does not matter.
 */
#include "toolbox/core/lcdbank.h"

#include <QTest>
#include <stdexcept>

namespace {

LcdCells fromRows(const LcdCells::RowBytes& rows) {
    return LcdCells::fromRowBytes(rows);
}

// One byte per row from the top, the leftmost column being 16: 10 is 01010, so row 1 lights
// columns 1 and 3.
const LcdCells kHeart = fromRows({0, 10, 31, 31, 14, 4, 0, 0});
const LcdCells kBell = fromRows({4, 14, 14, 14, 31, 0, 4, 0});

// Turns the outcome into text that a data row can compare. Accepted text gives a sentence no row
// expects, so a missing exception fails the comparison.
QString readError(const QString& text) {
    try {
        ParseLcdBank(text);
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("(read without error)");
}

} // namespace

class TestLcdBank : public QObject {
    Q_OBJECT
private slots:
    void text_data() {
        QTest::addColumn<int>("base");
        QTest::addColumn<bool>("arduino");
        QTest::addColumn<QString>("text");
        // Writes the bank that text() fills: slot 0 has a name and dots, slot 3 dots but no name,
        // slot 7 a name but no dots, and the others neither. The last line has no line break, so
        // the Arduino row adds one first.
        const auto arrays = [](const QString& zero, const QString& heart, const QString& bell) {
            const QString zeros = QStringList(8, zero).join(QStringLiteral(", "));
            const QString empty = "u8 newArrray[8] = {" + zeros + "};\n";
            return "u8 heart[8] = {" + heart + "};\n" + empty + empty + "u8 newArrray[8] = {" +
                   bell + "};\n" + empty + empty + empty + "u8 spare[8] = {" + zeros + "};";
        };
        const QString decimal =
            arrays(QStringLiteral("0"), QStringLiteral("0, 10, 31, 31, 14, 4, 0, 0"),
                   QStringLiteral("4, 14, 14, 14, 31, 0, 4, 0"));
        QTest::newRow("decimal") << 2 << false << decimal;
        // Only slots with a lit dot are loaded; the default name stands for an empty one.
        QTest::newRow("Arduino") << 2 << true
                                 << decimal + "\nlcd.createChar(0, heart);\n"
                                              "lcd.createChar(3, newArrray);";
        QTest::newRow("hexadecimal")
            << 1 << false
            << arrays(QStringLiteral("0x00"),
                      QStringLiteral("0x00, 0x0A, 0x1F, 0x1F, 0x0E, 0x04, 0x00, 0x00"),
                      QStringLiteral("0x04, 0x0E, 0x0E, 0x0E, 0x1F, 0x00, 0x04, 0x00"));
    }
    void text() {
        QFETCH(int, base);
        QFETCH(bool, arduino);
        QFETCH(QString, text);
        LcdBank bank;
        bank[0] = {QStringLiteral("heart"), kHeart};
        bank[3] = {QString(), kBell};
        bank[7] = {QStringLiteral("spare"), LcdCells()};
        QCOMPARE(LcdBankText(bank, LcdBaseFromIndex(base), arduino), text);
    }

    // What the box shows reads back to the same bank, in every base, Arduino lines and all.
    void roundTrip() {
        LcdBank bank;
        bank[0] = {QStringLiteral("heart"), kHeart};
        bank[5] = {QStringLiteral(" "), kBell};
        for (int base = 0; base < 3; ++base) {
            // The Arduino lines are switched on, so the parser has to pass over the createChar
            // calls for slots 0 and 5 and still return eight arrays.
            const std::vector<LcdArray> arrays =
                ParseLcdBank(LcdBankText(bank, LcdBaseFromIndex(base), true));
            QCOMPARE(arrays.size(), size_t(kLcdSlots));
            for (int i = 0; i < kLcdSlots; ++i) {
                QCOMPARE(arrays[i].cells, bank[i].cells);
                // An unnamed slot is written with the default name and must come back as an empty
                // name, not as no name. The single blank of slot 5 must survive too.
                QCOMPARE(arrays[i].name, std::optional<QString>(bank[i].name));
            }
        }
    }

    // Pasted from sketches: blank lines, comments, arrays over several lines.
    void pastedForms() {
        const std::vector<LcdArray> arrays = ParseLcdBank(QStringLiteral(
            "\r\n"
            "byte heart[8] = {B00000,B01010,B11111,B11111,B01110,B00100,B00000,B00000};\r\n"
            "// the bell\n"
            "byte bell[] = {\n"
            "  0b00100, // top\n"
            "  0b01110, 0b01110, 0b01110,\n"
            "  0b11111, 0b00000, 0b00100, 0b00000\n"
            "};\n"
            "{0, 0, 0, 0, 0, 0, 0, 31}\n"
            "  lcd.createChar(0, heart);\n"));
        QCOMPARE(arrays.size(), size_t(3));
        QCOMPARE(arrays[0].cells, kHeart);
        QCOMPARE(arrays[0].name, std::optional<QString>(QStringLiteral("heart")));
        QCOMPARE(arrays[1].cells, kBell);
        QCOMPARE(arrays[1].name, std::optional<QString>(QStringLiteral("bell")));
        QCOMPARE(arrays[2].cells, fromRows({0, 0, 0, 0, 0, 0, 0, 31}));
        // Braces alone carry no declaration, so the name is absent here rather than empty.
        QVERIFY(!arrays[2].name);
    }

    void badTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString good = QStringLiteral("{0, 0, 0, 0, 0, 0, 0, 0}\n");
        QTest::newRow("above 31 on line 3")
            << good + "\n{0, 0, 0, 0, 0, 0, 0, B100000}"
            << "Line 3: Cannot read the array: \"B100000\" is above 31; a row has only 5 dots.";
        QTest::newRow("a value short, over lines")
            << good + "u8 x[8] = {\n1, 2,\n3};"
            << "Line 2: Cannot read the array: it must have 8 values, not 3.";
        QTest::newRow("no closing brace")
            << good + good + "u8 x[8] = {1, 2, 3, 4, 5, 6, 7, 8;\n"
            << "Line 3: Cannot read the array: its values must stand between \"{\" and \"}\".";
        QTest::newRow("nine arrays")
            << good.repeated(9) << "Line 9: there are only 8 slots; this is a ninth array.";
        QTest::newRow("nothing") << "\n  \n// just a comment\nlcd.createChar(0, x);"
                                 << "There is no array to read: paste up to 8 lines such as "
                                    "\"Read\" takes.";
    }
    void badTexts() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(readError(text), message);
    }

    // Two hex digits per row make 16 in all, so 14 or 18 digits are refused. The 20 in the first
    // row is 32, one more than five dots can hold.
    void rowsHex_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("heart") << "000A1F1F0E040000" << true;
        QTest::newRow("lower case") << "000a1f1f0e040000" << true;
        QTest::newRow("above 31") << "200A1F1F0E040000" << false;
        QTest::newRow("short") << "000A1F1F0E0400" << false;
        QTest::newRow("long") << "000A1F1F0E04000000" << false;
        QTest::newRow("not hex") << "000A1F1F0E04000G" << false;
        QTest::newRow("empty") << "" << false;
    }
    void rowsHex() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<LcdCells> cells = LcdCellsFromRowsHex(text);
        QCOMPARE(cells.has_value(), valid);
        // Invalid text gives an empty optional, which must not be dereferenced. Valid text is
        // written back in capitals, even when it came in lower case.
        if (valid) {
            QCOMPARE(*cells, kHeart);
            QCOMPARE(LcdRowsHex(*cells), QStringLiteral("000A1F1F0E040000"));
        }
    }
};

QTEST_GUILESS_MAIN(TestLcdBank)
#include "test_lcdbank.moc"
