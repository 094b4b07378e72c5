// --version is the only version flag of every program; -v is a summary where there is
// one and a wrong option elsewhere. --help and --version need no display.
#include "support/programrun.h"

#include <QProcess>
#include <QTest>

namespace {
// Each name serves twice: it is the file name under TARVIK_BIN_DIR and the name the program must
// print about itself, so the two have to agree. A new entry adds one row to flags and two to
// headless.
const char* const kPrograms[] = {"tarvik_tools", "flashimage", "hex2bin", "bin2table",
                                 "fontmap",      "ntcfit",     "img2c"};
} // namespace

class TestVersionFlags : public QObject {
    Q_OBJECT
private slots:
    // Exit code 2 marks a refused command line and goes with an empty standard output in these
    // rows; the version rows expect 0 and their text there.
    void flags_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        // The expected part is searched for, not compared whole. An empty one is found in any
        // text, so the version rows put no condition on standard error here.
        QTest::addColumn<QByteArray>("errPart"); // Qt may add its own lines
        // The version and the line break are joined as literals before the first plus runs. For
        // hex2bin the row expects "hex2bin ", the version and one line feed, nothing more.
        for (const char* program : kPrograms)
            QTest::addRow("%s --version", program)
                << program << QStringList{"--version"} << 0
                << QByteArray(program) + " " + TARVIK_VERSION "\n"
                << QByteArray();
        // Both literals form one string, so the hint has to follow the error directly. Rows
        // without the hint also pass when a program prints one.
        QTest::newRow("flashimage -v")
            << "flashimage" << QStringList{"-v"} << 2 << QByteArray()
            << QByteArray("flashimage: unknown option '-v'\n"
                          "Try 'flashimage --help' for more information.\n");
        QTest::newRow("flashimage, two files")
            << "flashimage" << QStringList{"a.hex", "b.hex"} << 2 << QByteArray()
            << QByteArray("flashimage: expected at most one FILE\n");
        // Qt's own options are the window system's, no wrong option.
        QTest::newRow("flashimage -platform offscreen --version")
            << "flashimage" << QStringList{"-platform", "offscreen", "--version"} << 0
            << QByteArray("flashimage " TARVIK_VERSION "\n") << QByteArray();
        // The row above gives a Qt option its value as a separate argument, which must not be
        // taken for a FILE. Here the value is joined with an equals sign, and -reverse has none.
        QTest::newRow("tarvik_tools -style=fusion -reverse --version")
            << "tarvik_tools" << QStringList{"-style=fusion", "-reverse", "--version"} << 0
            << QByteArray("tarvik_tools " TARVIK_VERSION "\n") << QByteArray();
        QTest::newRow("fontmap -v") << "fontmap" << QStringList{"-v"} << 2 << QByteArray()
                                    << QByteArray("fontmap: unknown option '-v'\n"
                                                  "Try 'fontmap --help' for more information.\n");
        QTest::newRow("tarvik_tools -v")
            << "tarvik_tools" << QStringList{"-v"} << 2 << QByteArray()
            << QByteArray("tarvik_tools: unknown option '-v'\n"
                          "Try 'tarvik_tools --help' for more information.\n");
        QTest::newRow("tarvik_tools, a file")
            << "tarvik_tools" << QStringList{"a.ini"} << 2 << QByteArray()
            << QByteArray("tarvik_tools: expected no FILE\n");
        // A summary that needs an input: not a version.
        QTest::newRow("hex2bin -v") << "hex2bin" << QStringList{"-v"} << 2 << QByteArray()
                                    << QByteArray("hex2bin: expected one INPUT file\n");
        QTest::newRow("bin2table -v") << "bin2table" << QStringList{"-v"} << 2 << QByteArray()
                                      << QByteArray("bin2table: expected one INPUT file\n");
        // ntcfit refuses the flag itself, while hex2bin, bin2table and img2c accept it and then
        // miss their input.
        QTest::newRow("ntcfit -v") << "ntcfit" << QStringList{"-v"} << 2 << QByteArray()
                                   << QByteArray("ntcfit: unknown option '-v'\n");
        QTest::newRow("img2c -v") << "img2c" << QStringList{"-v"} << 2 << QByteArray()
                                  << QByteArray("img2c: expected one input file\n");
    }
    void flags() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, errPart);
        // Standard error is checked first because a failed check ends the test there, and its text
        // explains more than a differing exit code.
        const ProgramRun run = RunProgram(QStringLiteral(TARVIK_BIN_DIR "/") + program, arguments);
        QVERIFY2(run.err.contains(errPart), run.err.constData());
        // Compared whole, so a refused call that prints even one byte to standard output fails.
        QCOMPARE(run.out, out);
        QCOMPARE(run.exitCode, exitCode);
    }

    // On a machine with no display and no platform named, as a build server or a
    // terminal over ssh: answered before any window system starts, under the
    // program's own name.
    void headless_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("option");
        for (const char* program : kPrograms) {
            QTest::addRow("%s --help", program) << program << "--help";
            QTest::addRow("%s --version", program) << program << "--version";
        }
    }
    void headless() {
        QFETCH(QString, program);
        QFETCH(QString, option);
        ProgramCall call;
        // Only this test replaces the child's environment; flags runs with the default call.
        call.environment = HeadlessEnvironment();
        const ProgramRun run =
            RunProgram(QStringLiteral(TARVIK_BIN_DIR "/") + program, {option}, call);
        // Stricter than flags: a single line from Qt about a missing display would fail the row.
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        // Only the beginning is compared, since the help text goes on: for ntcfit it must start
        // with "Usage: ntcfit [". That nothing follows the version is checked in flags.
        const QByteArray expected = option == u"--help"
                                        ? "Usage: " + program.toUtf8() + " ["
                                        : program.toUtf8() + " " TARVIK_VERSION "\n";
        QVERIFY2(run.out.startsWith(expected), run.out.constData());
    }
};

// The test itself gets an application object without a GUI, so it can run where there is no
// display either.
QTEST_GUILESS_MAIN(TestVersionFlags)
#include "test_versionflags.moc"
