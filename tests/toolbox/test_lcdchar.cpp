/*
 * Checks one LCD character of 5 by 8 dots: its C array text, the reading of that text and the
 * place of its dots in an image. Lists of lit points are turned into cells, which LcdArrayText
 * writes in a chosen base and ParseLcdArray reads back. The reader is tested from three sides: on
 * lines the writer made, on looser hand-written declarations, and on bad text that must give an
 * exact message. Most cases are table rows, with the data function of a test filling the columns
 * that the test itself fetches.
 */
#include "toolbox/core/lcdchar.h"

#include <QTest>
#include <stdexcept>

namespace {

using Points = QList<QPoint>;

LcdCells litCells(const Points& lit) {
    LcdCells cells;
    for (const QPoint& p : lit)
        cells.setLit(p.x(), p.y(), true);
    return cells;
}

Points allCells() {
    Points all;
    for (int x = 0; x < LcdCells::kColumns; ++x) {
        for (int y = 0; y < LcdCells::kRows; ++y)
            all << QPoint(x, y);
    }
    return all;
}

// The worked example: the middle column lit in rows 0 to 6.
Points middleColumn() {
    Points column;
    for (int y = 0; y < 7; ++y)
        column << QPoint(2, y);
    return column;
}

// Joins eight values in the way LcdArrayText does. A given last value replaces the eighth, which
// suits middleColumn(): seven rows of 4 and a final 0.
QString repeated(const QString& value, const QString& last = {}) {
    QStringList values(8, value);
    if (!last.isEmpty())
        values.last() = last;
    return values.join(QStringLiteral(", "));
}

// Gives the message of the error, or a fixed sentence that matches no expected message, so that
// wrongly accepted text fails the test.
QString readError(const QString& text) {
    try {
        ParseLcdArray(text);
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("(read without error)");
}

} // namespace

class TestLcdChar : public QObject {
    Q_OBJECT
private slots:
    void arrayText_data() {
        QTest::addColumn<Points>("lit");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("text");
        // An empty name is written as newArrray, spelled just so. The reader knows this word and
        // turns it back into an empty name.
        QTest::newRow("empty, binary")
            << Points{} << QString() << 0
            << "u8 newArrray[8] = {" + repeated(QStringLiteral("0b00000")) + "};";
        QTest::newRow("all lit, binary")
            << allCells() << "full" << 0 << "u8 full[8] = {" + repeated("0b11111") + "};";
        QTest::newRow("all lit, hex")
            << allCells() << "full" << 1 << "u8 full[8] = {" + repeated("0x1F") + "};";
        QTest::newRow("all lit, decimal")
            << allCells() << "full" << 2 << "u8 full[8] = {" + repeated("31") + "};";
        QTest::newRow("middle column, binary")
            << middleColumn() << QString() << 0
            << "u8 newArrray[8] = {" + repeated("0b00100", "0b00000") + "};";
        QTest::newRow("middle column, hex")
            << middleColumn() << QString() << 1
            << "u8 newArrray[8] = {" + repeated("0x04", "0x00") + "};";
        QTest::newRow("middle column, decimal")
            << middleColumn() << QString() << 2
            << "u8 newArrray[8] = {" + repeated("4", "0") + "};";
        // The left column is the high bit, row 0 the first value.
        QTest::newRow("corners") << Points{{0, 0}, {4, 7}, {1, 3}, {3, 3}} << "c" << 0
                                 << "u8 c[8] = {0b10000, 0b00000, 0b00000, 0b01010, 0b00000, "
                                    "0b00000, 0b00000, 0b00001};";
        // Row 0 has column 0 lit, which is 16 or 0x10. Row 3 has columns 1 and 3, so 8 + 2 = 10 or
        // 0x0A. Row 7 has column 4, which is 1.
        QTest::newRow("corners, hex") << Points{{0, 0}, {4, 7}, {1, 3}, {3, 3}} << "c" << 1
                                      << "u8 c[8] = {0x10, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, "
                                         "0x01};";
        QTest::newRow("corners, decimal") << Points{{0, 0}, {4, 7}, {1, 3}, {3, 3}} << "c" << 2
                                          << "u8 c[8] = {16, 0, 0, 10, 0, 0, 0, 1};";
        // LcdBaseFromIndex must give a usable base for an index outside 0 to 2: with 7, the lit
        // left dot is still written as 16.
        QTest::newRow("other index counts as decimal")
            << Points{{0, 0}} << "c" << 7 << "u8 c[8] = {16, 0, 0, 0, 0, 0, 0, 0};";
        // The default replaces an empty name but not a blank one, so two blanks stand between u8
        // and the bracket.
        QTest::newRow("one blank is a name")
            << Points{} << " " << 2 << "u8  [8] = {" + repeated("0") + "};";
        // The percent sign and the inner blank must pass through unchanged, although the result is
        // not a valid C name.
        QTest::newRow("name copied as it is")
            << Points{} << "my char%d" << 2 << "u8 my char%d[8] = {" + repeated("0") + "};";
    }
    void arrayText() {
        QFETCH(Points, lit);
        QFETCH(QString, name);
        QFETCH(int, base);
        QFETCH(QString, text);
        QCOMPARE(LcdArrayText(litCells(lit), name, LcdBaseFromIndex(base)), text);
    }

