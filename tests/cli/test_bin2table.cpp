/*
 * Runs the built bin2table program as a child process and compares its output with that of
 * CreateTable, the generator called directly here. initTestCase writes a shared input file, and
 * panelTable makes the expected table from the same bytes for given options. A slot whose name
 * ends in _data fills the rows for the slot of the same name, which Qt Test runs once per row.
 * Cases that check which files remain use a folder of their own, since the shared one keeps files
 * from one case to the next.
 */
#include "support/testfiles.h"
#include "support/toolpath.h"
#include "toolbox/core/bintable.h"

#include "support/programrun.h"
#include <QDir>
#include <QFile>

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Lets QFETCH and addColumn carry the enum in a test table, whose cells are QVariants.
Q_DECLARE_METATYPE(TableFormat)

namespace {

using Run = ProgramRun;

const QString kBin2Table = ToolPath("bin2table");

Run bin2table(const QStringList& arguments, const QByteArray& input = {}) {
    return RunProgram(kBin2Table, arguments, ProgramCall::withInput(input));
}

// For what QProcess cannot pass: names that are not UTF-8, limits, closed streams.
// $0 is bin2table.
Run shell(const QString& script, const QStringList& arguments = {}) {
    // sh -c takes the first word after the script as $0 and the rest as $1, $2 and so on. Scripts
    // can thus call the tool as "$0" without its path being quoted into the script text.
    return RunProgram(QStringLiteral("/bin/sh"), QStringList{"-c", script, kBin2Table} + arguments);
}

} // namespace

class TestBin2Table : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Path of the shared input, set once by initTestCase; errors() checks after each refused run
    // that its bytes are unchanged.
    QString input_;

    // What the panel writes for the same file and options.
    QByteArray panelTable(const TableOptions& options) {
        // CreateTable writes panel.txt beside the file it is given, so working on a copy keeps its
        // result apart from fw.txt, which the tool writes. QFile::copy refuses to overwrite, hence
        // the removal of the last call's copy. Tables made from fw.bin and panel.bin are compared
        // byte for byte, so the input's name must not show in the text.
        const QString copy = dir_.filePath(QStringLiteral("panel.bin"));
        QFile::remove(copy);
        QFile::copy(input_, copy);
        CreateTable(copy, options);
        return readFile(dir_.filePath(QStringLiteral("panel.txt")));
    }

