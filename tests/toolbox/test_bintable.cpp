/*
 * Checks the generator that turns a binary file into a C or VHDL array, for elements of one, two
 * or four bytes. Small inputs are compared with tables written out by hand, larger random ones
 * with a plain reference formatter or with the values read back from the text, and the output is
 * also given to a C compiler and a VHDL analyser where installed. Further tests cover failure and
 * cancelling, where an old table must survive unchanged. The file tests share one temporary
 * directory, so each prepares the files it depends on.
 */
#include "common/base/bytefiles.h"
#include "support/testfiles.h"
#include "toolbox/core/bintable.h"

#include "support/programrun.h"
#include <QDir>
#include <QFile>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

// Makes the enums known to Qt's meta-type system, which carries the values of the width and format
// columns. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ElementWidth)
Q_DECLARE_METATYPE(TableFormat)

namespace {

// Ends each text with CR LF, the line ending expected throughout the table whatever the platform.
QByteArray lines(std::initializer_list<const char*> texts) {
    QByteArray result;
    for (const char* text : texts)
        result += QByteArray(text) + "\r\n";
    return result;
}

// The fixed seed makes the same bytes on every run, so a failing row can be repeated. The array
// starts uninitialised because the loop writes every byte.
QByteArray randomBytes(qsizetype size, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

// The element values of the input as the table must show them, in file order.
QList<quint32> elementsOf(const QByteArray& input, int width) {
    // Elements are little-endian: the inner loop starts at the highest byte, so 01 A2 as a word
    // becomes A201. Bytes at the end that do not fill an element are dropped.
    QList<quint32> values;
    for (qsizetype at = 0; at + width <= input.size(); at += width) {
        quint32 value = 0;
        for (int b = width - 1; b >= 0; --b)
            value = value << 8 | quint8(input[at + b]);
        values << value;
    }
    return values;
}

// True only for exit code 0. The output is handed over even on failure and holds standard output
// followed by standard error, so a warning from the program would show up in a comparison.
bool run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
    const ProgramRun r = RunProgram(program, arguments);
    const bool ok = r.exitCode == 0;
    const QByteArray text = r.out + r.err;
    if (output)
        *output = text;
    if (!ok)
        qWarning("%s failed: %s", qPrintable(program), text.constData());
    return ok;
}

// Feeds WriteTable from memory without a file. It keeps a reference, so the byte array must
// outlive the source.
class BytesSource : public ByteSource {
public:
    explicit BytesSource(const QByteArray& bytes) : bytes_(bytes) {}
    // Short reads, as a pipe gives them.
    size_t read(char* data, size_t size) override {
        // At most 65521 bytes for each read, and 0 once the input is used up. The number is odd,
        // so in longer inputs a word or dword can be split between two reads.
        const size_t n = std::min({size, size_t(65521), size_t(bytes_.size() - at_)});
        std::memcpy(data, bytes_.constData() + at_, n);
        at_ += qsizetype(n);
        return n;
    }

private:
    const QByteArray& bytes_;
    qsizetype at_ = 0;
};

// The table written one element at a time with string appends, the plain way: what
// the generator's output must equal byte for byte, whatever it does to be fast.
QByteArray referenceTable(const QByteArray& input, const TableOptions& o) {
    // The enum's value is the element size in bytes, which the other tests rely on too when they
    // cast a number to ElementWidth.
    const int width = int(o.width);
    const bool vhdl = o.format == TableFormat::Vhdl;
    const qsizetype count = input.size() / width;
    // The data lines get the clamped number of tabs and the declaration and closing lines one
    // fewer, but not below zero: 0 tabs and 1 tab both leave the outer lines at the margin.
    const int tabs = std::clamp(o.tabs, 0, kMaxTableTabs);
    const QByteArray inner(tabs, '\t');
    const QByteArray outer(std::max(tabs - 1, 0), '\t');
    const char* vector = width == 1   ? "std_logic_vector(7 downto 0)"
                         : width == 2 ? "std_logic_vector(15 downto 0)"
                                      : "std_logic_vector(31 downto 0)";
    const char* type = o.stdint ? (width == 1   ? "uint8_t"
                                   : width == 2 ? "uint16_t"
                                                : "uint32_t")
                                : (width == 1   ? "unsigned char"
                                   : width == 2 ? "unsigned word"
                                                : "unsigned long word");
    QByteArray out;
    if (vhdl) {
        // The upper bound is the last index, so an empty input gives 0 to -1, which VHDL takes as
        // a null range.
        out += outer + "type tRom_Array is array(0 to " + QByteArray::number(count - 1) + ") of " +
               vector + ";\r\n";
        out += outer + "constant " + (o.name.empty() ? "DATA_ROM" : o.name.c_str()) +
               " :  tRom_Array := (\r\n";
        // An aggregate needs something between its parentheses even for a null range; the C form
        // simply leaves its braces empty.
        if (count == 0)
            out += inner + "others => (others => '0')\r\n";
    } else {
        if (o.stdint)
            out += outer + "#include <stdint.h>\r\n";
        out += outer + "const " + type + " " + (o.name.empty() ? "data" : o.name.c_str()) +
               "[] = {\r\n";
    }
    // Lines of `columns` elements; 0 is 256, and a count past 255 or below 0 never ends one.
    const int perLine = o.columns == 0 ? 256 : o.columns > 0 && o.columns <= 255 ? o.columns : -1;
    // With 3 columns and 4 elements, element 2 is at column 2 and ends the first line with a
    // comma, and element 3 opens the second line and ends it without one.
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype column = perLine > 0 ? i % perLine : i;
        if (column == 0)
            out += inner;
        quint32 value = 0;
        for (int b = width - 1; b >= 0; --b)
            value = value << 8 | quint8(input[i * width + b]);
        QByteArray digits(2 * width, '0');
        // Fills the hex digits from the right, four bits at a time, so the leading zeros set above
        // remain: the byte 0A gives 0A and not A.
        for (qsizetype d = digits.size() - 1; d >= 0; --d, value >>= 4)
            digits[d] = "0123456789ABCDEF"[value & 15];
        // A single VHDL element needs its index in front, since a lone value in parentheses is
        // only an expression and not an array.
        out += vhdl ? (count == 1 ? "0 => x\"" : "x\"") + digits + "\"" : "0x" + digits;
        out += i + 1 < count ? ", " : " ";
        // The last element ends its line even when the line is not full, and the two conditions
        // together still write one line end when it is.
        if (i + 1 == count || (perLine > 0 && column == perLine - 1))
            out += "\r\n";
    }
    out += outer + (vhdl ? ");\r\n" : "};\r\n");
    return out;
}

} // namespace

