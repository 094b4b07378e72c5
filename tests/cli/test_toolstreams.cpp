#include "support/hextext.h"
#include "support/testfiles.h"
#include "support/testfonts.h"
#include "support/toolpath.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

// What every command-line tool promises about where its output goes: never onto its own
// input, and a failed write is a message and exit 1, also under a file-size limit.
namespace {

struct Run {
    int exitCode = -1; // -1: killed by a signal
    int signal = 0;
    QByteArray err;
};

struct Redirect {
    QString input;      // standard input from this file
    QString output;     // standard output to this file
    bool append = true; // added to its end, as ">>" does
    std::optional<rlim_t> fileSizeLimit;
};

Run runTool(const QString& tool, const QStringList& arguments, const Redirect& redirect) {
    QProcess process;
    if (!redirect.input.isEmpty())
        process.setStandardInputFile(redirect.input);
    if (!redirect.output.isEmpty())
        process.setStandardOutputFile(redirect.output,
                                      redirect.append ? QIODevice::Append : QIODevice::Truncate);
    const std::optional<rlim_t> limit = redirect.fileSizeLimit;
    process.setChildProcessModifier([limit] {
        if (!limit)
            return;
        // The signal as a shell leaves it: at its default, which kills.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit value;
        getrlimit(RLIMIT_FSIZE, &value);
        value.rlim_cur = *limit;
        setrlimit(RLIMIT_FSIZE, &value);
    });
    process.start(ToolPath(qPrintable(tool)), arguments);
    Run run;
    if (!process.waitForFinished(60000))
        return run;
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    else
        run.signal = process.exitCode();
    run.err = process.readAllStandardError();
    return run;
}

const QByteArray kPoints = "-40;336100\n-20;97010\n0;32650\n25;10000\n50;3601\n80;1256\n"
                           "110;509.8\n";

// An input of the tool that gives far more than 1000 bytes of output.
QByteArray inputFor(const QString& tool) {
    if (tool == u"hex2bin")
        return HexText({HexRecordLine(0, 0x2000, QByteArray(16, '\x5A')), HexRecordLine(1, 0)});
    if (tool == u"bin2table")
        return QByteArray(2000, '\x33');
    if (tool == u"ntcfit")
        return kPoints;
    if (tool == u"img2c") {
        QImage picture(32, 32, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return png;
    }
    return readFile(testFontFile("DejaVuSansMono.ttf"));
}

// The tool's arguments with @in for the input and @out for the output.
QStringList argumentsOf(QStringList arguments, const QString& input, const QString& output) {
    arguments.replaceInStrings(QStringLiteral("@in"), input);
    arguments.replaceInStrings(QStringLiteral("@out"), output);
    return arguments;
}

const QStringList kNtcTable = {"--table", "--pullup", "4700", "--adc-bits", "12",
                               "--from",  "-40",      "--to", "110",        "--step",
                               "1",       "-o",       "@out", "@in"};

} // namespace

class TestToolStreams : public QObject {
    Q_OBJECT

private slots:
    // Standard output added to the end of the input file is refused as an output named
    // as the input is, before a byte is written, however the input is given.
    void standardOutputIsItsOwnInput_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("inputOnStdin");
        QTest::addColumn<QString>("named"); // the output the message names
        const QString stdout_ = QStringLiteral("standard output");
        QTest::newRow("hex2bin -o -")
            << "hex2bin" << QStringList{"-o", "-", "@in"} << false << stdout_;
        QTest::newRow("hex2bin -o /dev/stdout")
            << "hex2bin" << QStringList{"-o", "/dev/stdout", "@in"} << false << "/dev/stdout";
        QTest::newRow("hex2bin from standard input")
            << "hex2bin" << QStringList{"-o", "-", "-"} << true << stdout_;
        QTest::newRow("hex2bin --info")
            << "hex2bin" << QStringList{"--info", "@in"} << false << stdout_;
        QTest::newRow("bin2table -o -")
            << "bin2table" << QStringList{"-o", "-", "@in"} << false << stdout_;
        QTest::newRow("bin2table from standard input")
            << "bin2table" << QStringList{"-o", "-", "-"} << true << stdout_;
        QTest::newRow("ntcfit --table without -o")
            << "ntcfit" << QStringList{"--table", "--pullup", "4700", "--adc-bits", "10", "--from",
                                       "0",       "--to",     "50",   "--step",     "1",  "@in"}
            << false << stdout_;
        QTest::newRow("ntcfit report") << "ntcfit" << QStringList{"@in"} << false << stdout_;
        QTest::newRow("ntcfit from standard input")
            << "ntcfit" << QStringList{"-"} << true << stdout_;
        QTest::newRow("fontmap -o -")
            << "fontmap" << QStringList{"@in", "12", "-o", "-"} << false << stdout_;
        QTest::newRow("img2c -o -") << "img2c" << QStringList{"@in", "-o", "-"} << false << stdout_;
        QTest::newRow("img2c from standard input")
            << "img2c" << QStringList{"-", "-o", "-"} << true << stdout_;
    }
    void standardOutputIsItsOwnInput() {
        QFETCH(QString, tool);
        QFETCH(QStringList, arguments);
        QFETCH(bool, inputOnStdin);
        QFETCH(QString, named);
        // Wine hands a stream redirected by a Linux parent over without the file's number.
        if (WindowsTools())
            QSKIP("under Wine a redirected standard stream cannot be told from another file");
        QTemporaryDir dir;
        const QString input = dir.filePath(tool == u"fontmap" ? "font.ttf" : "input");
        const QByteArray bytes = inputFor(tool);
        writeFile(input, bytes);
        Redirect redirect;
        redirect.input = inputOnStdin ? input : QString();
        redirect.output = input;
        const Run run = runTool(tool, argumentsOf(arguments, input, {}), redirect);
        QCOMPARE(run.err, (tool + ": " + named +
                           ": the output would replace its own input; nothing was written\n")
                              .toUtf8());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(readFile(input), bytes);
    }

