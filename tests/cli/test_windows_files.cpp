// What only the Windows build meets: UTF-16 names, drive letters and backslashes, read-only
// files, files another program holds open, and one file under several spellings.

#include "support/hextext.h"
#include "support/testfiles.h"
#include "support/toolpath.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Result {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

Result hex2bin(const QStringList& arguments) {
    QProcess process;
    process.start(ToolPath("hex2bin"), arguments);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

// The name Windows gives a file under Wine's drive Z:, which is the root folder.
QString driveName(const QString& path) {
    return "Z:" + QString(path).replace(u'/', u'\\');
}

const QByteArray kImage("\x0A\x0D\x1A\x00\xFF\x0D\x0A", 7); // what text mode would change

QByteArray hexFile() {
    return HexText({HexRecordLine(0, 0, kImage), HexRecordLine(1, 0)});
}

} // namespace

class TestWindowsFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!WindowsTools())
            QSKIP("run with the Windows build (TARVIK_TOOL_SYSTEM=windows)");
    }

    // Names in any script, as given and in the messages, in UTF-8 on standard error.
    void nonLatinName() {
        QTemporaryDir dir;
        const QString input = dir.filePath(QStringLiteral("прошивка-固件-ü.hex"));
        writeFile(input, hexFile());
        const Result r = hex2bin({"-v", input});
        QCOMPARE(r.exitCode, 0);
        const QString output = dir.filePath(QStringLiteral("прошивка-固件-ü.bin"));
        QCOMPARE(readFile(output), kImage);
        QVERIFY2(r.err.contains("hex2bin: " + output + ": 7 bytes from 0x0 to 0x6\n"),
                 qPrintable(r.err));
        QVERIFY2(r.err.startsWith("hex2bin: " + input + ": 2 records"), qPrintable(r.err));
    }

    // A drive letter and backslashes; a dot in a folder's name is no extension.
    void driveLetterAndBackslashes() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("fw.v2"));
        writeFile(dir.filePath("fw.v2/app"), hexFile());
        const QString input = driveName(dir.filePath("fw.v2/app"));
        const Result r = hex2bin({"-v", input});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(readFile(dir.filePath("fw.v2/app.bin")), kImage);
        QVERIFY2(r.err.contains("hex2bin: " + input + ".bin: 7 bytes"), qPrintable(r.err));

        const Result toStdout = hex2bin({"-o", "-", input});
        QCOMPARE(toStdout.exitCode, 0);
        QCOMPARE(toStdout.out, kImage);
    }

    // The output is the input under another spelling: refused, the input kept.
    void sameFileAnotherSpelling_data() {
        QTest::addColumn<QString>("spelling"); // of the folder's in.hex; @ is the folder
        QTest::newRow("other case") << "@/IN.HEX";
        QTest::newRow("drive and backslashes") << "Z:@\\in.hex";
        QTest::newRow("long-name prefix") << "\\\\?\\Z:@\\in.hex";
        QTest::newRow("dot folders") << "@/./sub/../in.hex";
    }
    void sameFileAnotherSpelling() {
        QFETCH(QString, spelling);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("sub"));
        const QString input = dir.filePath("in.hex");
        writeFile(input, hexFile());
        const bool windowsForm = spelling.contains(u'\\');
        spelling.replace("@", windowsForm ? QString(dir.path()).replace(u'/', u'\\') : dir.path());
        const Result r = hex2bin({"-o", spelling, input});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, "hex2bin: " + spelling +
                            ": the output would replace its own input; nothing was written\n");
        QCOMPARE(readFile(input), hexFile());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"in.hex"});
    }

    // A read-only output is not replaced, as on POSIX; the old file stays whole.
    void readOnlyOutput() {
        QTemporaryDir dir;
        const QString input = dir.filePath("in.hex");
        const QString output = dir.filePath("old.bin");
        writeFile(input, hexFile());
        writeFile(output, "keep me");
        QVERIFY(QFile::setPermissions(output, QFile::ReadOwner | QFile::ReadGroup));
        const Result r = hex2bin({"-o", output, input});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith("hex2bin: " + output + ": ") && r.err.count(u'\n') == 1,
                 qPrintable(r.err));
        QCOMPARE(readFile(output), QByteArray("keep me"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"in.hex", "old.bin"}));
    }

    // Another program holds the output open without letting it be replaced: an error that
    // says so, the old file whole and no temporary left; once it lets go, the run succeeds.
    void outputHeldOpen() {
        QTemporaryDir dir;
        const QString input = dir.filePath("in.hex");
        const QString output = dir.filePath("flash.bin");
        writeFile(input, hexFile());
        writeFile(output, "keep me");
        QProcess holder;
        holder.start(ToolPath("holdopen"), {output});
        QVERIFY(holder.waitForReadyRead(30000));
        QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("ready"));

        const Result r = hex2bin({"-o", output, input});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith("hex2bin: " + output +
                                  ": open in another program, so it was left as it was ("),
                 qPrintable(r.err));
        QCOMPARE(readFile(output), QByteArray("keep me"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"flash.bin", "in.hex"}));

        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(30000));
        QCOMPARE(hex2bin({"-o", output, input}).exitCode, 0);
        QCOMPARE(readFile(output), kImage);
    }

    // NUL takes the image as /dev/null does; no file of that name appears.
    void nullDevice() {
        QTemporaryDir dir;
        const QString input = dir.filePath("in.hex");
        writeFile(input, hexFile());
        const Result r = hex2bin({"-o", "NUL", input});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"in.hex"});
        QVERIFY(!QFile::exists(QDir::current().filePath("NUL")));
    }
};

QTEST_GUILESS_MAIN(TestWindowsFiles)
#include "test_windows_files.moc"
