/*
 * Checks the text form of a bank of eight LCD characters in both directions. LcdBankText writes a
 * bank as array declarations, with or without Arduino createChar calls, and ParseLcdBank turns
 * such text into entries with slot numbers. The tests share only two constant pictures and so
 * depend on no order. Two helpers wrap the parser: one rebuilds a bank, the other turns a thrown
 * error into text. One test also hands the generated lines to real compilers and runs the result.
 */
#include "support/programrun.h"
#include "toolbox/core/lcdbank.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

namespace {

// Gives a braced list of row bytes a type to convert to. A row has five dots, so its byte runs
// from 0 to 31: 10 is 01010, two lit dots, and 31 is a full row.
LcdCells fromRows(const LcdCells::RowBytes& rows) {
    return LcdCells::fromRowBytes(rows);
}

const LcdCells kHeart = fromRows({0, 10, 31, 31, 14, 4, 0, 0});
const LcdCells kBell = fromRows({4, 14, 14, 14, 31, 0, 4, 0});

// The bank that pasted text gives, read into an empty one.
LcdBank readBank(const QString& text) {
    // Slots that the text does not fill keep their default name and blank cells, so a left-out
    // slot equals an untouched one. A parser error is not caught here.
    LcdBank bank;
    for (const LcdBankEntry& entry : ParseLcdBank(text)) {
        bank[entry.slot].cells = entry.array.cells;
        // A nameless array leaves the slot's default name alone. The round trip also expects the
        // written default, newArrray, to come back as an empty name.
        if (entry.array.name)
            bank[entry.slot].name = *entry.array.name;
    }
    return bank;
}

// Accepted text gives the fixed phrase at the end, so a missing error shows up as a mismatch in
// the comparison. Only std::runtime_error and types derived from it are caught.
QString readError(const QString& text) {
    try {
        ParseLcdBank(text);
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("(read without error)");
}

// The file is closed and its buffer flushed on return, so a compiler started afterwards finds the
// full text. A failed open or write aborts the whole test program.
void writeText(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

class TestLcdBank : public QObject {
    Q_OBJECT
private slots:
    void text_data() {
        QTest::addColumn<int>("base");
        QTest::addColumn<bool>("arduino");
        QTest::addColumn<QString>("text");
        // Builds the plain form, where all eight slots appear in order, even blank ones: heart in
        // 0, the bell in 3, a blank but named spare in 7. The bases differ only in the digits, so
        // the caller passes those in.
        const auto arrays = [](const QString& zero, const QString& heart, const QString& bell) {
            const QString zeros = QStringList(8, zero).join(QStringLiteral(", "));
            const QString empty = "u8 newArrray[8] = {" + zeros + "};\n";
            return "u8 heart[8] = {" + heart + "};\n" + empty + empty + "u8 newArrray[8] = {" +
                   bell + "};\n" + empty + empty + empty + "u8 spare[8] = {" + zeros + "};";
        };
        const QString decimal =
            arrays(QStringLiteral("0"), QStringLiteral("0, 10, 31, 31, 14, 4, 0, 0"),
                   QStringLiteral("4, 14, 14, 14, 31, 0, 4, 0"));
        // The first column is the index for LcdBaseFromIndex: 0 is binary, 1 hexadecimal, 2
        // decimal.
        QTest::newRow("decimal") << 2 << false << decimal;
        // Only slots with a lit dot are written and loaded; the default name stands for an
        // empty one.
        QTest::newRow("Arduino") << 2 << true
                                 << "byte heart[8] = {0, 10, 31, 31, 14, 4, 0, 0};\n"
                                    "byte newArrray[8] = {4, 14, 14, 14, 31, 0, 4, 0};\n"
                                    "lcd.createChar(0, heart);\n"
                                    "lcd.createChar(3, newArrray);";
        QTest::newRow("Arduino, binary")
            << 0 << true
            << "byte heart[8] = {0b00000, 0b01010, 0b11111, 0b11111, 0b01110, 0b00100, 0b00000, "
               "0b00000};\n"
               "byte newArrray[8] = {0b00100, 0b01110, 0b01110, 0b01110, 0b11111, 0b00000, "
               "0b00100, 0b00000};\n"
               "lcd.createChar(0, heart);\n"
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

    // Every slot the Arduino lines write gets a name of its own that C++ takes.
    void arduinoNames() {
        LcdBank bank;
        const QStringList names = {"heart", "heart", "", "", " ", "HIGH", "int", "heart_1"};
        for (int i = 0; i < kLcdSlots; ++i)
            bank[i] = {names[i], kHeart};
        bank[3].cells = LcdCells(); // left out: it takes no name
        // Slot 1 repeats heart and would become heart_1, but slot 7 has that name as its own and
        // keeps it, so slot 1 gets a further underscore. A given name thus wins over a made-up one
        // even when its slot comes later. Slot 2 takes the default name; the blank, the macro and
        // the keyword in slots 4 to 6 fall back to lcdChar plus the slot number.
        const std::array<QString, kLcdSlots> expected = {"heart",    "heart_1_", "newArrray",
                                                         QString(),  "lcdChar4", "lcdChar5",
                                                         "lcdChar6", "heart_1"};
        QCOMPARE(LcdArduinoNames(bank), expected);
    }
    void arduinoNamesRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("keyword") << "class";
        QTest::newRow("the lcd object") << "lcd";
        QTest::newRow("a type") << "byte";
        QTest::newRow("macro") << "OUTPUT";
        QTest::newRow("binary constant") << "B00100";
        QTest::newRow("digit first") << "1st";
        QTest::newRow("blank inside") << "my char";
        QTest::newRow("not ASCII") << QString::fromUtf8("coração");
        QTest::newRow("double underscore") << "a__b";
        QTest::newRow("underscore capital") << "_Bell";
    }
    void arduinoNamesRefused() {
        QFETCH(QString, name);
        LcdBank bank;
        bank[2] = {name, kBell};
        QCOMPARE(LcdArduinoNames(bank)[2], QStringLiteral("lcdChar2"));
        // An underscore before a small letter passes, so the two underscore rows above are refused
        // for their exact pattern, which C++ reserves.
        bank[2].name = QStringLiteral("_bell2");
        QCOMPARE(LcdArduinoNames(bank)[2], QStringLiteral("_bell2"));
    }

    void arduinoEmptyBank() {
        const QString text = LcdBankText(LcdBank(), LcdBase::Binary, true);
        QCOMPARE(text, QStringLiteral("// Every slot is empty: there is no character to load."));
        QCOMPARE(readError(text), QStringLiteral("There is no array to read: paste up to 8 lines "
                                                 "such as \"Read\" takes."));
    }

    // What the box shows reads back to the same bank, in every base and both forms; the
    // Arduino form leaves empty slots out and gives a name that C++ refuses another one.
    void roundTrip_data() {
        QTest::addColumn<int>("base");
        QTest::addColumn<bool>("arduino");
        for (int base = 0; base < 3; ++base) {
            QTest::addRow("base %d", base) << base << false;
            QTest::addRow("base %d, Arduino", base) << base << true;
        }
    }
    void roundTrip() {
        QFETCH(int, base);
        QFETCH(bool, arduino);
        LcdBank bank;
        bank[0] = {QStringLiteral("heart"), kHeart};
        // Two slots share a name. The plain form reads both back by position, while the Arduino
        // form must tell them apart in its createChar lines and renames this one after its slot,
        // heart_2.
        bank[2] = {QStringLiteral("heart"), kBell};
        bank[5] = {QStringLiteral(" "), kBell};
        bank[6] = {QString(), kHeart};
        bank[7] = {QStringLiteral("spare"), LcdCells()};
        LcdBank expected = bank;
        if (arduino) {
            expected[2].name = QStringLiteral("heart_2");
            expected[5].name = QStringLiteral("lcdChar5");
            expected[7].name.clear();
        }
        QCOMPARE(readBank(LcdBankText(bank, LcdBaseFromIndex(base), arduino)), expected);
    }

    // Each array goes to the slot its createChar line names, whatever the order of either.
    void createCharSlots() {
        // The calls vary in spacing, object name, semicolon and line end, and all must be read.
        // One array may be loaded twice, as heart is into 6 and 7. With 0, 6 and 7 taken, loose
        // goes to slot 1.
        const std::vector<LcdBankEntry> entries =
            ParseLcdBank(QStringLiteral("byte bell[8] = {4, 14, 14, 14, 31, 0, 4, 0};\n"
                                        "byte heart[8] = {0, 10, 31, 31, 14, 4, 0, 0};\n"
                                        "byte loose[8] = {0, 0, 0, 0, 0, 0, 0, 31};\n"
                                        "  lcd.createChar(6, heart); // the favourite\r\n"
                                        "display . createChar( 0 , bell )\n"
                                        "lcd.createChar(7, heart);\n"));
        QStringList placed;
        // Slot and name together let one comparison check the count and the order by slot before
        // the indexes below rely on them.
        for (const LcdBankEntry& e : entries)
            placed << QStringLiteral("%1:%2").arg(e.slot).arg(e.array.name.value_or("?"));
        // The array no line loads takes the first slot that no line loads.
        QCOMPARE(placed, QStringList({"0:bell", "1:loose", "6:heart", "7:heart"}));
        QCOMPARE(entries[2].array.cells, kHeart);
        QCOMPARE(entries[0].array.cells, kBell);
    }

    // The documented lines pasted into a sketch do not compile; the Arduino lines do, with
    // avr-g++ against a LiquidCrystal stand-in, and load every slot with its character.
    void arduinoTextCompiles_data() {
        QTest::addColumn<int>("base");
        QTest::addColumn<bool>("arduino");
        for (int base = 0; base < 3; ++base)
            QTest::addRow("base %d", base) << base << true;
        // One base is enough here: the compiler stops at the type name u8, which is the same in
        // each base.
        QTest::newRow("documented lines") << 0 << false;
    }
    void arduinoTextCompiles() {
        QFETCH(int, base);
        QFETCH(bool, arduino);
        const QString avrGpp = QStandardPaths::findExecutable(QStringLiteral("avr-g++"));
        if (avrGpp.isEmpty())
            QSKIP("no avr-g++ (Debian gcc-avr)");
        // Every kind of name: doubles, empty ones, a blank, a macro, a keyword.
        LcdBank bank;
        const QStringList names = {"heart", "", "heart", " ", "HIGH", "int", "", "B101"};
        const LcdCells cells[] = {kHeart, kBell, kBell, kHeart, kBell, kHeart, kBell, kHeart};
        for (int i = 0; i < kLcdSlots; ++i)
            bank[i] = {names[i], cells[i]};
        // The expected output at the end skips slot 1 by number, so the two must change together.
        bank[1].cells = LcdCells(); // an empty slot, left out

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString sketch = dir.filePath(QStringLiteral("sketch.cpp"));
        writeText(sketch, "#include <LiquidCrystal.h>\n"
                          "LiquidCrystal lcd(12, 11, 5, 4, 3, 2);\n"
                          "void setup() {\n" +
                              LcdBankText(bank, LcdBaseFromIndex(base), arduino) +
                              "\nlcd.begin(16, 2);\n}\n"
                              "void loop() {}\n");
        // TARVIK_FIXTURES must be a string literal, as it is joined to its neighbours at compile
        // time. Both compilers get this path and so the same LiquidCrystal.h.
        const QString include = QStringLiteral("-I" TARVIK_FIXTURES "/arduino");
        // The flags of the Arduino IDE's AVR builds, warnings as errors.
        ProgramCall plain;
        // The search for 'u8' below needs English text and straight quotes, which GCC may change
        // in other locales.
        plain.environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C")); // plain quotes
        // -c stops before linking, because the sketch alone has neither main nor the LiquidCrystal
        // function bodies. With -Wall and -Werror, an array that no createChar line uses fails the
        // build as an unused variable.
        const ProgramRun avr =
            RunProgram(avrGpp,
                       {"-mmcu=atmega328p", "-std=gnu++11", "-Os", "-Wall", "-Wextra", "-Werror",
                        include, "-c", sketch, "-o", dir.filePath("sketch.o")},
                       plain);
        // A negative code would also satisfy the != 0 check below, so it is ruled out before it
        // can count as the expected compile error.
        QVERIFY(avr.exitCode >= 0);
        const QString diagnostics = QString::fromUtf8(avr.err);
        if (!arduino) {
            QVERIFY(avr.exitCode != 0);
            QVERIFY2(diagnostics.contains("'u8' was not declared"), qPrintable(diagnostics));
            return;
        }
        QVERIFY2(avr.exitCode == 0, qPrintable(diagnostics));

        // The same sketch on this machine, with a LiquidCrystal that prints what it loads.
        const QString host = QStandardPaths::findExecutable(QStringLiteral("g++"));
        if (host.isEmpty())
            QSKIP("no g++ to run the sketch with");
        const QString runner = dir.filePath(QStringLiteral("runner.cpp"));
        // Supplies the bodies that the header only declares, and a main that calls setup once. The
        // printed rows have the form LcdRowsHex gives: slot 0 prints 0:000A1F1F0E040000.
        writeText(runner,
                  "#include <LiquidCrystal.h>\n#include <stdio.h>\n"
                  "LiquidCrystal::LiquidCrystal(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, "
                  "uint8_t) {}\n"
                  "void LiquidCrystal::begin(uint8_t, uint8_t) {}\n"
                  "void LiquidCrystal::createChar(uint8_t slot, uint8_t* rows) {\n"
                  "  printf(\"%u:\", slot);\n"
                  "  for (int i = 0; i < 8; ++i) printf(\"%02X\", rows[i]);\n"
                  "  printf(\"\\n\");\n}\n"
                  "void setup();\nint main() { setup(); }\n");
        const ProgramRun build =
            RunProgram(host, {"-std=gnu++11", include, sketch, runner, "-o", dir.filePath("run")});
        QVERIFY2(build.exitCode == 0, build.err.constData());
        const ProgramRun run = RunProgram(dir.filePath(QStringLiteral("run")), {});
        QVERIFY(run.exitCode >= 0);
        QStringList expected;
        for (int i = 0; i < kLcdSlots; ++i) {
            if (i != 1)
                expected << QString::number(i) + ':' + LcdRowsHex(bank[i].cells);
        }
        // Order counts: the createChar lines must run from the lowest slot to the highest.
        QCOMPARE(QString::fromLatin1(run.out).split('\n', Qt::SkipEmptyParts), expected);
    }

    // Pasted from sketches: blank lines, comments, arrays over several lines.
    void pastedForms() {
        // The last line sends heart to slot 0. The two arrays without a call follow in text order,
        // the bell to 1 and the nameless one to 2.
        const std::vector<LcdBankEntry> entries = ParseLcdBank(QStringLiteral(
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
        QCOMPARE(entries.size(), size_t(3));
        QCOMPARE(entries[0].slot, 0);
        QCOMPARE(entries[0].array.cells, kHeart);
        QCOMPARE(entries[0].array.name, std::optional<QString>(QStringLiteral("heart")));
        QCOMPARE(entries[1].slot, 1);
        QCOMPARE(entries[1].array.cells, kBell);
        QCOMPARE(entries[1].array.name, std::optional<QString>(QStringLiteral("bell")));
        QCOMPARE(entries[2].slot, 2);
        QCOMPARE(entries[2].array.cells, fromRows({0, 0, 0, 0, 0, 0, 0, 31}));
        // No name is not the same as an empty one: the optional itself is unset.
        QVERIFY(!entries[2].array.name);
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
        const QString heart = QStringLiteral("byte heart[8] = {0, 10, 31, 31, 14, 4, 0, 0};\n");
        QTest::newRow("createChar of no array")
            << heart + "lcd.createChar(0, heart);\nlcd.createChar(1, bell);"
            << "Line 3: createChar loads \"bell\", but no array here has that name.";
        QTest::newRow("slot 8") << heart + "lcd.createChar(8, heart);"
                                << "Line 2: createChar loads slot 8; the slots are 0 to 7.";
        QTest::newRow("slot loaded twice")
            << heart + "lcd.createChar(2, heart);\n\nlcd.createChar(2, heart);"
            << "Line 4: slot 2 is loaded a second time.";
        // The error belongs to the createChar line, which cannot tell which heart is meant.
        // Without such a line, two arrays of one name are read, as the plain round trip shows.
        QTest::newRow("name declared twice")
            << heart + heart + "lcd.createChar(0, heart);"
            << "Line 3: \"heart\" is declared twice, on lines 1 and 2.";
        QTest::newRow("call not read")
            << heart + "lcd.createChar(heart, 0);"
            << "Line 2: cannot read the createChar call; write it as \"lcd.createChar(0, "
               "name);\".";
        // The eight calls give slots 0 to 7 to heart, so none is free for the nameless array, and
        // the report points at that array's line.
        QTest::newRow("no slot left")
            << heart + "{0, 0, 0, 0, 0, 0, 0, 1}\n" +
                   QStringLiteral("lcd.createChar(%1, heart);\n").arg(0).repeated(1) +
                   "lcd.createChar(1, heart);\nlcd.createChar(2, heart);\n"
                   "lcd.createChar(3, heart);\nlcd.createChar(4, heart);\n"
                   "lcd.createChar(5, heart);\nlcd.createChar(6, heart);\n"
                   "lcd.createChar(7, heart);"
            << "Line 2: no slot is left for this array; the createChar lines load the others.";
        // Having no array at all is reported ahead of the call that names an unknown x.
        QTest::newRow("nothing") << "\n  \n// just a comment\nlcd.createChar(0, x);"
                                 << "There is no array to read: paste up to 8 lines such as "
                                    "\"Read\" takes.";
    }
    void badTexts() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(readError(text), message);
    }

    // Two digits make a row, so the text needs exactly 16: the short case has 14 and the long one
    // 18. The case above 31 has the right length but starts with 0x20, which is 32.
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
        if (valid) {
            QCOMPARE(*cells, kHeart);
            QCOMPARE(LcdRowsHex(*cells), QStringLiteral("000A1F1F0E040000"));
        }
    }
};

// These tests create no widgets or windows, so a core application is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TestLcdBank)
#include "test_lcdbank.moc"
