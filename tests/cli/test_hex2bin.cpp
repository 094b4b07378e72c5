#include "support/hextext.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

const QString kHex2Bin = QStringLiteral(TARVIK_BIN_DIR "/hex2bin");

struct Result {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

Result run(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

// For what QProcess cannot pass: file names that are not UTF-8, closed streams.
Result shell(const QString& script, const QStringList& arguments = {}) {
    return run(QStringLiteral("/bin/sh"), QStringList{"-c", script, kHex2Bin} + arguments);
}

QByteArray bytes(int size, int seed) {
    QByteArray result;
    for (int i = 0; i < size; ++i)
        result += char(i * 7 + seed);
    return result;
}

} // namespace

class TestHex2Bin : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    QString fixture(const QString& name) { return QStringLiteral(TARVIK_FIXTURES "/hex/") + name; }

private slots:
    // Every byte where srec_cat puts it; with --from-lowest the same image from the
    // lowest address on, as objcopy gives it (objcopy keeps a type 2 segment when a type 4
    // record follows, so it only serves for linear files).
    void sameAsPeers_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<bool>("linear");
        QTest::newRow("mixed records") << fixture("mixed.hex") << 0x80 << false;
        QTest::newRow("high base, descending") << fixture("highbase.hex") << 0x8000800 << true;
        QTest::newRow("empty record below the lowest data")
            << fixture("emptybelow.hex") << 0x100 << true;
        QTest::newRow("blank lines") << QString("@blank") << 0x10 << true;
    }
    void sameAsPeers() {
        QFETCH(QString, input);
        QFETCH(int, lowest);
        QFETCH(bool, linear);
        const QString srecCat = QStandardPaths::findExecutable("srec_cat");
        const QString objcopy = QStandardPaths::findExecutable("objcopy");
        if (srecCat.isEmpty() || objcopy.isEmpty())
            QSKIP("srec_cat or objcopy not installed");
        if (input == "@blank") {
            input = dir_.filePath("blank.hex");
            writeFile(input, HexRecordLine(0, 0x10, bytes(8, 1)) + "\r\n\r\n\n" +
                                 HexRecordLine(0, 0x20, bytes(8, 2)) + "\n\n" +
                                 HexRecordLine(1, 0) + "\n");
        }

        const QString ours = dir_.filePath("ours.bin");
        const QString theirs = dir_.filePath("theirs.bin");
        QCOMPARE(run(kHex2Bin, {"-q", "-o", ours, input}).exitCode, 0);
        QCOMPARE(run(srecCat, {input, "-Intel", "-o", theirs, "-Binary"}).exitCode, 0);
        const QByteArray whole = readFile(theirs);
        QCOMPARE(readFile(ours), whole);

        QCOMPARE(run(kHex2Bin, {"-q", "--from-lowest", "-o", ours, input}).exitCode, 0);
        QCOMPARE(readFile(ours), whole.mid(lowest));
        if (linear) {
            QCOMPARE(run(objcopy, {"-I", "ihex", "-O", "binary", input, theirs}).exitCode, 0);
            QCOMPARE(readFile(ours), readFile(theirs));
        }
    }

    // Silent on success; -v prints the summary on standard error, as standard output
    // may carry the image.
    void defaultOutputStdoutAndSummary() {
        const QString input = dir_.filePath("fw.v2.hex");
        QFile::remove(input);
        QVERIFY(QFile::copy(fixture("mixed.hex"), input));
        const Result toFile = run(kHex2Bin, {input});
        QCOMPARE(toFile.exitCode, 0);
        QCOMPARE(toFile.err, QString());
        const QByteArray image = readFile(dir_.filePath("fw.v2.bin"));
        QCOMPARE(image.size(), 0x20010 + 255);

        const Result toStdout = run(kHex2Bin, {"-v", "-o", "-", input});
        QCOMPARE(toStdout.exitCode, 0);
        QCOMPARE(toStdout.out, image);
        QCOMPARE(
            toStdout.err,
            "hex2bin: " + input +
                ": 8 records: 4 data, 1 end of file, 1 segment base, 0 start segment address, 1 "
                "linear base, 1 "
                "start address; the address went back 1 times\n"
                "hex2bin: standard output: " +
                QString::number(image.size()) + " bytes from 0x0 to 0x2010E\n");
    }

    void debugLines() {
        const Result r =
            run(kHex2Bin, {"--debug", "-o", dir_.filePath("d.bin"), fixture("highbase.hex")});
        QCOMPARE(r.exitCode, 0);
        const QString name = fixture("highbase.hex");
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
        const QByteArray hex = HexText({HexRecordLine(3, 0, QByteArray("\x12\x34\x56\x78")),
                                        HexRecordLine(0, 0, "\x41"), HexRecordLine(1, 0)});
        const Result r =
            run(QStringLiteral("/bin/sh"),
                {"-c", "TMPDIR=/nonexistent exec \"$0\" --debug -o - -", kHex2Bin}, hex);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QByteArray("\x41"));
        QVERIFY2(
            r.err.startsWith("hex2bin: standard input:1: start segment address 0x1234:0x5678\n"),
            qPrintable(r.err));
    }

    // A record below the first one makes --from-lowest build the image again; every
    // line is still reported once, as without the option.
    void fromLowestReportsOnce() {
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
        QCOMPARE(lowest.err, whole.err);
        QCOMPARE(whole.err.count("warning"), 2);
        QCOMPARE(readFile(dir_.filePath("lowest.bin")),
                 readFile(dir_.filePath("whole.bin")).mid(0x10));
    }

    // Standard input cannot be read twice: it is kept aside for the second pass.
    void fromLowestOnStandardInput() {
        const QByteArray hex =
            HexText({HexRecordLine(0, 0x20, bytes(4, 1)), HexRecordLine(0, 0x10, bytes(2, 2))});
        const Result r = run(kHex2Bin, {"--from-lowest", "-o", "-", "-"}, hex);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, bytes(2, 2) + QByteArray(14, '\0') + bytes(4, 1));
    }

    void fillByte() {
        const QString input = dir_.filePath("gap.hex");
        writeFile(input,
                  HexText({HexRecordLine(0, 4, bytes(2, 1)), HexRecordLine(0, 0, bytes(2, 2))}));
        const QString out = dir_.filePath("gap.bin");
        QCOMPARE(run(kHex2Bin, {"-q", "--fill", "0xFF", input}).exitCode, 0);
        QCOMPARE(readFile(out), bytes(2, 2) + "\xFF\xFF" + bytes(2, 1));
        QCOMPARE(run(kHex2Bin, {"-q", "--fill", "256", input}).exitCode, 2);
    }

    // A failed run changes nothing: the old output stays whole, no new file remains
    // beside it, and nothing reaches standard output. File names are printed as they
    // are, "%2" and all.
    void noPartialOutput_data() {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("error"); // after "hex2bin: <input>"
        const QByteArray a = bytes(4, 1);
        QTest::newRow("bad line") << HexText({HexRecordLine(0, 0, a), ":00000001FE",
                                              HexRecordLine(0, 4, a)})
                                  << QStringList{} << ":2: checksum error";
        QTest::newRow("overlap under --strict")
            << HexText({HexRecordLine(0, 0, a), HexRecordLine(0, 2, a)}) << QStringList{"--strict"}
            << ":2: bytes 0x2-0x3 were already written";
        QTest::newRow("image above the limit")
            << HexText({HexRecordLine(0, 0, a), HexRecordLine(4, 0, "\xFF\xFF"),
                        HexRecordLine(0, 0, a)})
            << QStringList{"--fill", "0xFF"}
            << ":3: records from 0x0 to 0xFFFF0003 make an image of 4294901764 bytes, above "
               "the limit of 1073741824 (--max-size)";
        QTest::newRow("image above a limit of more than 2 GiB in bytes")
            << HexText({HexRecordLine(0, 0, a), HexRecordLine(4, 0, "\xFF\xFF"),
                        HexRecordLine(0, 0, a)})
            << QStringList{"--max-size", "3000000000"}
            << ":3: records from 0x0 to 0xFFFF0003 make an image of 4294901764 bytes, above "
               "the limit of 3000000000 (--max-size)";
        QTest::newRow("image above a given limit")
            << HexText({HexRecordLine(0, 0x3FD, a)}) << QStringList{"--max-size", "1K"}
            << ":1: records from 0x3FD to 0x400 make an image of 1025 bytes, above the limit "
               "of 1024 (--max-size)";
        QTest::newRow("no records")
            << QByteArray("\r\n  \r\n") << QStringList{} << ": no Intel HEX records";
        QTest::newRow("no data records")
            << HexText({HexRecordLine(4, 0, QByteArray("\x00\x01", 2)), HexRecordLine(1, 0)})
            << QStringList{} << ": no data records";
        // Inside a long run of records that follow each other, which goes the fast way.
        QList<QByteArray> run;
        for (int i = 0; i < 3000; ++i)
            run << HexRecordLine(0, (16 * i) & 0xFFFF, bytes(16, i));
        QList<QByteArray> badInRun = run;
        badInRun[2500][20] = badInRun[2500][20] == '0' ? '1' : '0';
        QTest::newRow("bad line inside a run")
            << HexText(badInRun) << QStringList{} << ":2501: checksum error";
        QList<QByteArray> overlapInRun = run;
        overlapInRun.prepend(HexRecordLine(0, 16 * 2000 + 8, a));
        QTest::newRow("overlap inside a run under --strict")
            << HexText(overlapInRun) << QStringList{"--strict"}
            << ":2002: bytes 0x7D08-0x7D0B were already written";
    }
    void noPartialOutput() {
        QFETCH(QByteArray, hex);
        QFETCH(QStringList, options);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString input = dir.filePath("bad%2.hex");
        const QString output = dir.filePath("keep.bin");
        writeFile(input, hex);
        writeFile(output, bytes(212, 9));
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);

        const Result toFile = run(kHex2Bin, options + QStringList{"-o", output, input});
        QCOMPARE(toFile.exitCode, 1);
        QCOMPARE(toFile.err, "hex2bin: " + input + error + "\n");
        QCOMPARE(readFile(output), bytes(212, 9));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);

        const Result toStdout = run(kHex2Bin, options + QStringList{"-o", "-", input});
        QCOMPARE(toStdout.exitCode, 1);
        QCOMPARE(toStdout.out, QByteArray());
        QCOMPARE(toStdout.err, toFile.err);
    }

    // Strict refuses the overlapping record; without it, a warning.
    void overlapWarnsOrFails() {
        const QString input = dir_.filePath("%1overlap.hex");
        writeFile(input,
                  HexText({HexRecordLine(0, 0, bytes(4, 1)), HexRecordLine(0, 2, bytes(4, 2))}));
        const QString message =
            "hex2bin: " + input + ":2: warning: bytes 0x2-0x3 were already written\n";
        const Result relaxed = run(kHex2Bin, {input});
        QCOMPARE(relaxed.exitCode, 0);
        QCOMPARE(relaxed.err, message);
        QCOMPARE(readFile(dir_.filePath("%1overlap.bin")), bytes(4, 1).left(2) + bytes(4, 2));
        const Result strict = run(kHex2Bin, {"--strict", input});
        QCOMPARE(strict.exitCode, 1);
        QCOMPARE(strict.err, QString(message).remove("warning: "));
    }

    // Stopped half-way, the run leaves the old output and no temporary file.
    void terminatedRunLeavesNothing() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath("in.hex");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        writeFile(dir.filePath("out.bin"), "keep me");
        QProcess process;
        process.setStandardErrorFile(QProcess::nullDevice()); // no one reads it meanwhile
        process.start(kHex2Bin, {"-o", dir.filePath("out.bin"), fifo});
        QFile input(fifo);
        QVERIFY(input.open(QIODevice::WriteOnly)); // waits for hex2bin to open it
        QByteArray lines;
        for (int address = 0; address < 0x10000; address += 16)
            lines += HexRecordLine(0, address, bytes(16, address)) + "\r\n";
        QCOMPARE(input.write(lines), lines.size());
        input.flush();
        // More than a block is in: the output has begun, and hex2bin waits for more.
        QTRY_COMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2); // and the temporary
        process.terminate();
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.bin"});
        QCOMPARE(readFile(dir.filePath("out.bin")), QByteArray("keep me"));
    }

    // Standard output that is closed or full fails the run, never silently.
    void brokenStandardOutput_data() {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QString>("redirection");
        QTest::addColumn<QString>("reason");
        QTest::newRow("closed") << "-o - \"$1\""
                                << ">&-"
                                << "Bad file descriptor";
        QTest::newRow("full") << "-o - \"$1\""
                              << ">/dev/full"
                              << "No space left on device";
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
        writeFile(input, HexText({HexRecordLine(0, 0, bytes(4, 1))}));
        const Result r = shell("\"$0\" " + arguments + " " + redirection, {input});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, "hex2bin: standard output: " + reason + "\n");
    }

    // An image that begins far below its data is likely a mistake: a word, unless the
    // image is to begin at the data anyway.
    void fillWarning_data() {
        QTest::addColumn<int>("lowest");
        QTest::addColumn<bool>("fromLowest");
        QTest::addColumn<QString>("warning");
        QTest::newRow("16 MiB") << 0x1000000 << false << QString();
        QTest::newRow("above 16 MiB")
            << 0x1000001 << false
            << "warning: the image begins with 16 MiB of fill below the lowest address "
               "0x1000001 (--from-lowest leaves it out)";
        QTest::newRow("128 MiB")
            << 0x8000000 << false
            << "warning: the image begins with 128 MiB of fill below the lowest address "
               "0x8000000 (--from-lowest leaves it out)";
        QTest::newRow("from the lowest") << 0x8000000 << true << QString();
    }
    void fillWarning() {
        QFETCH(int, lowest);
        QFETCH(bool, fromLowest);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        const QString input = dir.filePath("arm.hex");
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
        QCOMPARE(QFileInfo(dir.filePath("arm.bin")).size(), fromLowest ? 4 : lowest + 4);
    }

    // Any byte string is a file name; "-" is standard input; an output name is made
    // only where one can be.
    void names_data() {
        QTest::addColumn<QString>("script"); // $1: the HEX file, $2: its folder
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("imageOnStdout");
        QTest::addColumn<QString>("error");
        QTest::newRow("standard input") << "\"$0\" -o - - <\"$1\"" << 0 << true << QString();
        QTest::newRow("not UTF-8")
            << "cd \"$2\" && n=$(printf 'lat\\351') && cp \"$1\" \"$n.hex\" && "
               "\"$0\" \"$n.hex\" && cat \"$n.bin\""
            << 0 << true << QString();
        QTest::newRow("hidden file keeps its name")
            << "cd \"$2\" && cp \"$1\" .hidden && \"$0\" .hidden && cat .hidden.bin" << 0 << true
            << QString();
        QTest::newRow("standard input has no name to change")
            << "\"$0\" - <\"$1\"" << 2 << false
            << "hex2bin: no output name can be made from '-': give one with -o\n"
               "Try 'hex2bin --help' for more information.\n";
        QTest::newRow("nor has /dev/stdin")
            << "\"$0\" /dev/stdin <\"$1\"" << 2 << false
            << "hex2bin: no output name can be made from '/dev/stdin': give one with -o\n"
               "Try 'hex2bin --help' for more information.\n";
        QTest::newRow("/dev/stdin read")
            << "\"$0\" -o - /dev/stdin <\"$1\"" << 0 << true << QString();
    }
    void names() {
        QFETCH(QString, script);
        QFETCH(int, exitCode);
        QFETCH(bool, imageOnStdout);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString input = dir.filePath("in.hex");
        writeFile(input, HexText({HexRecordLine(0, 2, bytes(4, 1))}));
        const Result r = shell(script, {input, dir.path()});
        QCOMPARE(r.err, error);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.out, imageOnStdout ? QByteArray(2, '\0') + bytes(4, 1) : QByteArray());
    }

    // Outputs that cannot seek get the image the way standard output does; an error
    // is printed once.
    void nonRegularOutput_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("imageOnStdout");
        QTest::addColumn<QString>("error");
        QTest::newRow("standard output by name") << "/dev/stdout" << 0 << true << QString();
        QTest::newRow("device") << "/dev/null" << 0 << false << QString();
        QTest::newRow("device that fails") << "/dev/full" << 1 << false << "hex2bin: /dev/full: ";
    }
    void nonRegularOutput() {
        QFETCH(QString, output);
        QFETCH(int, exitCode);
        QFETCH(bool, imageOnStdout);
        QFETCH(QString, error);
        if (!QFileInfo::exists(output))
            QSKIP("no such device here");
        const QString input = dir_.filePath("dev.hex");
        writeFile(input, HexText({HexRecordLine(0, 0x1000, bytes(4, 1))}));
        const Result r = run(kHex2Bin, {"-q", "-o", output, input});
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.out, imageOnStdout ? QByteArray(0x1000, '\0') + bytes(4, 1) : QByteArray());
        QVERIFY2(error.isEmpty() ? r.err.isEmpty() : r.err.startsWith(error), qPrintable(r.err));
        QCOMPARE(r.err.count(u'\n'), error.isEmpty() ? 0 : 1);
    }

    // An output named through a link lands where the link points, made there when the
    // link dangles; the link stays. A loop of links is an error.
    void outputThroughLinks() {
        const QString input = dir_.filePath("linked.hex");
        writeFile(input, HexText({HexRecordLine(0, 0, bytes(4, 1))}));
        QVERIFY(QDir(dir_.path()).mkpath("images"));
        const QString target = dir_.filePath("images/fw.bin");
        writeFile(target, bytes(9, 9));
        QVERIFY(QFile::link("images/fw.bin", dir_.filePath("to-file")));
        QVERIFY(QFile::link("images/new.bin", dir_.filePath("dangling")));
        for (const char* link : {"to-file", "dangling"}) {
            QCOMPARE(run(kHex2Bin, {"-o", dir_.filePath(link), input}).exitCode, 0);
            QVERIFY(QFileInfo(dir_.filePath(link)).isSymLink());
        }
        QCOMPARE(readFile(target), bytes(4, 1));
        QCOMPARE(readFile(dir_.filePath("images/new.bin")), bytes(4, 1));

        QVERIFY(QFile::link("loop-b", dir_.filePath("loop-a")));
        QVERIFY(QFile::link("loop-a", dir_.filePath("loop-b")));
        const Result r = run(kHex2Bin, {"-o", dir_.filePath("loop-a"), input});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err,
                 "hex2bin: " + dir_.filePath("loop-a") + ": Too many levels of symbolic links\n");
    }

    // A file that opens but cannot be read: its name and the reason, and no image.
    void unreadableInputLeavesNoImage() {
        if (!QFileInfo::exists("/proc/self/mem"))
            QSKIP("no /proc here");
        const QString input = dir_.filePath("memx.hex");
        QVERIFY(QFile::link("/proc/self/mem", input));
        const Result r = run(kHex2Bin, {input});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith("hex2bin: " + input + ": "), qPrintable(r.err));
        QCOMPARE(r.err.count(u'\n'), 1);
        QVERIFY(!QFile::exists(dir_.filePath("memx.bin")));
    }

    void refusesToReplaceItsInput() {
        const QString input = dir_.filePath("image.bin");
        const QByteArray hex = HexText({HexRecordLine(0, 0, bytes(4, 1))});
        writeFile(input, hex);
        const Result r = run(kHex2Bin, {input});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.startsWith("hex2bin: "));
        QCOMPARE(readFile(input), hex);
    }

    // Exit 0, 1 for data and files, 2 for usage; "hex2bin: " and one line each.
    void usage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err"); // "@" stands for the usage hint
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
        QTest::newRow("negative fill") << QStringList{"--fill=-1", "a"} << 2
                                       << "--fill needs a whole number from 0 to 255, not "
                                          "'-1'\n@";
        QTest::newRow("size of 0") << QStringList{"--max-size", "0", "a"} << 2
                                   << "--max-size needs a whole number of bytes from 1, or of K, "
                                      "M or G, not '0'\n@";
        QTest::newRow("size with an unknown unit")
            << QStringList{"--max-size", "3T", "a"} << 2
            << "--max-size needs a whole number of bytes from 1, or of K, M or G, not '3T'\n@";
        QTest::newRow("size past 64 bits")
            << QStringList{"--max-size", "17179869184G", "a"} << 2
            << "--max-size needs a whole number of bytes from 1, or of K, M or G, not "
               "'17179869184G'\n@";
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
        if (exitCode == 0) {
            QCOMPARE(r.err, QString());
            QVERIFY(
                r.out.startsWith(arguments.first() == "--help" ? "Usage: hex2bin" : "hex2bin 1."));
            return;
        }
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.err, "hex2bin: " + err.replace("@", "Try 'hex2bin --help' for more "
                                                       "information.\n"));
    }
};

QTEST_GUILESS_MAIN(TestHex2Bin)
#include "test_hex2bin.moc"