    void toggleTwiceGivesBack() {
        LcdCells cells = litCells(middleColumn());
        const LcdCells before = cells;
        // Cell (2, 7) is the one dark cell of this column, so the first toggle lights it and the
        // second puts it out.
        cells.toggle(2, 7);
        QVERIFY(cells.lit(2, 7));
        QVERIFY(cells != before);
        cells.toggle(2, 7);
        QCOMPARE(cells, before);
    }

    void dots_data() {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QPoint>("cell");
        QTest::addColumn<QRect>("dot");
        // The expected corners fit a block of 5 by 8 dots at 6 pixels each, 30 by 48 in all,
        // centred with half pixels dropped: (189 - 30) / 2 gives 79 and (90 - 48) / 2 gives 21. In
        // the 40 by 60 image the same sum gives 5 and 6.
        QTest::newRow("top left") << QSize(189, 90) << QPoint(0, 0) << QRect(79, 21, 4, 4);
        QTest::newRow("bottom right") << QSize(189, 90) << QPoint(4, 7) << QRect(103, 63, 4, 4);
        QTest::newRow("pitch 6") << QSize(189, 90) << QPoint(1, 2) << QRect(85, 33, 4, 4);
        QTest::newRow("other image") << QSize(40, 60) << QPoint(0, 0) << QRect(5, 6, 4, 4);
    }
    void dots() {
        QFETCH(QSize, image);
        QFETCH(QPoint, cell);
        QFETCH(QRect, dot);
        QCOMPARE(LcdDotRect(image, cell.x(), cell.y()), dot);
    }

