// --version is the only version flag of every program; -v is a summary where there is
// one and a wrong option elsewhere.
#include <QProcess>
#include <QTest>

class TestVersionFlags : public QObject {
    Q_OBJECT
private slots:
    void flags_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("errPart"); // Qt may add its own lines
        for (const char* program :
             {"flashimage", "hex2bin", "bin2table", "fontmap", "ntcfit", "img2c"})
            QTest::addRow("%s --version", program)
                << program << QStringList{"--version"} << 0
                << QByteArray(program) + " " + TARVIK_VERSION "\n"
                << QByteArray();
        QTest::newRow("flashimage -v")
            << "flashimage" << QStringList{"-v"} << 2 << QByteArray()
            << QByteArray("flashimage: Unknown option 'v'.\n"
                          "Try 'flashimage --help' for more information.\n");
        QTest::newRow("flashimage, two files")
            << "flashimage" << QStringList{"a.hex", "b.hex"} << 2 << QByteArray()
            << QByteArray("flashimage: give at most one file\n");
        QTest::newRow("fontmap -v") << "fontmap" << QStringList{"-v"} << 2 << QByteArray()
                                    << QByteArray("fontmap: Unknown option 'v'.\n"
                                                  "Try 'fontmap --help' for more information.\n");
        // A summary that needs an input: not a version.
        QTest::newRow("hex2bin -v") << "hex2bin" << QStringList{"-v"} << 2 << QByteArray()
                                    << QByteArray("hex2bin: expected one INPUT file\n");
        QTest::newRow("bin2table -v") << "bin2table" << QStringList{"-v"} << 2 << QByteArray()
                                      << QByteArray("bin2table: expected one INPUT file\n");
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
        QProcess process;
        process.start(QStringLiteral(TARVIK_BIN_DIR "/") + program, arguments);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        const QByteArray err = process.readAllStandardError();
        QVERIFY2(err.contains(errPart), err.constData());
        QCOMPARE(process.readAllStandardOutput(), out);
        QCOMPARE(process.exitCode(), exitCode);
    }
};

QTEST_GUILESS_MAIN(TestVersionFlags)
#include "test_versionflags.moc"
