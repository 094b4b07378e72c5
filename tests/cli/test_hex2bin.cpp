#include "support/testfiles.h"
#include "support/hextext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kHex2Bin = QStringLiteral(TARVIK_BIN_DIR "/hex2bin");

struct Result {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

Result run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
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
    }
    void sameAsPeers() {
        QFETCH(QString, input);
        QFETCH(int, lowest);
        QFETCH(bool, linear);
        const QString srecCat = QStandardPaths::findExecutable("srec_cat");
        const QString objcopy = QStandardPaths::findExecutable("objcopy");
        if (srecCat.isEmpty() || objcopy.isEmpty())
            QSKIP("srec_cat or objcopy not installed");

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

    void defaultOutputStdoutAndSummary() {
        const QString input = dir_.filePath("fw.v2.hex");
        QFile::remove(input);
        QVERIFY(QFile::copy(fixture("mixed.hex"), input));
        const Result toFile = run(kHex2Bin, {input});
        QCOMPARE(toFile.exitCode, 0);
        QVERIFY2(toFile.err.contains("Processados 4 comandos do tipo 0\n"), qPrintable(toFile.err));
        const QByteArray image = readFile(dir_.filePath("fw.v2.bin"));
        QCOMPARE(image.size(), 0x20010 + 255);

        const Result toStdout = run(kHex2Bin, {"--quiet", "-o", "-", input});
        QCOMPARE(toStdout.exitCode, 0);
        QCOMPARE(toStdout.out, image);
        QCOMPARE(toStdout.err, QString());
    }

    void debugLines() {
        const Result r =
            run(kHex2Bin, {"--debug", "-q", "-o", dir_.filePath("d.bin"), fixture("highbase.hex")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains(
                     "Endereço base 0x8000000\n"
                     "Copiando 16 bytes no endereço 0x8001000 [base 0x8000000 - offset 0x1000]\n"
                     "   0x5 0xC"),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains("Endereço retrocedeu de 0x8001000 para 0x8000800\n"
                                "Copiando 8 bytes no endereço 0x8000800"),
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

    void fillByte() {
        const QString input = dir_.filePath("gap.hex");
        writeFile(input,
                  HexText({HexRecordLine(0, 4, bytes(2, 1)), HexRecordLine(0, 0, bytes(2, 2))}));
        const QString out = dir_.filePath("gap.bin");
        QCOMPARE(run(kHex2Bin, {"-q", "--fill", "0xFF", input}).exitCode, 0);
        QCOMPARE(readFile(out), bytes(2, 2) + "\xFF\xFF" + bytes(2, 1));
        QCOMPARE(run(kHex2Bin, {"-q", "--fill", "256", input}).exitCode, 1);
    }

    // File names are printed as they are, "%2" and all.
    void badLineKeepsWhatCameBefore() {
        const QString input = dir_.filePath("bad%2.hex");
        writeFile(input, HexText({HexRecordLine(0, 0, bytes(4, 1)), ":00000001FE",
                                  HexRecordLine(0, 4, bytes(4, 2))}));
        const Result r = run(kHex2Bin, {"-q", input});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, input + ":2: Erro de checksum\n");
        QCOMPARE(readFile(dir_.filePath("bad%2.bin")), bytes(4, 1));
    }

    // Strict refuses the overlapping record before writing any of it.
    void overlapWarnsOrFails() {
        const QString input = dir_.filePath("%1overlap.hex");
        writeFile(input,
                  HexText({HexRecordLine(0, 0, bytes(4, 1)), HexRecordLine(0, 2, bytes(4, 2))}));
        const QString message = input + ":2: warning: bytes 0x2-0x3 were already written\n";
        const Result relaxed = run(kHex2Bin, {"-q", input});
        QCOMPARE(relaxed.exitCode, 0);
        QCOMPARE(relaxed.err, message);
        const Result strict = run(kHex2Bin, {"-q", "--strict", input});
        QCOMPARE(strict.exitCode, 1);
        QCOMPARE(strict.err, QString(message).remove("warning: "));
        QCOMPARE(readFile(dir_.filePath("%1overlap.bin")), bytes(4, 1));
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

    void usage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("expected"); // in standard output and error together
        QTest::newRow("help") << QStringList{"--help"} << 0 << "--from-lowest";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "hex2bin 1.";
        QTest::newRow("no input") << QStringList{} << 1 << "expected one INPUT";
        QTest::newRow("missing input")
            << QStringList{"/nonexistent/x.hex"} << 1 << "/nonexistent/x.hex: ";
    }
    void usage() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, expected);
        const Result r = run(kHex2Bin, arguments);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2((QString::fromUtf8(r.out) + r.err).contains(expected), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestHex2Bin)
#include "test_hex2bin.moc"