// One directory serves all tests and is removed with the object. Files stay between tests, so a
// test that reuses a name such as big.txt has to write it again first.
class TestBinTable : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    QString path(const char* name) const { return dir_.filePath(QLatin1String(name)); }

    // The table goes beside the input with the extension changed to txt. Each call replaces in.bin
    // and in.txt, so earlier output must be read before the next call.
    QByteArray generate(const QByteArray& input, const TableOptions& options) {
        writeFile(path("in.bin"), input);
        CreateTable(path("in.bin"), options);
        return readFile(path("in.txt"));
    }

private slots:
    void table_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<ElementWidth>("width");
        QTest::addColumn<TableFormat>("format");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<QByteArray>("expected");

        // Five bytes serve all three widths: five bytes, two words with one byte left over, or one
        // dword with one byte left over.
        const QByteArray five("\x01\xA2\x03\x04\xFF", 5);
        const auto B = ElementWidth::Byte, W = ElementWidth::Word, D = ElementWidth::Dword;
        const auto C = TableFormat::C, V = TableFormat::Vhdl;

        QTest::newRow("byte C") << five << B << C << 4 << 2
                                << lines({"\tconst unsigned char data[] = {",
                                          "\t\t0x01, 0xA2, 0x03, 0x04, ", "\t\t0xFF ", "\t};"});
        QTest::newRow("byte VHDL")
            << five << B << V << 4 << 2
            << lines({"\ttype tRom_Array is array(0 to 4) of std_logic_vector(7 downto 0);",
                      "\tconstant DATA_ROM :  tRom_Array := (",
                      "\t\tx\"01\", x\"A2\", x\"03\", x\"04\", ", "\t\tx\"FF\" ", "\t);"});
        // 01 A2 and 03 04 become A201 and 0403, low byte first; the final FF has no partner.
        QTest::newRow("word C, odd byte ignored")
            << five << W << C << 4 << 2
            << lines({"\tconst unsigned word data[] = {", "\t\t0xA201, 0x0403 ", "\t};"});
        // A lone element is named by its index, and no element at all by "others": a
        // parenthesised single value or "()" is no aggregate.
        QTest::newRow("dword VHDL")
            << five << D << V << 4 << 2
            << lines({"\ttype tRom_Array is array(0 to 0) of std_logic_vector(31 downto 0);",
                      "\tconstant DATA_ROM :  tRom_Array := (", "\t\t0 => x\"0403A201\" ", "\t);"});
        QTest::newRow("dword C declaration")
            << QByteArray("\xFF\xFF\xFF\xFF", 4) << D << C << 8 << 1
            << lines({"const unsigned long word data[] = {", "\t0xFFFFFFFF ", "};"});
        QTest::newRow("word VHDL vector")
            << QByteArray("\x34\x12", 2) << W << V << 8 << 1
            << lines({"type tRom_Array is array(0 to 0) of std_logic_vector(15 downto 0);",
                      "constant DATA_ROM :  tRom_Array := (", "\t0 => x\"1234\" ", ");"});
        QTest::newRow("byte padded to two digits")
            << QByteArray("\x0A", 1) << B << C << 8 << 1
            << lines({"const unsigned char data[] = {", "\t0x0A ", "};"});
        QTest::newRow("empty VHDL")
            << QByteArray() << B << V << 8 << 1
            << lines({"type tRom_Array is array(0 to -1) of std_logic_vector(7 downto 0);",
                      "constant DATA_ROM :  tRom_Array := (", "\tothers => (others => '0')", ");"});
        QTest::newRow("empty C") << QByteArray() << B << C << 8 << 1
                                 << lines({"const unsigned char data[] = {", "};"});
        // Three bytes hold no whole dword, so the result is the same as for an empty file.
        QTest::newRow("shorter than one element")
            << QByteArray("\x01\x02\x03", 3) << D << V << 8 << 1
            << lines({"type tRom_Array is array(0 to -1) of std_logic_vector(31 downto 0);",
                      "constant DATA_ROM :  tRom_Array := (", "\tothers => (others => '0')", ");"});
        // The last line is exactly full, so no empty line may follow it.
        QTest::newRow("exact multiple of the columns")
            << QByteArray("\x01\x02\x03\x04", 4) << B << C << 2 << 1
            << lines({"const unsigned char data[] = {", "\t0x01, 0x02, ", "\t0x03, 0x04 ", "};"});
        QTest::newRow("one column")
            << QByteArray("\x01\x02\x03", 3) << B << C << 1 << 1
            << lines({"const unsigned char data[] = {", "\t0x01, ", "\t0x02, ", "\t0x03 ", "};"});
        QTest::newRow("negative columns: one line")
            << QByteArray("\x01\x02\x03", 3) << B << C << -1 << 1
            << lines({"const unsigned char data[] = {", "\t0x01, 0x02, 0x03 ", "};"});
        // 300 lies outside the 1 to 255 that set a line length, so the elements never wrap. It is
        // not cut down to 255 or taken modulo 256.
        QTest::newRow("columns above 255: one line")
            << QByteArray("\x01\x02\x03", 3) << B << V << 300 << 1
            << lines({"type tRom_Array is array(0 to 2) of std_logic_vector(7 downto 0);",
                      "constant DATA_ROM :  tRom_Array := (", "\tx\"01\", x\"02\", x\"03\" ",
                      ");"});
        QTest::newRow("no tabs") << QByteArray("\x01", 1) << B << C << 8 << 0
                                 << lines({"const unsigned char data[] = {", "0x01 ", "};"});
        QTest::newRow("negative tabs") << QByteArray("\x01", 1) << B << C << 8 << -3
                                       << lines({"const unsigned char data[] = {", "0x01 ", "};"});
        QTest::newRow("three tabs") << QByteArray("\x01\x02", 2) << B << C << 1 << 3
                                    << lines({"\t\tconst unsigned char data[] = {", "\t\t\t0x01, ",
                                              "\t\t\t0x02 ", "\t\t};"});
    }
    void table() {
        QFETCH(QByteArray, input);
        QFETCH(ElementWidth, width);
        QFETCH(TableFormat, format);
        QFETCH(int, columns);
        QFETCH(int, tabs);
        QFETCH(QByteArray, expected);
        // The options left out keep their defaults, which give the names data and DATA_ROM and the
        // plain C types.
        QCOMPARE(generate(input, {width, format, columns, tabs}), expected);
    }

    void entryPointsKeepTheirWidth_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("byte") << 1;
        QTest::newRow("word") << 2;
        QTest::newRow("dword") << 4;
    }
    void entryPointsKeepTheirWidth() {
        QFETCH(int, width);
        // 40 bytes make 40, 20 or 10 whole elements, so no width leaves a remainder.
        const QByteArray input = randomBytes(40, 7);
        writeFile(path("in.bin"), input);
        const auto create = width == 1   ? CreateTableByte
                            : width == 2 ? CreateTableWord
                                         : CreateTableDword;
        create(path("in.bin"), TableFormat::Vhdl, 5, 2);
        QCOMPARE(readFile(path("in.txt")),
                 generate(input, {ElementWidth(width), TableFormat::Vhdl, 5, 2}));
    }

    // Column count 0: the 8-bit counter completes a line at its 256th element.
    void zeroColumnsMakeLinesOf256() {
        const QList<QByteArray> out =
            generate(randomBytes(300, 3), {ElementWidth::Byte, TableFormat::C, 0, 1}).split('\n');
        QCOMPARE(out.size(), 5); // declaration, 256, 44, closing, and the empty rest
        QCOMPARE(out[1].count("0x"), 256);
        // Splitting at the line feed leaves the carriage return on each piece. The full line still
        // ends in a comma because 44 elements follow.
        QVERIFY(out[1].endsWith(", \r"));
        QCOMPARE(out[2].count("0x"), 44);
        QVERIFY(out[2].endsWith(" \r") && !out[2].endsWith(", \r"));
    }

    void tabsAreCappedAt255() {
        // 100000 tabs are cut to 255 for the data line, and the outer lines follow the capped
        // number with 254.
        const QByteArray out = generate("\x01", {ElementWidth::Byte, TableFormat::C, 8, 100000});
        QCOMPARE(out, QByteArray(254, '\t') + "const unsigned char data[] = {\r\n" +
                          QByteArray(255, '\t') + "0x01 \r\n" + QByteArray(254, '\t') + "};\r\n");
    }

    // Every element, across read and write blocks, comes back as the file's value.
    void valuesAcrossBlocks_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<TableFormat>("format");
        QTest::addColumn<int>("columns");
        for (int width : {1, 2, 4}) {
            QTest::addRow("width %d C", width) << width << TableFormat::C << 13;
            QTest::addRow("width %d VHDL", width) << width << TableFormat::Vhdl << 13;
        }
        QTest::newRow("one line over many blocks") << 1 << TableFormat::C << -1;
    }
    void valuesAcrossBlocks() {
        QFETCH(int, width);
        QFETCH(TableFormat, format);
        QFETCH(int, columns);
        // The size passes the 1 MiB read block and leaves one byte over for words and three for
        // dwords, so the dropped remainder is tested as well.
        const QByteArray input = randomBytes((1 << 20) + 4099, quint32(width));
        const QByteArray out = generate(input, {ElementWidth(width), format, columns, 1});

        const QRegularExpression element(format == TableFormat::C
                                             ? QStringLiteral("0x([0-9A-F]+)")
                                             : QStringLiteral("x\"([0-9A-F]+)\""));
        const QString text = QString::fromLatin1(out);
        const QList<quint32> expected = elementsOf(input, width);
        qsizetype i = 0;
        for (const QRegularExpressionMatch& m : element.globalMatch(text)) {
            // The match takes as many digits as it finds, so a missing leading zero shows here as
            // a wrong length even though the value would be right.
            QCOMPARE(m.captured(1).size(), 2 * width);
            QVERIFY(i < expected.size());
            QCOMPARE(m.captured(1).toUInt(nullptr, 16), expected[i++]);
        }
        QCOMPARE(i, expected.size());
        // The header and closing lines hold no comma, so there is exactly one between each pair of
        // elements.
        QCOMPARE(out.count(","), expected.size() - 1);
        // Equal counts mean that no line feed stands without its carriage return.
        QCOMPARE(out.count("\r\n"), out.count('\n'));
        // Rounds up for a partly filled last line: 526337 words at 13 columns need 40488 lines.
        const qsizetype dataLines = columns > 0 ? (expected.size() + columns - 1) / columns : 1;
        // Only data lines have a space before the line end. The total below adds the declaration
        // and closing line for C, and one more for the VHDL array type.
        QCOMPARE(out.count(" \r\n"), dataLines);
        QCOMPARE(out.count('\n'), dataLines + (format == TableFormat::Vhdl ? 3 : 2));
    }

    // Random inputs of sizes around lines, blocks and elements, through every option:
    // byte for byte what the plain way writes.
    void sameAsPlainFormatting_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("tabs");
        // The sizes sit at and next to multiples of the line lengths and element widths, and 70001
        // is the first to need more than one read from BytesSource.
        for (const int size : {0, 1, 3, 4, 7, 255, 256, 1023, 1024, 1025, 70001})
            for (const int columns : {-1, 0, 1, 3, 8, 16, 255, 256})
                QTest::addRow("%d bytes, %d columns", size, columns) << size << columns << 1;
        for (const int tabs : {0, 2, 255})
            QTest::addRow("tabs %d", tabs) << 5000 << 8 << tabs;
        // Across the read and write blocks.
        QTest::newRow("1 MiB and 4101 bytes, 16 columns") << (1 << 20) + 4101 << 16 << 1;
        QTest::newRow("1 MiB and 4101 bytes, 0 columns") << (1 << 20) + 4101 << 0 << 3;
        QTest::newRow("1 MiB and 4101 bytes, one line") << (1 << 20) + 4101 << -1 << 1;
    }
    void sameAsPlainFormatting() {
        QFETCH(int, size);
        QFETCH(int, columns);
        QFETCH(int, tabs);
        const QByteArray input = randomBytes(size, quint32(size + columns));
        for (const ElementWidth width :
             {ElementWidth::Byte, ElementWidth::Word, ElementWidth::Dword})
            for (const TableFormat format : {TableFormat::C, TableFormat::Vhdl})
                for (const bool stdint : {false, true})
                    for (const char* name : {"", "rom_1"}) {
                        if (size > 100000 && (stdint || *name)) // they change the header alone
                            continue;
                        TableOptions options{width, format, columns, tabs, name, stdint};
                        // Goes through WriteTable with a source and a target in memory, which
                        // spares these many combinations the disk.
                        BytesSource source(input);
                        MemoryTarget target;
                        WriteTable(source, "in.bin", uint64_t(input.size()), target, options);
                        const QByteArray written(reinterpret_cast<const char*>(target.bytes.data()),
                                                 qsizetype(target.bytes.size()));
                        QCOMPARE(written, referenceTable(input, options));
                    }
    }

    void replacesExistingOutput() {
        // The old file is longer than the new table, so any part of it left behind would show
        // after the closing line.
        writeFile(path("in.txt"), QByteArray(5000, 'z'));
        QCOMPARE(generate("\x01", {ElementWidth::Byte, TableFormat::C, 8, 1}),
                 lines({"const unsigned char data[] = {", "\t0x01 ", "};"}));
    }

    void refusesToReplaceItsOwnInput() {
        // An input already named .txt has itself as the output path. The call must throw before
        // the file is touched.
        const QString input = path("x.txt");
        writeFile(input, "keep me");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, CreateTableByte(input, TableFormat::C, 8, 1));
        QCOMPARE(readFile(input), QByteArray("keep me"));
    }

    void missingInputCreatesNothing() {
        // Clears the output path first, so that its absence at the end says something about this
        // call.
        QFile::remove(path("gone.txt"));
        try {
            CreateTableByte(path("gone.bin"), TableFormat::C, 8, 1);
            QFAIL("no error raised");
        } catch (const std::runtime_error& e) {
            QVERIFY(QString::fromUtf8(e.what()).contains(path("gone.bin")));
        }
        QVERIFY(!QFile::exists(path("gone.txt")));
    }

    void uncreatableOutputGivesTheReason() {
        writeFile(path("blocked.bin"), "\x01");
        // A directory already holding the output name makes the output impossible to create, even
        // for a user with full rights.
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("blocked.txt")));
        try {
            CreateTableByte(path("blocked.bin"), TableFormat::C, 8, 1);
            QFAIL("no error raised");
        } catch (const std::runtime_error& e) {
            const QString text = QString::fromUtf8(e.what());
            QVERIFY2(text.contains(path("blocked.txt")) &&
                         text.contains(QStringLiteral("directory")),
                     qPrintable(text));
        }
    }

    // A write that fails half-way leaves the old table whole and no other file.
    void failedWriteKeepsTheOldTable() {
        writeFile(path("big.bin"), randomBytes(1 << 20, 6));
        writeFile(path("big.txt"), "keep me");
        // The listing is taken after both files are written, so a temporary file left by the
        // failed write would be the only difference.
        const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
        rlimit old;
        QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
        // By default SIGXFSZ kills the process when a file passes the limit. Ignored, it lets the
        // write fail with an error instead.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // Only the soft limit is lowered, to 64 KiB, so it can be raised again without privileges.
        // The input was written earlier because at 1 MiB it would itself break the limit.
        small.rlim_cur = 1 << 16;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        QString error;
        try {
            CreateTableByte(path("big.bin"), TableFormat::C, 8, 1);
        } catch (const std::runtime_error& e) {
            // The message is only stored here. A failing check returns from the test at once, so
            // the checks wait until the limit and the signal handler are restored.
            error = QString::fromUtf8(e.what());
        }
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        QCOMPARE(error, path("big.txt") + ": File too large");
        QCOMPARE(readFile(path("big.txt")), QByteArray("keep me"));
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), before);
    }

    // Progress counts the bytes of whole elements after every block read, up to all of
    // them; the table is the same with it as without.
    void progressAfterEveryBlock() {
        // Two blocks of 1 MiB and three bytes that fill no dword. The expected total is therefore
        // 2 MiB and not the file size.
        const QByteArray input = randomBytes((2 << 20) + 3, 8);
        const TableOptions options{ElementWidth::Dword, TableFormat::Vhdl, 8, 1};
        const QByteArray plain = generate(input, options);
        QList<std::pair<uint64_t, uint64_t>> updates;
        CreateTable(path("in.bin"), options, [&](uint64_t done, uint64_t total) {
            updates.append({done, total});
            // Returning true lets the work go on; false cancels it, as the next test does.
            return true;
        });
        QCOMPARE(readFile(path("in.txt")), plain);
        const uint64_t whole = 2 << 20;
        QCOMPARE(updates, (QList<std::pair<uint64_t, uint64_t>>{{1 << 20, whole}, {whole, whole}}));
    }

    // Cancelled at any block, even the last, the old table stays and nothing is left.
    void cancelKeepsTheOldTable_data() {
        QTest::addColumn<int>("cancelAt");
        QTest::newRow("first block") << 1;
        QTest::newRow("last block") << 3;
    }
    void cancelKeepsTheOldTable() {
        QFETCH(int, cancelAt);
        writeFile(path("big.bin"), randomBytes(3 << 20, 9));
        writeFile(path("big.txt"), "keep me");
        const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
        int updates = 0;
        // The callback returns false on call number cancelAt: with 3 it gives true, true, false,
        // and the third call comes when all 3 MiB are read. The count checked below shows that no
        // call follows the refusal.
        QVERIFY_THROWS_EXCEPTION(
            Cancelled, CreateTable(path("big.bin"), TableOptions{},
                                   [&](uint64_t, uint64_t) { return ++updates < cancelAt; }));
        QCOMPARE(updates, cancelAt);
        QCOMPARE(readFile(path("big.txt")), QByteArray("keep me"));
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), before);
    }

    void fullDiskIsAnError() {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        // Writes to /dev/full fail with a full-disk error, so the failure comes from writing and
        // not from opening. This call names the output path itself instead of deriving it from the
        // input.
        writeFile(path("in.bin"), randomBytes(3 << 20, 5));
        try {
            CreateTable(path("in.bin"), QStringLiteral("/dev/full"), {});
            QFAIL("no error raised");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), "/dev/full: No space left on device");
        }
    }

    // The generated C is valid C and holds the file's values.
    void compilesAsC_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("byte") << 1;
        QTest::newRow("word") << 2;
        QTest::newRow("dword") << 4;
    }
    void compilesAsC() {
        QFETCH(int, width);
        const QString cc = QStandardPaths::findExecutable(QStringLiteral("cc"));
        if (cc.isEmpty())
            QSKIP("no C compiler");
        // 87 bytes are 21 dwords with three bytes over, or 43 words with one byte over.
        const QByteArray input = randomBytes(4 * 21 + 3, 11);
        generate(input, {ElementWidth(width), TableFormat::C, 6, 1});
        // The program includes the table and prints each element in hex on its own line. Taking
        // the length from sizeof also checks the number of elements.
        writeFile(path("main.c"), "#include <stdio.h>\n#include \"in.txt\"\n"
                                  "int main(void) {\n"
                                  "    for (size_t i = 0; i < sizeof data / sizeof data[0]; ++i)\n"
                                  "        printf(\"%lX\\n\", (unsigned long)data[i]);\n"
                                  "    return 0;\n}\n");
        // word is no C type, so it is defined as int, which turns unsigned word and unsigned long
        // word into valid types. With -Werror a mere warning about the table fails the test.
        QVERIFY(run(cc, {"-std=c99", "-Wall", "-Werror", "-Dword=int", "-o", path("table"),
                         path("main.c")}));
        QByteArray printed;
        QVERIFY(run(path("table"), {}, &printed));
        QByteArray expected;
        // Unpadded upper-case hex, to match the %lX of the program above.
        for (quint32 value : elementsOf(input, width))
            expected += QByteArray::number(value, 16).toUpper() + '\n';
        QCOMPARE(printed, expected);
    }

    // The generated VHDL analyses inside a package, however few the elements.
    void analysesAsVhdl_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("size");
        QTest::newRow("byte, no element") << 1 << 0;
        QTest::newRow("byte, one element") << 1 << 1;
        // Five bytes hold a single dword, so this row covers the indexed form at the widest
        // element.
        QTest::newRow("dword, one element") << 4 << 5;
        QTest::newRow("byte, two elements") << 1 << 2;
        QTest::newRow("byte") << 1 << 50;
        QTest::newRow("word") << 2 << 50;
        QTest::newRow("dword") << 4 << 50;
    }
    void analysesAsVhdl() {
        QFETCH(int, width);
        QFETCH(int, size);
        const QString ghdl = QStandardPaths::findExecutable(QStringLiteral("ghdl"));
        if (ghdl.isEmpty())
            QSKIP("no VHDL analyser");
        const QByteArray table =
            generate(randomBytes(size, 13), {ElementWidth(width), TableFormat::Vhdl, 8, 2});
        // Type and constant declarations cannot stand alone in a VHDL file, so a package encloses
        // them, and the library clause makes std_logic_vector visible.
        writeFile(path("rom.vhd"),
                  "library ieee;\r\nuse ieee.std_logic_1164.all;\r\npackage rom is\r\n" + table +
                      "end package;\r\n");
        // The -a option only analyses the file and builds nothing. The work directory keeps the
        // analyser's library file inside the temporary directory.
        QVERIFY(run(ghdl, {"-a", "--workdir=" + dir_.path(), path("rom.vhd")}));
    }
};

QTEST_GUILESS_MAIN(TestBinTable)
#include "test_bintable.moc"
