/*
 * Runs the hex2bin program as a child process on small Intel HEX inputs and compares its exit
 * code, both output streams and the files it leaves with exact expectations. The helpers at the
 * top build the input: recordsAt turns an address and data into record lines, hexFile closes them
 * with an end record, and run or shell starts the program and returns a Result. Most tests come as
 * a pair, where the _data slot lists rows and the slot of the same name runs once per row. Some
 * rows take their expectation from srec_cat or objcopy instead of a literal, and those tests skip
 * when the peer is not installed.
 */
#include "support/hextext.h"
#include "support/testfiles.h"
#include "support/toolpath.h"

#include "support/programrun.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// Besides being the program that run starts, this path is handed to shell scripts as their $0, so
// a script calls hex2bin without quoting its path into the script text.
const QString kHex2Bin = ToolPath("hex2bin");

// What one finished run left behind. The two streams differ in type because standard output may
// carry a binary image, which must stay raw bytes, while messages are compared as text.
struct Result {
    // Stays -1 unless a run fills it in, a value that none of the expected exit codes 0, 1 and 2
    // equals.
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Input is what the program finds on its standard input; it is empty by default. Standard error is
// decoded as UTF-8 here, so the tests can compare it with messages built around a QString path.
Result run(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
    const ProgramRun r = RunProgram(program, arguments, ProgramCall::withInput(input));
    return {r.exitCode, r.out, QString::fromUtf8(r.err)};
}

// For what QProcess cannot pass: file names that are not UTF-8, closed streams.
Result shell(const QString& script, const QStringList& arguments = {}) {
    // With sh -c, the first argument after the script becomes $0 and the following ones $1, $2 and
    // so on. Scripts therefore write "$0" for hex2bin and "$1" for the first of the arguments.
    return run(QStringLiteral("/bin/sh"), QStringList{"-c", script, kHex2Bin} + arguments);
}

// A recognisable pattern: byte i is i * 7 + seed, cut to 8 bits, so bytes(4, 1) is 01 08 0F 16. As
// 7 is odd, the values repeat only after 256 bytes, and two small seeds that differ give different
// bytes at each position. That shows which record a byte in an image came from.
QByteArray bytes(int size, int seed) {
    QByteArray result;
    for (int i = 0; i < size; ++i)
        result += char(i * 7 + seed);
    return result;
}

// Records of up to 16 bytes holding `data` from `address` on, each 64 KiB after its
// linear base record. `address` is a multiple of 16.
QList<QByteArray> recordsAt(uint32_t address, const QByteArray& data) {
    QList<QByteArray> lines;
    for (int at = 0; at < data.size(); at += 16) {
        // Unsigned 32 bits, as addresses such as 0xFFFF0000 do not fit a signed int.
        const uint32_t here = address + uint32_t(at);
        // A data record carries just the low 16 bits of its address, so a new base is due at the
        // start and at each 64 KiB boundary. The test for 0 hits that boundary because the steps
        // are 16 and the address is aligned; an unaligned address works as long as the data does
        // not cross a boundary. For 0x1FFF7800 the base holds 1F FF and the record's offset is
        // 0x7800.
        if (at == 0 || (here & 0xFFFF) == 0)
            lines << HexRecordLine(4, 0, QByteArray(1, char(here >> 24)) + char(here >> 16));
        // mid stops at the end of the data, so the last record may be shorter than 16 bytes.
        lines << HexRecordLine(0, int(here & 0xFFFF), data.mid(at, 16));
    }
    return lines;
}

// The text whose CRC the catalogues publish as a preset's check value. It fills addresses 0 to 8,
// so a CRC placed straight after it goes to address 9.
const QByteArray kCheckText = "123456789";

// A whole file: the records, then the end-of-file record.
QByteArray hexFile(const QList<QByteArray>& records) {
    // Tests that need a file without its end record, or with records in an unusual order, call
    // HexText directly instead.
    return HexText(records + QList{HexRecordLine(1, 0)});
}

} // namespace

// Each private slot is one test. Those that look at a whole folder's listing, or that reuse one
// file name from row to row and check whether an output exists, make a folder of their own. The
// others share dir_, where a file left by an earlier test or row is still present, so a name used
// there must not upset another test.
class TestHex2Bin : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // These files lie in the source tree and are only read. As the default output lands beside the
    // input, a test that uses one either gives -o or works on a copy.
    QString fixture(const QString& name) { return QStringLiteral(TARVIK_FIXTURES "/hex/") + name; }