    // Whatever the page writes reads back to the same dots, the same name and the same line.
    void roundTrip_data() {
        QTest::addColumn<Points>("lit");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("base");
        // This glyph differs from its mirror image and from its upside-down copy, so columns or
        // rows swapped in the writer or the reader alone show up.
        const Points glyph = {{0, 0}, {4, 0}, {1, 2}, {2, 3}, {3, 4}, {0, 7}, {4, 7}};
        for (int base = 0; base < 3; ++base) {
            QTest::addRow("glyph %d", base) << glyph << "smile" << base;
            QTest::addRow("all lit %d", base) << allCells() << "full" << base;
            QTest::addRow("empty, default name %d", base) << Points{} << QString() << base;
        }
        QTest::newRow("one blank") << glyph << " " << 0;
        QTest::newRow("inner blank") << glyph << "a b" << 1;
        // Blanks that belong to the name must come back too when the line has the writer's own
        // form. In the looser "unsigned char x [ 8 ]" of lenientForms, the blanks around x are
        // dropped.
        QTest::newRow("blanks around") << glyph << "  x " << 2;
        QTest::newRow("one letter") << glyph << "x" << 0;
        // The written "u8 u8[8]" has to read as a type followed by a name, not as two type words
        // without a name.
        QTest::newRow("a type word") << glyph << "u8" << 1;
    }
    void roundTrip() {
        QFETCH(Points, lit);
        QFETCH(QString, name);
        QFETCH(int, base);
        const LcdCells cells = litCells(lit);
        const QString text = LcdArrayText(cells, name, LcdBaseFromIndex(base));
        const LcdArray read = ParseLcdArray(text);
        QCOMPARE(read.cells, cells);
        // Must come before the dereference. It also shows that the default name is read as an
        // empty name and not as a missing one.
        QVERIFY(read.name);
        QCOMPARE(*read.name, name);
        QCOMPARE(LcdArrayText(read.cells, *read.name, LcdBaseFromIndex(base)), text);
    }

    void lenientForms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rows"); // the row bytes in decimal
        QTest::addColumn<QString>("name"); // "-" when the text gives none
        QTest::newRow("const uint8_t, empty size")
            << "const uint8_t bell[] = {0x04,0x0E,0x0e,0x0E,0x1F,0x00,0x04,0x00};"
            << "4 14 14 14 31 0 4 0"
            << "bell";
        QTest::newRow("unsigned char, mixed bases, no semicolon")
            << "unsigned char x [ 8 ]={ 0b1, 2 ,0X3, 0B00100, 31, 0, 0, 0 }"
            << "1 2 3 4 31 0 0 0"
            << "x";
        // A comma after the eighth value adds no ninth one, whereas an empty place between two
        // values is refused in badTexts.
        QTest::newRow("trailing comma") << "byte smiley[8] = {0,10,0,0,17,14,0,0,};"
                                        << "0 10 0 0 17 14 0 0"
                                        << "smiley";
        QTest::newRow("no size, spread over lines")
            << "static const u8 glyph =\n{\t1,\n 2, 3, 4,\n 5, 6, 7, 8\n} ;  "
            << "1 2 3 4 5 6 7 8"
            << "glyph";
        QTest::newRow("braces only") << "{4, 4, 4, 4, 4, 4, 4, 0}"
                                     << "4 4 4 4 4 4 4 0"
                                     << "-";
        // A declaration made up of type words gives an empty name, while braces alone give no name
        // at all, which the table shows as a dash.
        QTest::newRow("no name") << "const uint8_t [8] = {0, 0, 0, 0, 0, 0, 0, 31};"
                                 << "0 0 0 0 0 0 0 31"
                                 << "";
        QTest::newRow("default name") << "static u8 newArrray[] = {1, 0, 0, 0, 0, 0, 0, 0}"
                                      << "1 0 0 0 0 0 0 0"
                                      << "";
        QTest::newRow("Arduino binary.h constants")
            << "byte heart[8] = {B00000,B01010,B11111,B11111,B01110,B00100,B0,B00000000};"
            << "0 10 31 31 14 4 0 0"
            << "heart";
        // The value decides, not the number of digits: 0b0000011111 is 31. A leading zero without
        // a prefix is refused, as 010 means 8 in C.
        QTest::newRow("leading zeros after a prefix")
            << "u8 z[8] = {0x001F, 0b0000011111, 0, 0, 0, 0, 0, 0};"
            << "31 31 0 0 0 0 0 0"
            << "z";
    }
    void lenientForms() {
        QFETCH(QString, text);
        QFETCH(QString, rows);
        QFETCH(QString, name);
        const LcdArray read = ParseLcdArray(text);
        LcdCells::RowBytes expected{};
        const QStringList values = rows.split(u' ');
        // Needs eight numbers in the rows column; with fewer, the index would run past the end of
        // the list.
        for (int y = 0; y < LcdCells::kRows; ++y)
            expected[y] = uint8_t(values[y].toInt());
        QCOMPARE(read.cells.rowBytes(), expected);
        QCOMPARE(read.name.value_or(QStringLiteral("-")), name);
    }