private slots:
    void initTestCase() {
        input_ = dir_.filePath(QStringLiteral("fw.bin"));
        QByteArray bytes;
        // The 77 bytes step by 37 modulo 256: 5, 42, 79 and so on, without a repeat, so a swapped
        // or lost byte shows. They fill nine rows of 8 columns and part of a tenth, and leave one
        // byte over at widths 2 and 4.
        for (int i = 0; i < 77; ++i)
            bytes += char(i * 37 + 5);
        writeFile(input_, bytes);
    }

    void defaultsAreThoseOfAFirstStart() {
        // A table left by an earlier run could make the comparison below pass even if this run
        // wrote nothing.
        QFile::remove(dir_.filePath(QStringLiteral("fw.txt")));
        const Run run = bin2table({input_});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.isEmpty() && run.err.isEmpty());
        QCOMPARE(readFile(dir_.filePath(QStringLiteral("fw.txt"))),
                 panelTable({ElementWidth::Byte, TableFormat::C, 8, 1}));
    }

    // Each row pairs a command line with the options it must come to; what it does not name keeps
    // its default. The rows cover values given as a separate word and after '=', a format in upper
    // case, both hex prefixes (0x10 is 16, $2 is 2) and 0 for columns and tabs.
    void optionsReachTheGenerator_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("width");
        QTest::addColumn<TableFormat>("format");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("tabs");
        QTest::newRow("word VHDL")
            << QStringList{"--width", "2", "--format", "vhdl"} << 2 << TableFormat::Vhdl << 8 << 1;
        QTest::newRow("dword, upper-case format")
            << QStringList{"--width=4", "--format=VHDL", "--columns", "3", "--tabs", "0"} << 4
            << TableFormat::Vhdl << 3 << 0;
        QTest::newRow("hex columns and tabs")
            << QStringList{"--columns", "0x10", "--tabs", "$2"} << 1 << TableFormat::C << 16 << 2;
        QTest::newRow("columns 0")
            << QStringList{"--columns", "0"} << 1 << TableFormat::C << 0 << 1;
    }
    void optionsReachTheGenerator() {
        QFETCH(QStringList, arguments);
        QFETCH(int, width);
        QFETCH(TableFormat, format);
        QFETCH(int, columns);
        QFETCH(int, tabs);
        // Writing to standard output keeps the rows independent: no file from one row can be taken
        // for the result of the next.
        const Run run = bin2table(arguments + QStringList{"-o", "-", input_});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, panelTable({ElementWidth(width), format, columns, tabs}));
    }

    void outputFile() {
        const QString out = dir_.filePath(QStringLiteral("table.h"));
        // The old file is far longer than a table of 77 bytes, so a run that overwrote only its
        // beginning would leave z's at the end and fail the comparison.
        writeFile(out, QByteArray(10000, 'z'));
        QCOMPARE(bin2table({"--output", out, input_}).exitCode, 0);
        QCOMPARE(readFile(out), panelTable({ElementWidth::Byte, TableFormat::C, 8, 1}));
    }

    // The message column holds only a part of the expected text. Status 2 means a wrong command
    // line and 1 a file that cannot be read or written. The usage rows name files such as x that
    // are never created here, because the command line must be refused before the input is opened.
    void errors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no input") << QStringList{} << 2 << "expected one INPUT file";
        QTest::newRow("two inputs") << QStringList{"a", "b"} << 2 << "expected one INPUT file";
        QTest::newRow("bad width")
            << QStringList{"--width", "3", "x"} << 2 << "--width must be 1, 2 or 4";
        QTest::newRow("bad format")
            << QStringList{"--format", "asm", "x"} << 2 << "--format must be c or vhdl";
        QTest::newRow("bad columns")
            << QStringList{"--columns", "8x", "x"} << 2 << "--columns needs a whole number";
        QTest::newRow("columns above 255")
            << QStringList{"--columns", "256", "x"} << 2
            << "--columns needs a whole number from 0 to 255, not '256'";
        QTest::newRow("negative tabs") << QStringList{"--tabs", "-1", "x"} << 2
                                       << "--tabs needs a whole number from 0 to 255, not '-1'";
        QTest::newRow("tabs above 255") << QStringList{"--tabs", "256", "x"} << 2
                                        << "--tabs needs a whole number from 0 to 255";
        QTest::newRow("name that is no identifier")
            << QStringList{"--name", "rom-1", "x"} << 2 << "--name needs a letter";
        QTest::newRow("name reserved in C")
            << QStringList{"--name", "int", "x"} << 2 << "--name 'int' is a reserved word in C";
        QTest::newRow("name reserved in VHDL, in any case")
            << QStringList{"--name", "Signal", "x"} << 2
            << "--name 'Signal' is a reserved word in VHDL";
        QTest::newRow("name with a double underscore")
            << QStringList{"--name", "a__b", "x"} << 2 << "--name needs a letter";
        QTest::newRow("standard input has no name to change")
            << QStringList{"-"} << 2 << "no output name can be made from '-': give one with -o";
        QTest::newRow("unknown option")
            << QStringList{"--colums", "8", "x"} << 2 << "unknown option '--colums'";
        QTest::newRow("missing input")
            << QStringList{"nothere.bin"} << 1 << "nothere.bin: No such file or directory";
        QTest::newRow("input is a folder")
            << QStringList{"-o", "-", "."} << 1 << ".: Is a directory";
        QTest::newRow("output onto input")
            << QStringList{"-o", "@input", "@input"} << 1 << "own input";
        // /dev/full opens normally and then fails each write with ENOSPC, so this row reaches the
        // error path of the write, not that of the open.
        QTest::newRow("full disk") << QStringList{"-o", "/dev/full", "@input"} << 1
                                   << "/dev/full: No space left on device";
    }
    void errors() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // @input in a row becomes the path of the shared file; the "output onto input" row uses it
        // for both ends.
        arguments.replaceInStrings(QStringLiteral("@input"), input_);
        const QByteArray before = readFile(input_);
        const Run run = bin2table(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.startsWith("bin2table: ") &&
                     run.err.contains(AsWorded(message.toUtf8(), run.err)),
                 run.err.constData());
        // A usage error takes two lines, the message and the hint checked next; a file error takes
        // the message alone.
        QCOMPARE(run.err.count('\n'), exitCode == 2 ? 2 : 1);
        if (exitCode == 2)
            QVERIFY(run.err.endsWith("\nTry 'bin2table --help' for more information.\n"));
        // Even the rows that ask for standard output must leave it empty on failure, so a pipeline
        // never receives half a table.
        QVERIFY(run.out.isEmpty());
        QCOMPARE(readFile(input_), before);
    }

    void help() {
        const Run run = bin2table({"--help"});
        QCOMPARE(run.exitCode, 0);
        // Only the option names are looked for, so the wording of the help can change freely; the
        // second argument of QVERIFY2 makes a failure name the missing one.
        for (const char* option : {"--width", "--format", "--name", "--stdint", "--columns",
                                   "--tabs", "--output", "INPUT"})
            QVERIFY2(run.out.contains(option), option);
        QCOMPARE(run.err, QByteArray());
    }

    // Standard input is read whole first: the VHDL header states the element count.
    void standardInput() {
        // The first "-" is the output and the second the input. Without -o the run would be
        // refused, because no output name can be made from "-".
        const Run run = bin2table({"--format", "vhdl", "-o", "-", "-"}, readFile(input_));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, panelTable({ElementWidth::Byte, TableFormat::Vhdl, 8, 1}));
    }

    // A C array without elements compiles nowhere: refused, and nothing is written. An
    // empty VHDL aggregate is valid and is written.
    void inputWithoutElement_data() {
        // The row "less than a word" is not empty: its one byte at width 2 gives 1 / 2 = 0 whole
        // elements, which for C must fail just as an empty input does.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("stdint, empty") << QStringList{"--stdint"} << QByteArray() << 1;
        QTest::newRow("plain C, empty") << QStringList{} << QByteArray() << 1;
        QTest::newRow("less than a word") << QStringList{"--width", "2"} << QByteArray("x") << 1;
        QTest::newRow("VHDL, empty") << QStringList{"--format", "vhdl"} << QByteArray() << 0;
    }
    // Runs each row twice: through pipes, to check the message and the streams, then on a file in
    // a new folder, to check that empty.txt appears exactly when the run succeeds.
    void inputWithoutElement() {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        const Run piped = bin2table(options + QStringList{"-o", "-", "-"}, input);
        QCOMPARE(piped.exitCode, exitCode);
        QCOMPARE(piped.out.isEmpty(), exitCode != 0);
        if (exitCode != 0)
            QCOMPARE(piped.err, QByteArray("bin2table: standard input: no whole element to write, "
                                           "and a C array cannot be empty\n"));
        QTemporaryDir dir;
        const QString path = dir.filePath("empty.bin");
        writeFile(path, input);
        QCOMPARE(bin2table(options + QStringList{path}).exitCode, exitCode);
        QCOMPARE(QFile::exists(dir.filePath("empty.txt")), exitCode == 0);
    }

    // A file that says it is empty and is not (as in /proc) gives its bytes.
    void fileThatSaysItIsEmpty() {
        // Files in /proc report a size of 0, so a reader that relied on the size would find no
        // elements here. The expected bytes are read in the test itself, as the text differs
        // between machines.
        QFile version("/proc/version");
        if (!version.open(QIODevice::ReadOnly))
            QSKIP("no /proc here");
        const QByteArray bytes = version.readAll();
        const Run run = bin2table({"--columns", "0", "-o", "-", "/proc/version"}, {});
        QCOMPARE(run.exitCode, 0);
        // Each byte becomes one element with one 0x prefix, so counting the prefixes counts the
        // bytes.
        QCOMPARE(run.out.count("0x"), bytes.size());
        QVERIFY(run.out.contains("0x4C, 0x69, 0x6E, 0x75, 0x78")); // "Linux"
    }

    // Any byte string is a file name; the output's is made from it.
    void nameNotUtf8() {
        if (WindowsTools())
            QSKIP("Windows names are UTF-16: bytes that are no UTF-8 name no file there");
        // printf turns the octal escape \351 into the single byte 0xE9, which is not valid UTF-8
        // before a dot. The name stays inside the shell, and cat hands back the table. The &&
        // chain stops at the first failing step, so the exit status covers all of them.
        const Run run = shell("cd \"$1\" && n=$(printf 'lat\\351') && cp fw.bin \"$n.bin\" && "
                              "\"$0\" \"$n.bin\" && cat \"$n.txt\"",
                              {dir_.path()});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, panelTable({}));
    }

    // A run that fails half-way changes nothing: the old output stays whole, no new file
    // remains beside it, nothing reaches standard output.
    void noPartialOutput_data() {
        // The first two rows have no redirection and run under the file-size limit; the other two
        // break standard output itself and run without the limit.
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("redirection");
        QTest::addColumn<QByteArray>("error");
        QTest::newRow("file too large") << "table.txt"
                                        << "" << QByteArray("table.txt: File too large");
        QTest::newRow("standard output, file too large")
            << "-"
            << "" << QByteArray("standard output: File too large");
        QTest::newRow("standard output full")
            << "-"
            << ">/dev/full" << QByteArray("standard output: No space left on device");
        QTest::newRow("standard output closed")
            << "-"
            << ">&-" << QByteArray("standard output: Bad file descriptor");
    }
    void noPartialOutput() {
        QFETCH(QString, output);
        QFETCH(QString, redirection);
        QFETCH(QByteArray, error);
        QTemporaryDir dir;
        const QString input = dir.filePath("big.bin");
        // The input is itself larger than the limit, which is no obstacle: the test process writes
        // it, and the limit is set only in the shell started below.
        writeFile(input, QByteArray(100000, '\x5A'));
        writeFile(dir.filePath("table.txt"), "keep me");
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        // Files of at most 64 KiB: the table of 100000 bytes cannot be written.
        const QString limit = redirection.isEmpty() ? "trap '' XFSZ; ulimit -f 128; " : "";
        // An ignored signal stays ignored across exec, so with the trap a write past the limit
        // fails with EFBIG and the tool can report it. ulimit -f counts blocks of 512 bytes in a
        // POSIX shell: 128 * 512 = 65536.
        const Run run = shell(limit + "cd \"$1\" && exec \"$0\" -o \"$2\" big.bin " + redirection,
                              {dir.path(), output});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith("bin2table: ") &&
                     run.err.endsWith(AsWorded(error, run.err) + "\n"),
                 run.err.constData());
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(readFile(dir.filePath("table.txt")), QByteArray("keep me"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
    }

    // The file-size limit with its signal at the default: the old table stays and no
    // temporary is left.
    void killedByFileSizeLimit() {
        if (WindowsTools())
            QSKIP("Windows has no signal that ends a program at a size limit");
        QTemporaryDir dir;
        writeFile(dir.filePath("big.bin"), QByteArray(100000, '\x5A'));
        writeFile(dir.filePath("table.txt"), "keep me");
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        // There is no trap here, unlike in noPartialOutput, so the tool starts with SIGXFSZ at its
        // default action, which ends a process with no chance to clean up. The status is only
        // checked to be other than 0, since a death by signal has no exit code of the tool's own.
        const Run run =
            shell("cd \"$1\" && ulimit -f 128 && exec \"$0\" -o table.txt big.bin", {dir.path()});
        QVERIFY(run.exitCode != 0);
        QCOMPARE(readFile(dir.filePath("table.txt")), QByteArray("keep me"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
    }

    // Bytes that do not fill a last element are worth a word.
    void trailingBytesWarning_data() {
        // The rows pin the singular and the plural wording: 5 bytes at width 2 make two elements
        // and leave 1 byte, 7 bytes at width 4 make one element and leave 3. An empty warning
        // means that standard error must stay empty.
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("warning");
        QTest::newRow("bytes fill every element") << 8 << 4 << QByteArray();
        QTest::newRow("one byte left")
            << 5 << 2
            << QByteArray("warning: the last 1 byte does not fill an element and is left out");
        QTest::newRow("three bytes left")
            << 7 << 4
            << QByteArray("warning: the last 3 bytes do not fill an element and are left out");
    }
    void trailingBytesWarning() {
        QFETCH(int, size);
        QFETCH(int, width);
        QFETCH(QByteArray, warning);
        const QString input = dir_.filePath("odd.bin");
        writeFile(input, QByteArray(size, '\x11'));
        const Run run = bin2table({"--width", QString::number(width), "-o", "-", input});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, warning.isEmpty()
                              ? QByteArray()
                              : "bin2table: " + input.toUtf8() + ": " + warning + "\n");
        // Integer division gives the number of whole elements, 7 / 4 = 1, so the leftover bytes
        // must not appear as a padded element.
        QCOMPARE(run.out.count("0x"), size / width);
    }

    // With --stdint the C compiles as it stands, and holds the file's values.
    void stdintCompiles_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("uint8_t") << 1;
        QTest::newRow("uint16_t") << 2;
        QTest::newRow("uint32_t") << 4;
    }
    // Builds a small C program around the generated header, lets it print each element in hex, and
    // compares that with values computed from the input bytes. The program returns 1 if the
    // element type does not have the asked width, so the exit status checks the type and the
    // output the contents.
    void stdintCompiles() {
        QFETCH(int, width);
        const QString cc = QStandardPaths::findExecutable(QStringLiteral("cc"));
        if (cc.isEmpty())
            QSKIP("no C compiler");
        QTemporaryDir dir;
        QByteArray bytes;
        // 4 * 19 = 76 bytes divide evenly by each width, so nothing is left out, while 76, 38 and
        // 19 elements all leave the last row of 5 columns part filled.
        for (int i = 0; i < 4 * 19; ++i)
            bytes += char(i * 53 + 0xC1);
        writeFile(dir.filePath("in.bin"), bytes);
        const Run table =
            bin2table({"--stdint", "--name", "rom_1", "--width", QString::number(width),
                       "--columns", "5", "-o", dir.filePath("rom.h"), dir.filePath("in.bin")});
        QCOMPARE(table.exitCode, 0);
        writeFile(dir.filePath("main.c"),
                  "#include <stdio.h>\n#include \"rom.h\"\n"
                  "int main(void) {\n"
                  "    for (size_t i = 0; i < sizeof rom_1 / sizeof rom_1[0]; ++i)\n"
                  "        printf(\"%lX\\n\", (unsigned long)rom_1[i]);\n"
                  "    return sizeof rom_1[0] == " +
                      QByteArray::number(width) + " ? 0 : 1;\n}\n");
        // -Werror turns a mere warning about the header into a failed case.
        const Run compiled = RunProgram(cc, {"-std=c99", "-Wall", "-Werror", "-o",
                                             dir.filePath("rom"), dir.filePath("main.c")});
        QVERIFY2(compiled.exitCode == 0, compiled.err.constData());
        const Run printed = RunProgram(dir.filePath("rom"), {});
        QCOMPARE(printed.exitCode, 0);
        QByteArray expected;
        for (int at = 0; at < bytes.size(); at += width) {
            quint32 value = 0;
            // The first byte of an element is its lowest. The input starts C1 F6 2B 60, so width 2
            // gives F6C1 and width 4 gives 602BF6C1; the loop starts at the highest byte and
            // shifts it up as the others follow.
            for (int b = width - 1; b >= 0; --b)
                value = value << 8 | quint8(bytes[at + b]);
            // number() writes no leading zeros and toUpper() raises the digits, which matches the
            // %lX of the C program.
            expected += QByteArray::number(value, 16).toUpper() + '\n';
        }
        QCOMPARE(printed.out, expected);
    }
};

// The guiless main creates a QCoreApplication, so these cases need no display.
QTEST_GUILESS_MAIN(TestBin2Table)
#include "test_bin2table.moc"