private slots:
    // Every byte where srec_cat puts it; with --from-lowest the same image from the
    // lowest address on, as objcopy gives it (objcopy keeps a type 2 segment when a type 4
    // record follows, so it only serves for linear files).
    void sameAsPeers_data() {
        // "@blank" is not a path but a marker: sameAsPeers writes that input itself before it runs
        // the tools.
        QTest::addColumn<QString>("input");
        // The lowest address that holds data, which is also how many bytes the plain image has
        // before the one made with --from-lowest begins.
        QTest::addColumn<int>("lowest");
        // False where the file has a segment base record, and the comparison with objcopy is left
        // out.
        QTest::addColumn<bool>("linear");
        QTest::newRow("mixed records") << fixture("mixed.hex") << 0x80 << false;
        QTest::newRow("high base, descending") << fixture("highbase.hex") << 0x8000800 << true;
        QTest::newRow("empty record below the lowest data")
            << fixture("emptybelow.hex") << 0x100 << true;
        QTest::newRow("blank lines") << QString("@blank") << 0x10 << true;
    }
    // The plain image begins at address 0 and srec_cat's binary does too, so the two are compared
    // whole. The --from-lowest image must then equal the same bytes with the first `lowest` of
    // them cut off.
    void sameAsPeers() {
        QFETCH(QString, input);
        QFETCH(int, lowest);
        QFETCH(bool, linear);
        const QString srecCat = QStandardPaths::findExecutable("srec_cat");
        const QString objcopy = QStandardPaths::findExecutable("objcopy");
        // Both peers are needed even for the rows that use srec_cat alone, so the test does not
        // pass with half of its comparisons undone.
        if (srecCat.isEmpty() || objcopy.isEmpty())
            QSKIP("srec_cat or objcopy not installed");
        if (input == "@blank") {
            input = dir_.filePath("blank.hex");
            // Mixes CRLF and bare LF endings as well as blank lines, between the data records and
            // before the end record.
            writeFile(input, HexRecordLine(0, 0x10, bytes(8, 1)) + "\r\n\r\n\n" +
                                 HexRecordLine(0, 0x20, bytes(8, 2)) + "\n\n" +
                                 HexRecordLine(1, 0) + "\n");
        }

        const QString ours = dir_.filePath("ours.bin");
        const QString theirs = dir_.filePath("theirs.bin");
        QCOMPARE(run(kHex2Bin, {"-q", "-o", ours, input}).exitCode, 0);
        QCOMPARE(run(srecCat, {input, "-Intel", "-o", theirs, "-Binary"}).exitCode, 0);
        // Kept in memory because objcopy writes over theirs.bin further down, while this image is
        // still needed for the --from-lowest check.
        const QByteArray whole = readFile(theirs);
        QCOMPARE(readFile(ours), whole);

        QCOMPARE(run(kHex2Bin, {"-q", "--from-lowest", "-o", ours, input}).exitCode, 0);
        // For the row with 0x8000800, this drops a little over 128 MiB of fill and leaves the few
        // bytes that the records hold.
        QCOMPARE(readFile(ours), whole.mid(lowest));
        if (linear) {
            QCOMPARE(run(objcopy, {"-I", "ihex", "-O", "binary", input, theirs}).exitCode, 0);
            QCOMPARE(readFile(ours), readFile(theirs));
        }
    }

    // Silent on success; -v prints the summary on standard error, as standard output
    // may carry the image.
    void defaultOutputStdoutAndSummary() {
        // Two dots in the name: the default output replaces only the last suffix, so fw.v2.hex
        // gives fw.v2.bin and not fw.bin.
        const QString input = dir_.filePath("fw.v2.hex");
        // QFile::copy refuses to overwrite, so a file of that name has to go first.
        QFile::remove(input);
        QVERIFY(QFile::copy(fixture("mixed.hex"), input));
        const Result toFile = run(kHex2Bin, {input});
        QCOMPARE(toFile.exitCode, 0);
        QCOMPARE(toFile.err, QString());
        const QByteArray image = readFile(dir_.filePath("fw.v2.bin"));
        // The last record's 255 bytes begin at 0x20010 and end at 0x2010E, the same end address
        // that the summary below must print.
        QCOMPARE(image.size(), 0x20010 + 255);

        const Result toStdout = run(kHex2Bin, {"-v", "-o", "-", input});
        QCOMPARE(toStdout.exitCode, 0);
        QCOMPARE(toStdout.out, image);
        // The whole text is compared, so a change to the wording, the order of the counts or the
        // singular "1 time" shows up here.
        QCOMPARE(
            toStdout.err,
            "hex2bin: " + input +
                ": 8 records: 4 data, 1 end of file, 1 segment base, 0 start segment address, 1 "
                "linear base, 1 "
                "start address; the address went back 1 time\n"
                "hex2bin: standard output: " +
                QString::number(image.size()) + " bytes from 0x0 to 0x2010E\n");
    }

    // Only parts of the output are checked: the base line, the start of the data line with its
    // first two bytes, and the step backwards. The rest of the data may be printed in whatever
    // length the program chooses.
    void debugLines() {
        const Result r =
            run(kHex2Bin, {"--debug", "-o", dir_.filePath("d.bin"), fixture("highbase.hex")});
        QCOMPARE(r.exitCode, 0);
        const QString name = fixture("highbase.hex");
        // Joins two consecutive lines in one string, so it also checks that nothing is printed
        // between them. The address is the base plus the record's offset: 0x8000000 + 0x1000 =
        // 0x8001000.
        QVERIFY2(r.err.contains("hex2bin: " + name + ":1: linear base address 0x8000000\n" +
                                "hex2bin: " + name +
                                ":2: at 0x8001000 (base 0x8000000 + offset 0x1000): 05 0C"),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains(":3: address went back from 0x8001000 to 0x8000800\n"),
                 qPrintable(r.err));
    }

    // A start segment address is reported like the other records; standard output is
    // spooled in /tmp when TMPDIR names no folder.
    void startSegmentAndMissingTmpdir() {
        if (WindowsTools())
            QSKIP("TMPDIR is POSIX's, and Wine keeps its own server there");
        // The four data bytes of a type 3 record are two big-endian words, so 12 34 56 78 must be
        // reported as 0x1234:0x5678.
        const QByteArray hex = HexText({HexRecordLine(3, 0, QByteArray("\x12\x34\x56\x78")),
                                        HexRecordLine(0, 0, "\x41"), HexRecordLine(1, 0)});
        // The shell sets TMPDIR for this one run, and exec then puts hex2bin in the shell's place,
        // so the exit code is hex2bin's own. It calls run directly, as the shell helper has no way
        // to pass standard input.
        const Result r =
            run(QStringLiteral("/bin/sh"),
                {"-c", "TMPDIR=/nonexistent exec \"$0\" --debug -o - -", kHex2Bin}, hex);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QByteArray("\x41"));
        // Input from "-" is called "standard input" in messages, followed by the line number as
        // for a file.
        QVERIFY2(
            r.err.startsWith("hex2bin: standard input:1: start segment address 0x1234:0x5678\n"),
            qPrintable(r.err));
    }

    // A record below the first one makes --from-lowest build the image again; every
    // line is still reported once, as without the option.
    void fromLowestReportsOnce() {
        // The records cover 0x20-0x23, 0x22-0x25, 0x10-0x13 and 0x11-0x12. The third goes below
        // the first, so the image's start moves to 0x10 when two lines have already been handled.
        // The second and fourth each overlap the one before, which makes the two warnings counted
        // below.
        const QString input = dir_.filePath("lower.hex");
        writeFile(input,
                  HexText({HexRecordLine(0, 0x20, bytes(4, 1)), HexRecordLine(0, 0x22, bytes(4, 2)),
                           HexRecordLine(0, 0x10, bytes(4, 3)), HexRecordLine(0, 0x11, bytes(2, 4)),
                           HexRecordLine(1, 0)}));
        const Result whole = run(kHex2Bin, {"--debug", "-o", dir_.filePath("whole.bin"), input});
        const Result lowest =
            run(kHex2Bin, {"--debug", "--from-lowest", "-o", dir_.filePath("lowest.bin"), input});
        QCOMPARE(whole.exitCode, 0);
        QCOMPARE(lowest.exitCode, 0);
        // Line for line the same text: a second pass that reported again, or a first pass that
        // stayed silent, would make the two differ.
        QCOMPARE(lowest.err, whole.err);
        QCOMPARE(whole.err.count("warning"), 2);
        QCOMPARE(readFile(dir_.filePath("lowest.bin")),
                 readFile(dir_.filePath("whole.bin")).mid(0x10));
    }

    // Standard input cannot be read twice: it is kept aside for the second pass.
    void fromLowestOnStandardInput() {
        // The lower record comes second, so the start of the image is not known until 0x20 has
        // been read.
        const QByteArray hex =
            hexFile({HexRecordLine(0, 0x20, bytes(4, 1)), HexRecordLine(0, 0x10, bytes(2, 2))});
        const Result r = run(kHex2Bin, {"--from-lowest", "-o", "-", "-"}, hex);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        // The image runs from 0x10 to 0x23: two bytes at 0x10, then 14 bytes of the default fill 0
        // from 0x12 to 0x1F, then the four at 0x20.
        QCOMPARE(r.out, bytes(2, 2) + QByteArray(14, '\0') + bytes(4, 1));
    }

    // The records leave addresses 2 and 3 unwritten and come in descending order, so the fill has
    // to land in the gap without covering data written earlier. 255 is the highest fill; 256 does
    // not fit a byte and is a usage error, exit 2.
    void fillByte() {
        const QString input = dir_.filePath("gap.hex");
        writeFile(input,
                  hexFile({HexRecordLine(0, 4, bytes(2, 1)), HexRecordLine(0, 0, bytes(2, 2))}));
        // The runs below give no -o, so this is the name that hex2bin derives from gap.hex.
        const QString out = dir_.filePath("gap.bin");
        QCOMPARE(run(kHex2Bin, {"-q", "--fill", "0xFF", input}).exitCode, 0);
        QCOMPARE(readFile(out), bytes(2, 2) + "\xFF\xFF" + bytes(2, 1));
        QCOMPARE(run(kHex2Bin, {"-q", "--fill", "256", input}).exitCode, 2);
    }

    // A failed run changes nothing: the old output stays whole, no new file remains
    // beside it, and nothing reaches standard output. File names are printed as they
    // are, "%2" and all.
    void noPartialOutput_data() {
        // Each row is an input that must fail with exit 1, along with the exact rest of the error
        // line after the input's name.
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("error"); // after "hex2bin: <input>"
        const QByteArray a = bytes(4, 1);
        // The right checksum of this end record is FF, since 01 + FF is 0 modulo 256. With FE the
        // line is well formed but its sum is wrong. The valid record after it must not hide the
        // error.
        QTest::newRow("bad line") << hexFile({HexRecordLine(0, 0, a), ":00000001FE",
                                              HexRecordLine(0, 4, a)})
                                  << QStringList{} << ":2: checksum error";
        // The records cover 0-3 and 2-5, so 2-3 is what they share.
        QTest::newRow("overlap under --strict")
            << hexFile({HexRecordLine(0, 0, a), HexRecordLine(0, 2, a)}) << QStringList{"--strict"}
            << ":2: bytes 0x2-0x3 were already written";
        QTest::newRow("image above the limit")
            << hexFile({HexRecordLine(0, 0, a), HexRecordLine(4, 0, "\xFF\xFF"),
                        HexRecordLine(0, 0, a)})
            << QStringList{"--fill", "0xFF"}
            << ":3: records from 0x0 to 0xFFFF0003 make an image of 4294901764 bytes, above "
               "the limit of 1073741824 (--max-size)";
        // 3000000000 does not fit a signed 32-bit number, so the limit has to be parsed, compared
        // and printed in a wider type.
        QTest::newRow("image above a limit of more than 2 GiB in bytes")
            << hexFile({HexRecordLine(0, 0, a), HexRecordLine(4, 0, "\xFF\xFF"),
                        HexRecordLine(0, 0, a)})
            << QStringList{"--max-size", "3000000000"}
            << ":3: records from 0x0 to 0xFFFF0003 make an image of 4294901764 bytes, above "
               "the limit of 3000000000 (--max-size)";
        // Four bytes from 0x3FD end at 0x400, which makes 1025 bytes: one more than the 1K that is
        // allowed.
        QTest::newRow("image above a given limit")
            << hexFile({HexRecordLine(0, 0x3FD, a)}) << QStringList{"--max-size", "1K"}
            << ":1: records from 0x3FD to 0x400 make an image of 1025 bytes, above the limit "
               "of 1024 (--max-size)";
        // Spaces and line ends alone count as blank lines, so the complaint is about the whole
        // file and has no line number.
        QTest::newRow("no records")
            << QByteArray("\r\n  \r\n") << QStringList{} << ": no Intel HEX records";
        // The file is valid but holds just a base and an end record. The base is given with its
        // length because its first byte is 0, where a C string would stop.
        QTest::newRow("no data records")
            << HexText({HexRecordLine(4, 0, QByteArray("\x00\x01", 2)), HexRecordLine(1, 0)})
            << QStringList{} << ": no data records";
        // Inside a long run of records that follow each other, which goes the fast way.
        QList<QByteArray> run;
        // 3000 records of 16 bytes end at 48000, below 64 KiB, so the mask never wraps and no base
        // record is needed. Without a base line, record i stands on line i + 1.
        for (int i = 0; i < 3000; ++i)
            run << HexRecordLine(0, (16 * i) & 0xFFFF, bytes(16, i));
        QList<QByteArray> badInRun = run;
        // Character 20 is a data digit: the colon, count, offset and type take characters 0 to 8.
        // Swapping it for another hex digit keeps the line well formed and breaks its checksum
        // alone. The choice between '0' and '1' makes sure that the digit really changes.
        badInRun[2500][20] = badInRun[2500][20] == '0' ? '1' : '0';
        QTest::newRow("bad line inside a run")
            << hexFile(badInRun) << QStringList{} << ":2501: checksum error";
        QList<QByteArray> overlapInRun = run;
        overlapInRun.prepend(HexRecordLine(0, 16 * 2000 + 8, a));
        QTest::newRow("overlap inside a run under --strict")
            << hexFile(overlapInRun) << QStringList{"--strict"}
            << ":2002: bytes 0x7D08-0x7D0B were already written";
    }
    // Runs the same failing input twice, first over an existing file and then to standard output.
    // The folder is the row's own, since its listing is compared.
    void noPartialOutput() {
        QFETCH(QByteArray, hex);
        QFETCH(QStringList, options);
        QFETCH(QString, error);
        QTemporaryDir dir;
        // The "%2" would vanish or be replaced if the name passed through a QString::arg chain on
        // its way into the message.
        const QString input = dir.filePath("bad%2.hex");
        const QString output = dir.filePath("keep.bin");
        writeFile(input, hex);
        // An old output with contents that no row's image can equal, so both a partial and a
        // complete overwrite would be seen.
        writeFile(output, bytes(212, 9));
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);

        const Result toFile = run(kHex2Bin, options + QStringList{"-o", output, input});
        QCOMPARE(toFile.exitCode, 1);
        QCOMPARE(toFile.err, "hex2bin: " + input + error + "\n");
        QCOMPARE(readFile(output), bytes(212, 9));
        // A temporary file left beside the output would appear here as an additional name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);

        const Result toStdout = run(kHex2Bin, options + QStringList{"-o", "-", input});
        QCOMPARE(toStdout.exitCode, 1);
        // Some of these errors come after valid records. Nothing may have been sent by then,
        // because bytes on standard output cannot be taken back.
        QCOMPARE(toStdout.out, QByteArray());
        QCOMPARE(toStdout.err, toFile.err);
    }

    // Strict refuses the overlapping record; without it, a warning.
    void overlapWarnsOrFails() {
        // Like the "%2" in noPartialOutput, the "%1" in the name has to survive in the message and
        // also in the default output name.
        const QString input = dir_.filePath("%1overlap.hex");
        writeFile(input,
                  hexFile({HexRecordLine(0, 0, bytes(4, 1)), HexRecordLine(0, 2, bytes(4, 2))}));
        const QString message =
            "hex2bin: " + input + ":2: warning: bytes 0x2-0x3 were already written\n";
        const Result relaxed = run(kHex2Bin, {input});
        QCOMPARE(relaxed.exitCode, 0);
        QCOMPARE(relaxed.err, message);
        // The later record wins where the two meet: addresses 0-1 keep the first record's bytes,
        // while 2-5 hold all four of the second's.
        QCOMPARE(readFile(dir_.filePath("%1overlap.bin")), bytes(4, 1).left(2) + bytes(4, 2));
        const Result strict = run(kHex2Bin, {"--strict", input});
        QCOMPARE(strict.exitCode, 1);
        // The strict error is the same line without "warning: ". remove changes a string in place,
        // hence the copy.
        QCOMPARE(strict.err, QString(message).remove("warning: "));
    }

    // Stopped half-way, the run leaves the old output and no temporary file.
    void terminatedRunLeavesNothing() {
        if (WindowsTools())
            QSKIP("a terminated Windows program gets no say (a console's Ctrl+C does)");
        QTemporaryDir dir;
        // With a FIFO as input, the test decides how much hex2bin gets to read. As long as the
        // writing end stays open there is no end of file, so the run cannot finish by itself.
        const QString fifo = dir.filePath("in.hex");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        writeFile(dir.filePath("out.bin"), "keep me");
        QProcess process;
        process.setStandardErrorFile(QProcess::nullDevice()); // no one reads it meanwhile
        process.start(kHex2Bin, {"-o", dir.filePath("out.bin"), fifo});
        QFile input(fifo);
        QVERIFY(input.open(QIODevice::WriteOnly)); // waits for hex2bin to open it
        QByteArray lines;
        // 4096 records of 45 characters are about 180 KB, more than a Linux pipe holds by default.
        // The write below therefore completes only once hex2bin has taken in a good part of the
        // text. No end record is sent.
        for (int address = 0; address < 0x10000; address += 16)
            lines += HexRecordLine(0, address, bytes(16, address)) + "\r\n";
        QCOMPARE(input.write(lines), lines.size());
        input.flush();
        // More than a block is in: the output has begun, and hex2bin waits for more.
        QTRY_COMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2); // and the temporary
        // terminate sends SIGTERM on POSIX systems, which a program may catch to tidy up; kill
        // would leave it no chance to remove its temporary file.
        process.terminate();
        QVERIFY(process.waitForFinished(10000));
        // Qt reports a process that died of a signal as CrashExit. hex2bin must therefore still
        // end by the signal after its cleaning up, not with an ordinary exit code.
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        // The FIFO in.hex is missing from this list because QDir::Files covers regular files only.
        // The same holds for the count of 2 above, which is out.bin and the temporary.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.bin"});
        QCOMPARE(readFile(dir.filePath("out.bin")), QByteArray("keep me"));
    }

    // Standard output that is closed or full fails the run, never silently.
    void brokenStandardOutput_data() {
        // A row is put together into one shell line, such as "$0" -o - "$1" >/dev/full. The
        // reasons are the system's texts for a closed descriptor and for a full device.
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QString>("redirection");
        QTest::addColumn<QString>("reason");
        QTest::newRow("closed") << "-o - \"$1\""
                                << ">&-"
                                << "Bad file descriptor";
        QTest::newRow("full") << "-o - \"$1\""
                              << ">/dev/full"
                              << "No space left on device";
        // Help and version text are also output that the caller asked for, so failing to write it
        // has to end in exit 1 as well.
        QTest::newRow("help, closed") << "--help"
                                      << ">&-"
                                      << "Bad file descriptor";
        QTest::newRow("version, full") << "--version"
                                       << ">/dev/full"
                                       << "No space left on device";
    }
    void brokenStandardOutput() {
        QFETCH(QString, arguments);
        QFETCH(QString, redirection);
        QFETCH(QString, reason);
        if (!QFileInfo::exists("/dev/full"))
            QSKIP("no /dev/full here");
        const QString input = dir_.filePath("out.hex");
        writeFile(input, hexFile({HexRecordLine(0, 0, bytes(4, 1))}));
        // The redirection applies to hex2bin alone. Standard error stays connected, so the message
        // can still be read.
        const Result r = shell("\"$0\" " + arguments + " " + redirection, {input});
        QCOMPARE(r.exitCode, 1);
        const QString expected = "hex2bin: standard output: " + reason + "\n";
        QCOMPARE(r.err, AsWorded(expected, r.err));
    }

    // An image that begins far below its data is likely a mistake: a word, unless the
    // image is to begin at the data anyway.
    void fillWarning_data() {
        // The warning starts above 16 MiB, so the first two rows stand on either side of that
        // limit. Sizes are rounded up to whole MiB: 0x1000001 bytes are 16 MiB and one byte, and
        // print as 17.
        QTest::addColumn<int>("lowest");
        QTest::addColumn<bool>("fromLowest");
        QTest::addColumn<QString>("warning");
        QTest::newRow("16 MiB") << 0x1000000 << false << QString();
        QTest::newRow("above 16 MiB")
            << 0x1000001 << false
            << "warning: the image begins with 17 MiB of fill below the lowest address "
               "0x1000001 (--from-lowest leaves it out)";
        QTest::newRow("128 MiB")
            << 0x8000000 << false
            << "warning: the image begins with 128 MiB of fill below the lowest address "
               "0x8000000 (--from-lowest leaves it out)";
        QTest::newRow("from the lowest") << 0x8000000 << true << QString();
    }
    // Makes a file with four bytes at `lowest`. All rows succeed with exit 0, as the fill is worth
    // a warning but not an error.
    void fillWarning() {
        QFETCH(int, lowest);
        QFETCH(bool, fromLowest);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        const QString input = dir.filePath("arm.hex");
        // The upper 16 bits of the address as two bytes for the base record. The padding matters
        // because fromHex needs two digits a byte: 0x1000001 >> 16 is "100", which becomes "0100"
        // and then 01 00.
        const QByteArray base(
            QByteArray::fromHex(QByteArray::number(lowest >> 16, 16).rightJustified(4, '0')));
        writeFile(input,
                  HexText({HexRecordLine(4, 0, base),
                           HexRecordLine(0, lowest & 0xFFFF, bytes(4, 1)), HexRecordLine(1, 0)}));
        const Result r =
            run(kHex2Bin, fromLowest ? QStringList{"--from-lowest", input} : QStringList{input});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err,
                 warning.isEmpty() ? QString() : "hex2bin: " + input + ": " + warning + "\n");
        // Without the option the fill below the data is part of the file, so its size is the
        // lowest address plus the four data bytes.
        QCOMPARE(QFileInfo(dir.filePath("arm.bin")).size(), fromLowest ? 4 : lowest + 4);
    }

    // So is fill of more than 16 MiB between the data: option bytes at 0x1FFF7800 above
    // a flash image at 0x08000000, say. A range states the image's extent itself.
    void gapWarning_data() {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("warnings"); // after "hex2bin: <input>: warning: "
        QTest::addColumn<qint64>("size");
        const QByteArray a = bytes(16, 1);
        // Two pieces of 16 bytes, at 0x08000000-0x0800000F and 0x1FFF7800-0x1FFF780F. The gap
        // between them is 0x17FF77F0 bytes, just short of 384 MiB, and is rounded up to that in
        // the warning.
        const QByteArray stm32 = hexFile(recordsAt(0x08000000, a) + recordsAt(0x1FFF7800, a));
        const QString optionBytes = "the image holds 384 MiB of fill from 0x8000010 to "
                                    "0x1FFF77FF between its data (--range keeps one part)";
        // --from-lowest removes the fill below the data but not the gap inside it, so one warning
        // remains and the size counts from 0x08000000.
        QTest::newRow("STM32 option bytes, from the lowest")
            << stm32 << QStringList{"--from-lowest"} << QStringList{optionBytes}
            << qint64(0x1FFF7810 - 0x08000000);
        // The same input from address 0 gets both warnings, the one about the beginning first.
        QTest::newRow("STM32 option bytes")
            << stm32 << QStringList{}
            << QStringList{"the image begins with 128 MiB of fill below the lowest address "
                           "0x8000000 (--from-lowest leaves it out)",
                           optionBytes}
            << qint64(0x1FFF7810);
        // The first piece ends at 0xF and the second begins at 0x1000010, so the gap is exactly
        // 0x1000000 bytes and still passes without a word.
        QTest::newRow("16 MiB between") << hexFile(recordsAt(0, a) + recordsAt(0x1000010, a))
                                        << QStringList{} << QStringList{} << qint64(0x1000020);
        QTest::newRow("a byte more")
            << hexFile(recordsAt(0, a) + recordsAt(0x1000011, a)) << QStringList{}
            << QStringList{"the image holds 17 MiB of fill from 0x10 to 0x1000010 between its "
                           "data (--range keeps one part)"}
            << qint64(0x1000021);
        // The gap is 0x10FFFFF bytes, one less than 17 MiB. Together with the row before, this
        // pins the rounding at both ends: from 16 MiB and a byte up to 17 MiB the text says 17.
        QTest::newRow("a byte short of 17 MiB")
            << hexFile(recordsAt(0, a) + recordsAt(0x110000F, a)) << QStringList{}
            << QStringList{"the image holds 17 MiB of fill from 0x10 to 0x110000E between its "
                           "data (--range keeps one part)"}
            << qint64(0x110001F);
        // Gaps of 10 MiB: none wide alone, but together they are. Equal gaps: the first
        // ones are named.
        const auto every10MiB = [&](int records) {
            // Each step of 0xA00010 is 16 bytes of data and a gap of exactly 0xA00000 bytes, 10
            // MiB. n records leave n - 1 gaps, and the image ends 16 bytes after the start of the
            // last record.
            QList<QByteArray> lines;
            for (int i = 0; i < records; ++i)
                lines += recordsAt(uint32_t(i) * 0xA00010, a);
            return hexFile(lines);
        };
        // Three records leave gaps that add up to 20 MiB, so it is the sum that is held against
        // the 16 MiB limit.
        QTest::newRow("two gaps of 10 MiB")
            << every10MiB(3) << QStringList{}
            << QStringList{"the image holds 20 MiB of fill between its data: 10 MiB from 0x10 to "
                           "0xA0000F and 10 MiB from 0xA00020 to 0x140001F (--range keeps one "
                           "part)"}
            << qint64(0x1400030);
        // At most three gaps are named, in address order here; the fourth is added as "1 more gap"
        // and still counts towards the total of 40 MiB.
        QTest::newRow("four gaps of 10 MiB")
            << every10MiB(5) << QStringList{}
            << QStringList{"the image holds 40 MiB of fill between its data: 10 MiB from 0x10 to "
                           "0xA0000F, 10 MiB from 0xA00020 to 0x140001F, 10 MiB from 0x1400030 to "
                           "0x1E0002F and 1 more gap (--range keeps one part)"}
            << qint64(0x2800050);
        // One such gap stays under the limit. Its size shows that the image was written in full
        // all the same.
        QTest::newRow("one gap of 10 MiB")
            << every10MiB(2) << QStringList{} << QStringList{} << qint64(0xA00020);
        // The gap from 0x10 to 0x1F is 16 bytes, as alignment between sections might leave. It is
        // not named, and the message reads as if the wide gap were the only one.
        QTest::newRow("a wide gap and alignment")
            << hexFile(recordsAt(0, a) + recordsAt(0x20, a) + recordsAt(0x1000040, a))
            << QStringList{}
            << QStringList{"the image holds 17 MiB of fill from 0x30 to 0x100003F between its "
                           "data (--range keeps one part)"}
            << qint64(0x1000050);
        // Gaps under 1 MiB each are counted, not named.
        QList<QByteArray> everyMiB;
        // 18 records, each at the start of a MiB, leave 17 gaps of 1 MiB less 16 bytes. None is
        // large enough to name, but their sum is above 16 MiB and rounds up to 17.
        for (uint32_t i = 0; i < 18; ++i)
            everyMiB += recordsAt(i << 20, a);
        QTest::newRow("17 gaps under 1 MiB")
            << hexFile(everyMiB) << QStringList{}
            << QStringList{"the image holds 17 MiB of fill in 17 gaps between its data (--range "
                           "keeps one part)"}
            << qint64(0x1100010);
        // The size ends with the data at 0x1FFF7810, not at the range's END of 0x20000000: a range
        // cuts the image but does not pad it.
        QTest::newRow("inside a range") << stm32 << QStringList{"--range", "0x08000000:0x20000000"}
                                        << QStringList{} << qint64(0x1FFF7810 - 0x08000000);
    }
    // Checks the whole of standard error, so a row with no warnings also proves that nothing else
    // was printed.
    void gapWarning() {
        QFETCH(QByteArray, hex);
        QFETCH(QStringList, options);
        QFETCH(QStringList, warnings);
        QFETCH(qint64, size);
        QTemporaryDir dir;
        const QString input = dir.filePath("stm32.hex");
        writeFile(input, hex);
        const Result r = run(kHex2Bin, options + QStringList{input});
        QCOMPARE(r.exitCode, 0);
        QString err;
        // Builds the expected text in the order in which the row lists its warnings, which is
        // therefore part of the check.
        for (const QString& warning : warnings)
            err += "hex2bin: " + input + ": warning: " + warning + "\n";
        QCOMPARE(r.err, err);
        QCOMPARE(QFileInfo(dir.filePath("stm32.bin")).size(), size);
    }

    // Any byte string is a file name; "-" is standard input; an output name is made
    // only where one can be.
    void names_data() {
        // Each script runs with hex2bin as $0. Where it writes to a file, it ends with cat, so
        // that names() can check the image on standard output in all cases.
        QTest::addColumn<QString>("script"); // $1: the HEX file, $2: its folder
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("imageOnStdout");
        QTest::addColumn<QString>("error");
        QTest::newRow("standard input") << "\"$0\" -o - - <\"$1\"" << 0 << true << QString();
        // Octal 351 is the single byte E9, an accented e in Latin-1 and not valid UTF-8 when a dot
        // follows. The shell's printf makes the name, since a QString could not carry that byte
        // through.
        QTest::newRow("not UTF-8")
            << "cd \"$2\" && n=$(printf 'lat\\351') && cp \"$1\" \"$n.hex\" && "
               "\"$0\" \"$n.hex\" && cat \"$n.bin\""
            << 0 << true << QString();
        // The leading dot begins the name and not a suffix, so .hidden becomes .hidden.bin rather
        // than .bin.
        QTest::newRow("hidden file keeps its name")
            << "cd \"$2\" && cp \"$1\" .hidden && \"$0\" .hidden && cat .hidden.bin" << 0 << true
            << QString();
        // Exit 2 and the usage hint, as the fault lies in the arguments: the same input with -o -
        // works in the first row.
        QTest::newRow("standard input has no name to change")
            << "\"$0\" - <\"$1\"" << 2 << false
            << "hex2bin: no output name can be made from '-': give one with -o\n"
               "Try 'hex2bin --help' for more information.\n";
        // Deriving a name here would mean a file in /dev, so this path is treated like "-"
        // although it looks like an ordinary file name.
        QTest::newRow("nor has /dev/stdin")
            << "\"$0\" /dev/stdin <\"$1\"" << 2 << false
            << "hex2bin: no output name can be made from '/dev/stdin': give one with -o\n"
               "Try 'hex2bin --help' for more information.\n";
        QTest::newRow("/dev/stdin read")
            << "\"$0\" -o - /dev/stdin <\"$1\"" << 0 << true << QString();
    }
    void names() {
        if (WindowsTools() && QStringList({"not UTF-8", "/dev/stdin read"})
                                  .contains(QLatin1String(QTest::currentDataTag())))
            QSKIP("a POSIX name: bytes that are no UTF-8, a process's own stream");
        QFETCH(QString, script);
        QFETCH(int, exitCode);
        QFETCH(bool, imageOnStdout);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString input = dir.filePath("in.hex");
        // The data begins at address 2, so the image expected below is two bytes of fill and then
        // the four bytes.
        writeFile(input, hexFile({HexRecordLine(0, 2, bytes(4, 1))}));
        const Result r = shell(script, {input, dir.path()});
        QCOMPARE(r.err, error);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.out, imageOnStdout ? QByteArray(2, '\0') + bytes(4, 1) : QByteArray());
    }

    // Outputs that cannot seek get the image the way standard output does; an error
    // is printed once.
    void nonRegularOutput_data() {
        // The error column holds just the start of the message, because the reason after the
        // device's name is the system's text. An empty one means that standard error must be
        // empty.
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("imageOnStdout");
        QTest::addColumn<QString>("error");
        QTest::newRow("standard output by name") << "/dev/stdout" << 0 << true << QString();
        QTest::newRow("device") << "/dev/null" << 0 << false << QString();
        QTest::newRow("device that fails") << "/dev/full" << 1 << false << "hex2bin: /dev/full: ";
    }
    void nonRegularOutput() {
        if (WindowsTools() && QLatin1String(QTest::currentDataTag()) == "standard output by name")
            QSKIP("a process's own streams have no names on Windows");
        QFETCH(QString, output);
        QFETCH(int, exitCode);
        QFETCH(bool, imageOnStdout);
        QFETCH(QString, error);
        if (!QFileInfo::exists(output))
            QSKIP("no such device here");
        const QString input = dir_.filePath("dev.hex");
        // The image begins with 4096 bytes of fill. In a regular file a program could seek over
        // them, but on a pipe or device they have to be written out.
        writeFile(input, hexFile({HexRecordLine(0, 0x1000, bytes(4, 1))}));
        const Result r = run(kHex2Bin, {"-q", "-o", output, input});
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.out, imageOnStdout ? QByteArray(0x1000, '\0') + bytes(4, 1) : QByteArray());
        QVERIFY2(error.isEmpty() ? r.err.isEmpty() : r.err.startsWith(error), qPrintable(r.err));
        // One line end means one message: a failure met when writing and again when closing must
        // not be reported twice.
        QCOMPARE(r.err.count(u'\n'), error.isEmpty() ? 0 : 1);
    }

    // An output named through a link lands where the link points, made there when the
    // link dangles; the link stays. A loop of links is an error.
    void outputThroughLinks() {
        // Windows is left out because the links used here, relative and dangling, are POSIX ones.
        if (WindowsTools())
            QSKIP("POSIX links: Windows names the file itself");
        const QString input = dir_.filePath("linked.hex");
        writeFile(input, hexFile({HexRecordLine(0, 0, bytes(4, 1))}));
        QVERIFY(QDir(dir_.path()).mkpath("images"));
        const QString target = dir_.filePath("images/fw.bin");
        writeFile(target, bytes(9, 9));
        // A relative target is resolved from the folder that holds the link, so both links point
        // into images/ whatever the working directory is.
        QVERIFY(QFile::link("images/fw.bin", dir_.filePath("to-file")));
        QVERIFY(QFile::link("images/new.bin", dir_.filePath("dangling")));
        for (const char* link : {"to-file", "dangling"}) {
            QCOMPARE(run(kHex2Bin, {"-o", dir_.filePath(link), input}).exitCode, 0);
            // A program that finishes by renaming a temporary file onto the given name would
            // replace the link itself with a file, and this would fail.
            QVERIFY(QFileInfo(dir_.filePath(link)).isSymLink());
        }
        // The nine old bytes are gone and not merely overwritten at the front: the file holds the
        // four new ones alone.
        QCOMPARE(readFile(target), bytes(4, 1));
        QCOMPARE(readFile(dir_.filePath("images/new.bin")), bytes(4, 1));

        // Each link points to the other, so following them never reaches a file. The system's own
        // limit on links has to surface as the error.
        QVERIFY(QFile::link("loop-b", dir_.filePath("loop-a")));
        QVERIFY(QFile::link("loop-a", dir_.filePath("loop-b")));
        const Result r = run(kHex2Bin, {"-o", dir_.filePath("loop-a"), input});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err,
                 "hex2bin: " + dir_.filePath("loop-a") + ": Too many levels of symbolic links\n");
    }

    // A file that opens but cannot be read: its name and the reason, and no image.
    void unreadableInputLeavesNoImage() {
        // The file /proc/self/mem shows a process its own memory. It opens normally, but a read
        // from offset 0 fails, as nothing is mapped there. "self" resolves to whichever process
        // opens it, here hex2bin.
        if (!QFileInfo::exists("/proc/self/mem"))
            QSKIP("no /proc here");
        const QString input = dir_.filePath("memx.hex");
        // The link supplies a name ending in .hex, so that a default output, memx.bin, could be
        // made in the test's own folder.
        QVERIFY(QFile::link("/proc/self/mem", input));
        const Result r = run(kHex2Bin, {input});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith("hex2bin: " + input + ": "), qPrintable(r.err));
        QCOMPARE(r.err.count(u'\n'), 1);
        QVERIFY(!QFile::exists(dir_.filePath("memx.bin")));
    }

    // The input is itself called image.bin, so replacing the suffix by .bin gives the input's own
    // name. Without the refusal, the only copy of the HEX text would be lost.
    void refusesToReplaceItsInput() {
        const QString input = dir_.filePath("image.bin");
        const QByteArray hex = hexFile({HexRecordLine(0, 0, bytes(4, 1))});
        writeFile(input, hex);
        const Result r = run(kHex2Bin, {input});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, "hex2bin: " + input +
                            ": the output would replace its own input; nothing was written\n");
        QCOMPARE(readFile(input), hex);
    }

    // One line per range of data in address order, then the start addresses; warnings
    // on standard error as in a conversion.
    void info_data() {
        // Every row must exit with 0; the out column is the complete listing and err what follows
        // the input's name on standard error.
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QString>("err"); // after "hex2bin: <input>"
        // The two loose records rely on the base 0x0800 set last by recordsAt. The one at 0x28
        // touches the 40 bytes that end at 0x27, so the two merge into one range of 48; the byte
        // at 0x40 stays apart. The range at 0x20000000 comes first in the file but last in the
        // list.
        QTest::newRow("gaps, records that touch, out of order")
            << hexFile(recordsAt(0x20000000, bytes(20, 1)) + recordsAt(0x08000000, bytes(40, 2)) +
                       QList<QByteArray>{HexRecordLine(0, 0x28, bytes(8, 3)),
                                         HexRecordLine(0, 0x40, bytes(1, 4))})
            << QStringList{}
            << QByteArray("0x08000000-0x0800002F 48\n0x08000040-0x08000040 1\n"
                          "0x20000000-0x20000013 20\n")
            << QString();
        // 0x10-0x17 and 0x14-0x1B merge to 0x10-0x1B. That is 12 bytes and not 16: the shared four
        // are counted once.
        QTest::newRow("overlap") << hexFile({HexRecordLine(0, 0x10, bytes(8, 1)),
                                             HexRecordLine(0, 0x14, bytes(8, 2))})
                                 << QStringList{} << QByteArray("0x00000010-0x0000001B 12\n")
                                 << ":2: warning: bytes 0x14-0x17 were already written\n";
        // The second type 5 record replaces the first, so the entry is 0x080000C1. The linear
        // entry is printed before the segment one even though a type 3 record came between the
        // two.
        QTest::newRow("both start records, the last of each")
            << HexText({HexRecordLine(5, 0, QByteArray::fromHex("08000001")),
                        HexRecordLine(0, 0, bytes(4, 1)),
                        HexRecordLine(3, 0, QByteArray::fromHex("12345678")),
                        HexRecordLine(5, 0, QByteArray::fromHex("080000C1")), HexRecordLine(1, 0)})
            << QStringList{}
            << QByteArray("0x00000000-0x00000003 4\nentry 0x080000C1\nentry 1234:5678\n")
            << QString();
        // END is the first address left out, so 0x108:0x202 keeps 0x108-0x11F and 0x200-0x201. The
        // 10 bytes dropped are 8 below START and 2 from END on.
        QTest::newRow("inside a range")
            << hexFile(recordsAt(0x100, bytes(32, 1)) + recordsAt(0x200, bytes(4, 2)))
            << QStringList{"--range", "0x108:0x202"}
            << QByteArray("0x00000108-0x0000011F 24\n0x00000200-0x00000201 2\n")
            << ": warning: 10 bytes outside --range 0x108:0x202 left out: 8 below "
               "(0x100-0x107), 2 above (0x202-0x203)\n";
        // A file of every byte at its own address lists as many ranges as it holds,
        // beyond what a conversion keeps apart.
        QList<QByteArray> sparse;
        // One byte at each even address, so no two records touch and each becomes a range of its
        // own. The last lies at 139998 = 0x222DE, which takes the file across two 64 KiB
        // boundaries.
        QByteArray expected;
        for (int i = 0; i < 70000; ++i) {
            sparse << HexRecordLine(0, (i * 2) & 0xFFFF, "\x01");
            // The data record is already at the end of the list, so its base goes in one place
            // before it. This happens at addresses 0, 0x10000 and 0x20000.
            if ((i * 2) % 0x10000 == 0)
                sparse.insert(sparse.size() - 1,
                              HexRecordLine(4, 0, QByteArray(1, '\0') + char(i * 2 >> 16)));
            expected += QString::asprintf("0x%08X-0x%08X 1\n", i * 2, i * 2).toLatin1();
        }
        QTest::newRow("more ranges than a conversion tracks")
            << hexFile(sparse) << QStringList{} << expected << QString();
    }
    void info() {
        QFETCH(QByteArray, hex);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, out);
        QFETCH(QString, err);
        const QString input = dir_.filePath("info.hex");
        writeFile(input, hex);
        const Result r = run(kHex2Bin, QStringList{"--info"} + options + QStringList{input});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, out);
        QCOMPARE(r.err, err.isEmpty() ? QString() : "hex2bin: " + input + err);
        // --info is a report only, so the default output name must not come into being.
        QVERIFY(!QFile::exists(dir_.filePath("info.bin")));
    }

    // --range cuts records where START and END fall; --pad-to fills the slot. What is
    // left out is said once, and is an error under --strict.
    void rangeAndPad_data() {
        // In a row that fails, image is empty and the output must not exist. An "@" in err stands
        // for the input's path, which is not known until the test has made its folder.
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QString>("err"); // after "hex2bin: <input>"
        // Three pieces, 52 bytes in all: 0x08000000-0x08000027, 0x08000100-0x08000107 and
        // 0x1FFF0000-0x1FFF0003. The rows below cut the same file in different places.
        const QByteArray slot =
            hexFile(recordsAt(0x08000000, bytes(40, 1)) + recordsAt(0x08000100, bytes(8, 2)) +
                    recordsAt(0x1FFF0000, bytes(4, 3)));
        // START cuts 5 bytes off the first piece and leaves 35. Then come 216 bytes of fill up to
        // 0x100 and the first 3 bytes of the second piece. Left out above are its other 5 and the
        // 4 at 0x1FFF0000, which makes 9.
        QTest::newRow("START and END inside records")
            << slot << QStringList{"--range", "0x08000005:0x08000103"} << 0
            << bytes(40, 1).mid(5) + QByteArray(0x100 - 40, '\0') + bytes(3, 2)
            << ": warning: 14 bytes outside --range 0x8000005:0x8000103 left out: 5 below "
               "(0x8000000-0x8000004), 9 above (0x8000103-0x1FFF0003)\n";
        // The range keeps 16 bytes, up to 0x08000010, and --pad-to adds four of the fill, up to
        // but not including 0x08000014. Left out are 24 bytes of the first piece, 8 of the second
        // and 4 of the third: 36.
        QTest::newRow("padded with the fill")
            << slot
            << QStringList{"--range", "0x08000000:0x08000010", "--pad-to", "0x08000014", "--fill",
                           "0xFF"}
            << 0 << bytes(16, 1) + QByteArray(4, '\xFF')
            << ": warning: 36 bytes outside --range 0x8000000:0x8000010 left out: 36 above "
               "(0x8000010-0x1FFF0003)\n";
        QTest::newRow("data exactly the range")
            << hexFile(recordsAt(0x400, bytes(16, 1))) << QStringList{"--range", "0x400:0x410"} << 0
            << bytes(16, 1) << QString();
        // The range is exactly the gap between the first two pieces. The warning about what was
        // left out comes first and then the error, so the reader sees where the data really lies.
        QTest::newRow("range with nothing in it")
            << slot << QStringList{"--range", "0x08000028:0x08000100"} << 1 << QByteArray()
            << ": warning: 52 bytes outside --range 0x8000028:0x8000100 left out: 40 below "
               "(0x8000000-0x8000027), 12 above (0x8000100-0x1FFF0003)\n"
               "hex2bin: @: no data inside --range 0x8000028:0x8000100\n";
        // Under --strict the same sentence loses its "warning: " and ends the run, although the
        // range itself holds data.
        QTest::newRow("strict")
            << slot << QStringList{"--strict", "--range", "0x08000000:0x08000200"} << 1
            << QByteArray()
            << ": 4 bytes outside --range 0x8000000:0x8000200 left out: 4 above "
               "(0x1FFF0000-0x1FFF0003)\n";
        // --pad-to names the first address after the image. Eight bytes from 0 already end there,
        // so nothing is added and it is no error; one less, in the next row, is.
        QTest::newRow("pad to where the image ends")
            << hexFile(recordsAt(0, bytes(8, 1))) << QStringList{"--pad-to", "8"} << 0
            << bytes(8, 1) << QString();
        QTest::newRow("image past the pad")
            << hexFile(recordsAt(0, bytes(8, 1))) << QStringList{"--pad-to", "7"} << 1
            << QByteArray() << ": the image already reaches up to 0x8, past --pad-to 0x7\n";
        // 0x100000000 is a valid end, one past the highest 32-bit address, so it is not a usage
        // error. It is refused because 4 GiB exceed the default limit.
        QTest::newRow("pad above the size limit")
            << hexFile(recordsAt(0, bytes(8, 1))) << QStringList{"--pad-to", "0x100000000"} << 1
            << QByteArray()
            << ": the image from 0x0 to 0xFFFFFFFF would be 4294967296 bytes, above the limit "
               "of 1073741824 (--max-size)\n";
    }
    void rangeAndPad() {
        QFETCH(QByteArray, hex);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, image);
        QFETCH(QString, err);
        QTemporaryDir dir;
        const QString input = dir.filePath("slot.hex");
        writeFile(input, hex);
        const Result r = run(kHex2Bin, options + QStringList{input});
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.err, err.isEmpty() ? QString() : "hex2bin: " + input + err.replace("@", input));
        // The output must exist exactly when the run succeeded, a warning or none.
        QCOMPARE(QFile::exists(dir.filePath("slot.bin")), exitCode == 0);
        QCOMPARE(readFile(dir.filePath("slot.bin")), image);
    }

    // The catalogue's check value stamped after "123456789", on its own or with the
    // image around it; fill in the range counts as the bytes it stands for. A placeholder
    // that records give is replaced when asked, with a warning.
    void crcStamp_data() {
        // All rows exit with 0. Unless --crc-big-endian is given, the CRC is stored with its
        // lowest byte first.
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QString>("warning"); // after "hex2bin: <input>"
        const QByteArray text = hexFile(recordsAt(0, kCheckText));
        // The CRC-32 of the text is 0xCBF43926, so the bytes in the image read 26 39 F4 CB. With
        // no --crc-range, the check covers the image up to the CRC's own address.
        QTest::newRow("at the end") << text << QStringList{"--crc", "crc32@9"}
                                    << kCheckText + "\x26\x39\xF4\xCB" << QString();
        // The value is 0x4B37 and the option stores it as it reads, high byte first.
        QTest::newRow("big-endian")
            << text << QStringList{"--crc", "crc16-modbus@9", "--crc-big-endian"}
            << kCheckText + "\x4B\x37" << QString();
        QTest::newRow("inside the image, over its placeholder")
            << hexFile(recordsAt(0, kCheckText + QByteArray(4, '\0') + "tail"))
            << QStringList{"--crc", "crc32-bzip2@9", "--crc-replace"}
            << kCheckText + "\x18\x19\x89\xFC" + "tail"
            << ":2: warning: the CRC at 0x9 replaces data bytes 0x9-0xC of this record";
        // The CRC's address lies past the data, so 9, 10 and 11 are filled with 0xEE. The explicit
        // range 0:9 keeps those bytes out of the check, and the result is the known F4.
        QTest::newRow("past the image, with the fill")
            << text << QStringList{"--fill", "0xEE", "--crc", "crc8@12", "--crc-range", "0:9"}
            << kCheckText + "\xEE\xEE\xEE\xF4" << QString();
        // The CRC stands before the bytes it covers. It replaces "ab" at the front, "cd" stays,
        // and the range picks out the nine characters from 0x08000004 on. The value 0x31C3 is
        // stored as C3 31.
        QTest::newRow("a range from the middle, after the CRC")
            << hexFile(recordsAt(0x08000000, "abcd" + kCheckText))
            << QStringList{"--crc",         "crc16-xmodem@0x08000000",
                           "--crc-range",   "0x08000004:0x0800000D",
                           "--from-lowest", "--crc-replace"}
            << "\xC3\x31" + QByteArray("cd") + kCheckText
            << ":2: warning: the CRC at 0x8000000 replaces data bytes 0x8000000-0x8000001 of "
               "this record";
        // --range makes the image begin at 0x08000000 with no fill before it, and again its END
        // adds no padding. The CRC covers two whole 32-bit words, and 0xFEFC54F9 is stored low
        // byte first.
        QTest::newRow("the STM32 unit, by words")
            << hexFile(recordsAt(0x08000000, "12345678"))
            << QStringList{"--range", "0x08000000:0x08000100", "--crc", "stm32@0x08000008"}
            << QByteArray("12345678\xF9\x54\xFC\xFE") << QString();
        // The same image whether the gap holds records of the fill or nothing.
        QTest::newRow("a gap counts as the fill")
            << hexFile(recordsAt(0, kCheckText) + recordsAt(16, "z"))
            << QStringList{"--fill", "0x5A", "--crc", "crc32c@17"} << QByteArray("@gap")
            << QString();
    }
    // The image goes to standard output, which is compared byte for byte; warnings go to standard
    // error and do not mix with it.
    void crcStamp() {
        QFETCH(QByteArray, hex);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, image);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        const QString input = dir.filePath("fw.hex");
        writeFile(input, hex);
        const Result r = run(kHex2Bin, options + QStringList{"-o", "-", input});
        QCOMPARE(r.err, warning.isEmpty() ? QString() : "hex2bin: " + input + warning + "\n");
        QCOMPARE(r.exitCode, 0);
        // The "@gap" row has no literal image. The expected one comes from a second run whose
        // records state the seven 'Z' bytes (0x5A, the fill) outright. r.out was taken before the
        // input is rewritten here.
        if (image == "@gap") {
            writeFile(input, hexFile(recordsAt(0, kCheckText + QByteArray(7, 'Z') + "z")));
            image = run(kHex2Bin, QStringList{"--crc", "crc32c@17", "-o", "-", input}).out;
            // 17 bytes of content and a four-byte CRC. It guards against both runs agreeing on an
            // empty or cut image.
            QCOMPARE(image.size(), 21);
        }
        QCOMPARE(r.out, image);
    }

    // Byte for byte what srec_cat makes of the same input, where it stamps the same CRC
    // (it skips holes: these images have none).
    void crcSameAsSrecCat_data() {
        // The stm32 sizes are multiples of 4, as that preset takes whole words. 1001 ends in a
        // short record of 9 bytes, and 65540 runs across a 64 KiB boundary into a second base
        // record.
        QTest::addColumn<QString>("ours");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<int>("size");
        QTest::newRow("crc32") << "crc32"
                               << "-CRC32_Little_Endian" << 1001;
        QTest::newRow("crc32 big-endian") << "crc32"
                                          << "-CRC32_Big_Endian" << 4096;
        QTest::newRow("stm32") << "stm32"
                               << "-STM32_Little_Endian" << 1000;
        QTest::newRow("stm32 big-endian") << "stm32"
                                          << "-STM32_Big_Endian" << 65540;
    }
    void crcSameAsSrecCat() {
        QFETCH(QString, ours);
        QFETCH(QString, theirs);
        QFETCH(int, size);
        const QString srecCat = QStandardPaths::findExecutable("srec_cat");
        if (srecCat.isEmpty())
            QSKIP("srec_cat not installed");
        const QString input = dir_.filePath("peer.hex");
        writeFile(input, hexFile(recordsAt(0, bytes(size, 5))));
        // The data begins at 0, so its size is also the first address after it, and the CRC goes
        // there in both tools.
        const QString address = QString::number(size);
        QStringList options{"--crc", ours + "@" + address, "-o", dir_.filePath("ours.bin")};
        // The byte order is part of the srec_cat option's name but an option of its own in
        // hex2bin, so it is derived from that name.
        if (theirs.contains("Big"))
            options << "--crc-big-endian";
        QCOMPARE(run(kHex2Bin, options + QStringList{input}).exitCode, 0);
        QCOMPARE(run(srecCat, {input, "-Intel", theirs, address, "-o", dir_.filePath("theirs.bin"),
                               "-Binary"})
                     .exitCode,
                 0);
        QCOMPARE(readFile(dir_.filePath("ours.bin")), readFile(dir_.filePath("theirs.bin")));
    }

    // Every preset's stamp is found again, as it reads in the image and with its bytes
    // the other way round; a value no preset gives is exit 1.
    void crcFind() {
        // Stamps the same 64 bytes with one preset after another, reads the value back out of the
        // image and asks --crc-find to name the preset. 64 bytes are also 16 whole words, which
        // stm32 needs.
        const QString input = dir_.filePath("find.hex");
        writeFile(input, hexFile(recordsAt(0x100, bytes(64, 9))));
        const QStringList range{"--crc-range", "0x100:0x140"};
        for (const char* name :
             {"crc32", "crc32c", "crc32-mpeg2", "crc32-bzip2", "crc16-ccitt-false", "crc16-xmodem",
              "crc16-kermit", "crc16-modbus", "crc16-arc", "crc8", "stm32"}) {
            // The CRC goes to 0x140, the first address after the data. With --from-lowest the
            // image begins at 0x100, so the stamp is what follows byte 64.
            const Result stamped = run(kHex2Bin, QStringList{"--crc", QString(name) + "@0x140",
                                                             "--from-lowest", "-o", "-", input} +
                                                     range);
            QCOMPARE(stamped.exitCode, 0);
            const QByteArray stamp = stamped.out.mid(64);
            // The stamp is stored low byte first, so turning it round gives the digits in the
            // order in which the number is written: 26 39 F4 CB becomes 0xCBF43926.
            QByteArray reversed = stamp;
            std::reverse(reversed.begin(), reversed.end());
            // Only the digits are put in upper case; the "0x" is added afterwards, to match the
            // form that hex2bin prints.
            const QString value = "0x" + reversed.toHex().toUpper();
            const QString other = "0x" + stamp.toHex().toUpper();
            const QString line = QString(name) + " " + value + "\n";
            const Result found = run(kHex2Bin, QStringList{"--crc-find", value, input} + range);
            QCOMPARE(found.exitCode, 0);
            // Looks for one line in the output instead of comparing it whole, since another preset
            // may happen to give the same value, above all a single byte.
            QVERIFY2(QString(found.out).contains(line), qPrintable(found.out));
            // A CRC of one byte has no second byte order to try.
            if (stamp.size() > 1) {
                const Result swapped =
                    run(kHex2Bin, QStringList{"--crc-find", other, input} + range);
                // Asked for the swapped number, the finder still prints the preset's true value
                // and adds "reversed".
                QVERIFY2(QString(swapped.out).contains(QString(name) + " " + value + " reversed\n"),
                         qPrintable(swapped.out));
            }
        }
        // Not finding a CRC is a failure for scripts too: exit 1, nothing on standard output and
        // the reason on standard error.
        const Result none = run(kHex2Bin, QStringList{"--crc-find", "0x12345678", input} + range);
        QCOMPARE(none.exitCode, 1);
        QCOMPARE(none.out, QByteArray());
        QCOMPARE(none.err, "hex2bin: " + input +
                               ": no CRC gives 0x12345678 over 0x100:0x140 in either byte order\n");
    }

    // The CRC cannot go where it does not fit the image, nor cover itself.
    void crcErrors_data() {
        // All rows use the same 16 bytes at 0x100-0x10F. They end in exit 1 and not 2, because the
        // arguments are well formed and clash only with where the image lies.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("err"); // after "hex2bin: <input>"
        // --range fixes the image's start at 0x100, so a CRC at 0xFC would have to go in front of
        // it.
        QTest::newRow("below the image")
            << QStringList{"--range", "0x100:0x200", "--crc", "crc32@0xFC"}
            << ": the CRC at 0xFC lies below the image, which begins at 0x100";
        // The CRC stands at the very first address of the image, so the default range, from the
        // start up to the CRC, is empty.
        QTest::newRow("nothing before it")
            << QStringList{"--from-lowest", "--crc", "crc32@0x100"}
            << ": no bytes before the CRC at 0x100 to check; give --crc-range";
        QTest::newRow("range below the image")
            << QStringList{"--from-lowest", "--crc", "crc32@0x200", "--crc-range", "0:0x10"}
            << ": the CRC range 0x0:0x10 begins below the image at 0x100";
        QTest::newRow("finder's range below the image")
            << QStringList{"--from-lowest", "--crc-find", "1", "--crc-range", "0:0x10"}
            << ": the CRC range 0x0:0x10 begins below the image at 0x100";
        // 0x100:0x103 holds 3 bytes, less than one word. The preset refuses it instead of padding
        // the word by itself.
        QTest::newRow("part words")
            << QStringList{"--from-lowest", "--crc", "stm32@0x200", "--crc-range", "0x100:0x103"}
            << ": stm32 takes whole 32-bit words, and 0x100:0x103 holds 3 bytes";
        // Four bytes from 0x1FE end at 0x202. The CRC itself counts towards how far the image
        // reaches, even though the data ends long before.
        QTest::newRow("the CRC past the pad")
            << QStringList{"--pad-to", "0x200", "--crc", "crc32@0x1FE"}
            << ": the image already reaches up to 0x202, past --pad-to 0x200";
    }
    void crcErrors() {
        QFETCH(QStringList, options);
        QFETCH(QString, err);
        QTemporaryDir dir;
        const QString input = dir.filePath("fw.hex");
        writeFile(input, hexFile(recordsAt(0x100, bytes(16, 1))));
        const Result r = run(kHex2Bin, options + QStringList{input});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, "hex2bin: " + input + err + "\n");
        QVERIFY(!QFile::exists(dir.filePath("fw.bin")));
    }

    // A CRC on bytes that a record gives names the record's line and writes nothing,
    // unless --crc-replace says the bytes are its placeholder. Records that follow each
    // other are read as runs: the line is still the record's own.
    void crcOverData_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("size");    // of the image written; -1: an error, none written
        QTest::addColumn<QString>("err"); // after "hex2bin: <input>"
        QTest::newRow("on a record inside a run")
            << QStringList{"--crc", "crc32@0x24"} << -1
            << ":4: the CRC at 0x24 would replace data bytes 0x24-0x27 of this record "
               "(--crc-replace allows it)";
        // The same message as without --strict, as this is an error in either case and not a
        // warning that strict turns into one.
        QTest::newRow("under --strict")
            << QStringList{"--strict", "--crc", "crc32@0x24"} << -1
            << ":4: the CRC at 0x24 would replace data bytes 0x24-0x27 of this record "
               "(--crc-replace allows it)";
        // The data ends at 0x3F, so just two of the CRC's four bytes would hit it, and the message
        // names those two.
        QTest::newRow("its first bytes on the last record")
            << QStringList{"--crc", "crc32@0x3E"} << -1
            << ":5: the CRC at 0x3E would replace data bytes 0x3E-0x3F of this record "
               "(--crc-replace allows it)";
        QTest::newRow("across two records, the first named")
            << QStringList{"--crc", "crc16-arc@0x1F"} << -1
            << ":3: the CRC at 0x1F would replace data bytes 0x1F-0x1F of this record "
               "(--crc-replace allows it)";
        QTest::newRow("a placeholder replaced")
            << QStringList{"--crc", "crc32@0x24", "--crc-replace"} << 0x40
            << ":4: warning: the CRC at 0x24 replaces data bytes 0x24-0x27 of this record";
        // 0x40 is the first free address, so no option is needed, and the four bytes bring the
        // image to 0x44.
        QTest::newRow("just after the data")
            << QStringList{"--crc", "crc32@0x40"} << 0x44 << QString();
        // The range drops what the file holds at 0x24, so those addresses are free again. Fill
        // takes 0x20-0x23, and the CRC ends the image at 0x28, beyond the range's END.
        QTest::newRow("over data that --range left out")
            << QStringList{"--range", "0:0x20", "--crc", "crc32@0x24"} << 0x28
            << ": warning: 32 bytes outside --range 0x0:0x20 left out: 32 above (0x20-0x3F)";
    }
    // An old output is put in place first: an error has to leave it as it was, and a success has
    // to replace it with an image of the given size.
    void crcOverData() {
        QFETCH(QStringList, options);
        QFETCH(int, size);
        QFETCH(QString, err);
        QTemporaryDir dir;
        const QString input = dir.filePath("fw.hex");
        const QString output = dir.filePath("fw.bin");
        writeFile(input, hexFile(recordsAt(0, bytes(64, 3))));
        writeFile(output, "old");
        const Result r = run(kHex2Bin, options + QStringList{input});
        QCOMPARE(r.exitCode, size < 0 ? 1 : 0);
        QCOMPARE(r.err, err.isEmpty() ? QString() : "hex2bin: " + input + err + "\n");
        if (size < 0)
            QCOMPARE(readFile(output), QByteArray("old"));
        else
            QCOMPARE(readFile(output).size(), size);
    }

    // A file cut short at a line end reads as whole: only the missing end record tells,
    // a warning or, under --strict, an error. The line is the file's last.
    void missingEndRecord_data() {
        // The lines are built with HexText where the end record is to be missing, and with hexFile
        // for the one row that is complete.
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err"); // after "hex2bin: <input>"
        // 40 bytes make one base and three data records, so the last line is number 4.
        const QList<QByteArray> records = recordsAt(0, bytes(40, 1));
        const QString warning =
            ":4: warning: the file ends without an end-of-file record; it may be cut short";
        QTest::newRow("whole") << hexFile(records) << QStringList{} << 0 << QString();
        QTest::newRow("cut short") << HexText(records) << QStringList{} << 0 << warning;
        QTest::newRow("cut short, strict") << HexText(records) << QStringList{"--strict"} << 1
                                           << QString(warning).remove("warning: ");
        QTest::newRow("blank lines after the data")
            << HexText(records + QList<QByteArray>{"", ""}) << QStringList{} << 0
            << QString(warning).replace(":4:", ":6:");
        QTest::newRow("from the lowest, read twice")
            << HexText(recordsAt(0x100, bytes(4, 1)) + records) << QStringList{"--from-lowest"} << 0
            << QString(warning).replace(":4:", ":6:");
        QTest::newRow("info") << HexText(records) << QStringList{"--info"} << 0 << warning;
    }
    void missingEndRecord() {
        QFETCH(QByteArray, hex);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        QTemporaryDir dir;
        const QString input = dir.filePath("fw.hex");
        writeFile(input, hex);
        const Result r = run(kHex2Bin, options + QStringList{input});
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.err, err.isEmpty() ? QString() : "hex2bin: " + input + err + "\n");
        // --info succeeds without writing an image, so a zero exit code does not mean an output
        // file in that row.
        QCOMPARE(QFile::exists(dir.filePath("fw.bin")),
                 exitCode == 0 && !options.contains("--info"));
    }

    // Two entries are compared in full. The leading line end makes sure that a match starts at the
    // beginning of a line, and endsWith also checks that stm32 comes last in the list.
    void crcList() {
        const Result r = run(kHex2Bin, {"--crc-list"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("\ncrc16-kermit       width=16 poly=0x1021 init=0x0000 refin=true "
                                "refout=true xorout=0x0000 check=0x2189 "
                                "name=\"CRC-16/KERMIT\"\n"),
                 r.out.constData());
        QVERIFY2(r.out.endsWith("\nstm32              width=32 poly=0x04C11DB7 init=0xFFFFFFFF "
                                "refin=false refout=false xorout=0x00000000 check=0xFEFC54F9 "
                                "name=\"CRC-32/MPEG-2\" fed 32-bit words read little-endian; "
                                "check of \"12345678\"\n"),
                 r.out.constData());
    }

    // Exit 0, 1 for data and files, 2 for usage; "hex2bin: " and one line each.
    void usage_data() {
        // Usage errors are found before the input is opened: most rows name a file "a" that does
        // not exist, yet expect exit 2 and not the message about a missing file.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err"); // a final "@" stands for the usage hint
        const QString hint = "Try 'hex2bin --help' for more information.\n";
        QTest::newRow("help") << QStringList{"--help"} << 0 << QString();
        QTest::newRow("version") << QStringList{"--version"} << 0 << QString();
        QTest::newRow("no input") << QStringList{} << 2 << "expected one INPUT file\n@";
        QTest::newRow("two inputs") << QStringList{"a", "b"} << 2 << "expected one INPUT file\n@";
        QTest::newRow("unknown option")
            << QStringList{"--bogus", "a"} << 2 << "unknown option '--bogus'\n@";
        QTest::newRow("unknown short option")
            << QStringList{"-x", "a"} << 2 << "unknown option '-x'\n@";
        QTest::newRow("option without its value")
            << QStringList{"a", "--fill"} << 2 << "option '--fill' needs a value\n@";
        QTest::newRow("fill out of range") << QStringList{"--fill", "256", "a"} << 2
                                           << "--fill needs a whole number from 0 to 255, not "
                                              "'256'\n@";
        // Written with "=", so that -1 is plainly the option's value and cannot be taken for
        // another option.
        QTest::newRow("negative fill") << QStringList{"--fill=-1", "a"} << 2
                                       << "--fill needs a whole number from 0 to 255, not "
                                          "'-1'\n@";
        QTest::newRow("size of 0") << QStringList{"--max-size", "0", "a"} << 2
                                   << "--max-size needs a whole number of bytes from 1, or of K, "
                                      "M or G, not '0'\n@";
        QTest::newRow("size with an unknown unit")
            << QStringList{"--max-size", "3T", "a"} << 2
            << "--max-size needs a whole number of bytes from 1, or of K, M or G, not '3T'\n@";
        // 17179869184 is 2 to the 34th and G stands for 2 to the 30th, so the product is 2 to the
        // 64th, the first value that no longer fits 64 bits.
        QTest::newRow("size past 64 bits")
            << QStringList{"--max-size", "17179869184G", "a"} << 2
            << "--max-size needs a whole number of bytes from 1, or of K, M or G, not "
               "'17179869184G'\n@";
        QTest::newRow("unknown CRC") << QStringList{"--crc", "crc64@0", "a"} << 2
                                     << "unknown CRC 'crc64' (--crc-list shows them)\n@";
        QTest::newRow("CRC without its address")
            << QStringList{"--crc", "crc32", "a"} << 2 << "--crc needs NAME@ADDR, not 'crc32'\n@";
        // The highest address allowed depends on the CRC's width: two bytes must end by
        // 0xFFFFFFFF, so 0xFFFFFFFE is the last place for a CRC of 16 bits.
        QTest::newRow("CRC past 4 GiB")
            << QStringList{"--crc", "crc16-arc@0xFFFFFFFF", "a"} << 2
            << "--crc needs a number from 0 to 0xFFFFFFFE, not '0xFFFFFFFF'\n@";
        QTest::newRow("range without END") << QStringList{"--range", "0x100", "a"} << 2
                                           << "--range needs START:END, not '0x100'\n@";
        // END is not part of the range, so equal bounds would select nothing.
        QTest::newRow("empty range") << QStringList{"--range", "0x100:0x100", "a"} << 2
                                     << "--range needs START below END, not '0x100:0x100'\n@";
        // The unit letters belong to --max-size and are not accepted in addresses. The upper bound
        // is 0x100000000, so that a range can include the last 32-bit address.
        QTest::newRow("range with a bad number")
            << QStringList{"--range", "0:12k", "a"} << 2
            << "--range needs a number from 0 to 0x100000000, not '12k'\n@";
        QTest::newRow("range from the lowest")
            << QStringList{"--range", "0:16", "--from-lowest", "a"} << 2
            << "--range and --from-lowest do not go together: the image begins at START\n@";
        // The CRC takes 0xE to 0x11 and the range ends at 0xF, so it would check two of its own
        // bytes. Both options together show that, so it is a usage error and needs no input.
        QTest::newRow("CRC range holding the CRC")
            << QStringList{"--crc", "crc32@0x0E", "--crc-range", "0:0x10", "a"} << 2
            << "--crc-range 0x0:0x10 holds the CRC's own bytes at 0xE\n@";
        QTest::newRow("CRC range alone") << QStringList{"--crc-range", "0:0x10", "a"} << 2
                                         << "--crc-range goes with --crc or --crc-find\n@";
        QTest::newRow("byte order alone")
            << QStringList{"--crc-big-endian", "a"} << 2 << "--crc-big-endian goes with --crc\n@";
        QTest::newRow("replacing alone")
            << QStringList{"--crc-replace", "a"} << 2 << "--crc-replace goes with --crc\n@";
        QTest::newRow("info and an output")
            << QStringList{"--info", "-o", "x.bin", "a"} << 2
            << "--info writes no image: -o, --pad-to and --crc do not go with it\n@";
        QTest::newRow("finder and a stamp")
            << QStringList{"--crc-find", "1", "--crc", "crc8@0", "a"} << 2
            << "--crc-find writes no image: -o, --pad-to and --crc do not go with it\n@";
        // This row and the next fail on the file rather than on the arguments: exit 1, and no hint
        // about --help.
        QTest::newRow("missing input") << QStringList{"/nonexistent/x.hex"} << 1
                                       << "/nonexistent/x.hex: No such file or directory\n";
        QTest::newRow("input is a folder")
            << QStringList{"-o", "-", "/"} << 1 << "/: Is a directory\n";
    }
    void usage() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        const Result r = run(kHex2Bin, arguments);
        QCOMPARE(r.exitCode, exitCode);
        // Help and version are successes. They print to standard output, and only the beginning of
        // the text is checked, so its details may change.
        if (exitCode == 0) {
            QCOMPARE(r.err, QString());
            QVERIFY(
                r.out.startsWith(arguments.first() == "--help" ? "Usage: hex2bin" : "hex2bin 1."));
            return;
        }
        QCOMPARE(r.out, QByteArray());
        // The hint is put in here, so a row ending in "@" demands it and a row without one demands
        // that it be absent.
        if (err.endsWith(u'@'))
            err = err.chopped(1) + "Try 'hex2bin --help' for more information.\n";
        QCOMPARE(r.err, AsWorded("hex2bin: " + err, r.err));
    }
};

// The guiless main makes no GUI application object, so the tests run without a display.
QTEST_GUILESS_MAIN(TestHex2Bin)
#include "test_hex2bin.moc"