    void badTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString eight = QStringLiteral("{0, 0, 0, 0, 0, 0, 0, %1}");
        QTest::newRow("no braces")
            << "u8 x[8] = 1, 2, 3, 4, 5, 6, 7, 8;"
            << "Cannot read the array: its values must stand between \"{\" and \"}\".";
        QTest::newRow("no closing brace")
            << "u8 x[8] = {1, 2, 3, 4, 5, 6, 7, 8;"
            << "Cannot read the array: its values must stand between \"{\" and \"}\".";
        QTest::newRow("three values") << "u8 x[8] = {1, 2, 3};"
                                      << "Cannot read the array: it must have 8 values, not 3.";
        QTest::newRow("nine values") << "{1, 2, 3, 4, 5, 6, 7, 8, 9}"
                                     << "Cannot read the array: it must have 8 values, not 9.";
        // Blank space between the braces counts as no values, not as one empty value.
        QTest::newRow("no values") << "u8 x[8] = { };"
                                   << "Cannot read the array: it must have 8 values, not 0.";
        QTest::newRow("32") << eight.arg("32")
                            << "Cannot read the array: \"32\" is above 31; a row has only 5 dots.";
        QTest::newRow("0x20") << eight.arg("0x20")
                              << "Cannot read the array: \"0x20\" is above 31; a row has only 5 "
                                 "dots.";
        QTest::newRow("six binary digits")
            << eight.arg("0b100000")
            << "Cannot read the array: \"0b100000\" is above 31; a row has only 5 dots.";
        QTest::newRow("B100000")
            << eight.arg("B100000")
            << "Cannot read the array: \"B100000\" is above 31; a row has only 5 dots.";
        // This is too large for 64 bits, yet it must be reported as above 31 and not as something
        // other than a number.
        QTest::newRow("huge") << eight.arg("99999999999999999999")
                              << "Cannot read the array: \"99999999999999999999\" is above 31; a "
                                 "row has only 5 dots.";
        const QString notNumber = QStringLiteral(
            "Cannot read the array: \"%1\" is not a binary (0b or B), hexadecimal (0x) or decimal "
            "number.");
        // Each token takes the place of the last value. B is a prefix in capitals alone, so b00100
        // is refused, as are a bare prefix and a digit outside the base, such as the 2 in 0b102.
        for (const char* token :
             {"abc", "-1", "+1", "0x", "0b102", "0x1G", "1.5", "1 2", "B", "B012", "b00100"})
            QTest::addRow("not a number: %s", token) << eight.arg(token) << notNumber.arg(token);
        QTest::newRow("empty value") << "{0, 0, 0,, 0, 0, 0, 0}" << notNumber.arg("");
        QTest::newRow("octal") << eight.arg("010")
                               << "Cannot read the array: \"010\" would be octal in C; write it in "
                                  "decimal, 0x or 0b form.";
        // Eight values follow, so this shows that the declared size is checked apart from their
        // count.
        QTest::newRow("size 7") << "u8 x[7] = " + eight.arg(0)
                                << "Cannot read the array: its size must be 8, not \"7\".";
        QTest::newRow("no equals sign")
            << "u8 x[8] " + eight.arg(0) << "Cannot read the array: \"=\" must come before \"{\".";
        // The semicolon right after the brace is accepted and left out of the quoted text.
        QTest::newRow("text after the brace")
            << eight.arg(0) + "; int y;"
            << "Cannot read the array: unexpected text after \"}\": \"int y;\".";
    }
    void badTexts() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        // The wording is the same as in the messages for a bank, which add the line number in
        // front.
        QCOMPARE(readError(text), message);
    }
};

QTEST_GUILESS_MAIN(TestLcdChar)
#include "test_lcdchar.moc"
