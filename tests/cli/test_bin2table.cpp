#include "support/testfiles.h"
#include "toolbox/core/bintable.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(TableFormat)

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run bin2table(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(TARVIK_BIN_DIR "/bin2table"), arguments);
    Run run;
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

class TestBin2Table : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString input_;

    // What the panel writes for the same file and options.
    QByteArray panelTable(const TableOptions& options) {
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
        for (int i = 0; i < 77; ++i)
            bytes += char(i * 37 + 5);
        writeFile(input_, bytes);
    }

    void defaultsAreThoseOfAFirstStart() {
        QFile::remove(dir_.filePath(QStringLiteral("fw.txt")));
        const Run run = bin2table({input_});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.isEmpty() && run.err.isEmpty());
        QCOMPARE(readFile(dir_.filePath(QStringLiteral("fw.txt"))),
                 panelTable({ElementWidth::Byte, TableFormat::C, 8, 1}));
    }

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
        QTest::newRow("hex columns, negative tabs")
            << QStringList{"--columns", "0x10", "--tabs", "-2"} << 1 << TableFormat::C << 16 << -2;
        QTest::newRow("columns 0")
            << QStringList{"--columns", "0"} << 1 << TableFormat::C << 0 << 1;
    }
    void optionsReachTheGenerator() {
        QFETCH(QStringList, arguments);
        QFETCH(int, width);
        QFETCH(TableFormat, format);
        QFETCH(int, columns);
        QFETCH(int, tabs);
        const Run run = bin2table(arguments + QStringList{"-o", "-", input_});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, panelTable({ElementWidth(width), format, columns, tabs}));
    }

    void outputFile() {
        const QString out = dir_.filePath(QStringLiteral("table.h"));
        writeFile(out, QByteArray(10000, 'z'));
        QCOMPARE(bin2table({"--output", out, input_}).exitCode, 0);
        QCOMPARE(readFile(out), panelTable({ElementWidth::Byte, TableFormat::C, 8, 1}));
    }

    void errors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no input") << QStringList{} << 2 << "exactly one INPUT";
        QTest::newRow("two inputs") << QStringList{"a", "b"} << 2 << "exactly one INPUT";
        QTest::newRow("bad width")
            << QStringList{"--width", "3", "x"} << 2 << "--width must be 1, 2 or 4";
        QTest::newRow("bad format")
            << QStringList{"--format", "asm", "x"} << 2 << "--format must be c or vhdl";
        QTest::newRow("bad columns")
            << QStringList{"--columns", "8x", "x"} << 2 << "--columns needs a whole number";
        QTest::newRow("unknown option") << QStringList{"--colums", "8", "x"} << 2 << "colums";
        QTest::newRow("missing input") << QStringList{"nothere.bin"} << 1 << "No such file";
        QTest::newRow("input is a folder") << QStringList{"."} << 1 << "directory";
        QTest::newRow("output onto input")
            << QStringList{"-o", "@input", "@input"} << 1 << "own input";
        // The process's standard input is a pipe here: its size is unknown.
        QTest::newRow("pipe input")
            << QStringList{"-o", "-", "/dev/stdin"} << 1 << "not a regular file";
        QTest::newRow("full disk")
            << QStringList{"-o", "/dev/full", "@input"} << 1 << "No space left";
    }
    void errors() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        arguments.replaceInStrings(QStringLiteral("@input"), input_);
        const QByteArray before = readFile(input_);
        const Run run = bin2table(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.startsWith("bin2table: ") && run.err.contains(message.toUtf8()),
                 run.err.constData());
        QVERIFY(run.out.isEmpty());
        QCOMPARE(readFile(input_), before);
    }

    void help() {
        const Run run = bin2table({"--help"});
        QCOMPARE(run.exitCode, 0);
        for (const char* option :
             {"--width", "--format", "--columns", "--tabs", "--output", "INPUT"})
            QVERIFY2(run.out.contains(option), option);
    }
};

QTEST_GUILESS_MAIN(TestBin2Table)
#include "test_bin2table.moc"