    // The same output into another file is written.
    void standardOutputToAnotherFile() {
        QTemporaryDir dir;
        const QString input = dir.filePath("in.hex");
        writeFile(input, inputFor("hex2bin"));
        writeFile(dir.filePath("image.bin"), "old ");
        Redirect redirect;
        redirect.output = dir.filePath("image.bin");
        const Run run = runTool("hex2bin", {"-o", "-", input}, redirect);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(readFile(dir.filePath("image.bin")),
                 "old " + QByteArray(0x2000, '\0') + QByteArray(16, '\x5A'));
    }

    // Under a file-size limit, with the signal at its default, a tool is not killed: it
    // names the output and the system's reason and exits 1, leaving the old file whole
    // and no temporary file behind.
    void fileSizeLimit_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("toStdout");
        for (const bool toStdout : {false, true}) {
            const QString out = toStdout ? "-" : "@out";
            const char* where = toStdout ? "standard output" : "output file";
            QTest::addRow("hex2bin, %s", where)
                << "hex2bin" << QStringList{"-o", out, "@in"} << toStdout;
            QTest::addRow("bin2table, %s", where)
                << "bin2table" << QStringList{"-o", out, "@in"} << toStdout;
            QTest::addRow("ntcfit --table, %s", where)
                << "ntcfit" << argumentsOf(kNtcTable, "@in", out) << toStdout;
            QTest::addRow("fontmap, %s", where)
                << "fontmap" << QStringList{"@in", "12", "-o", out} << toStdout;
            QTest::addRow("img2c, %s", where)
                << "img2c" << QStringList{"@in", "-o", out} << toStdout;
        }
    }
    void fileSizeLimit() {
        QFETCH(QString, tool);
        QFETCH(QStringList, arguments);
        QFETCH(bool, toStdout);
        if (WindowsTools())
            QSKIP("file-size limits are POSIX's");
        QTemporaryDir dir;
        const QString input = dir.filePath(tool == u"fontmap" ? "font.ttf" : "input");
        writeFile(input, inputFor(tool));
        // img2c takes the kind of output from its name.
        const QString output = dir.filePath(toStdout           ? "redirected"
                                            : tool == u"img2c" ? "output.c"
                                                               : "output");
        writeFile(output, "keep me");
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        Redirect redirect;
        redirect.output = toStdout ? output : QString();
        redirect.fileSizeLimit = 1000;
        const Run run = runTool(tool, argumentsOf(arguments, input, output), redirect);
        QCOMPARE(run.signal, 0);
        const QByteArray named = toStdout ? "standard output" : output.toUtf8();
        // fontmap's warnings about cut glyphs may come first.
        QVERIFY2(run.err.endsWith(tool.toUtf8() + ": " + named + ": File too large\n"),
                 run.err.constData());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(readFile(output), QByteArray("keep me"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
    }
};

QTEST_GUILESS_MAIN(TestToolStreams)
#include "test_toolstreams.moc"
