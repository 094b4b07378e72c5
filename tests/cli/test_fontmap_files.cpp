#include "support/testfiles.h"
#include "support/testfonts.h"

#include "support/programrun.h"
#include <QDir>

#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

// What fontmap does with the files it reads and writes: only regular files are read,
// and an output appears whole or not at all.
class TestFontmapFiles : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    QString path(const char* name) const { return dir_->filePath(QLatin1String(name)); }

    struct Run {
        int exitCode = -1;
        QString err;
    };
    // The tool in the test's folder; writes past `fileSizeLimit` bytes fail as on a
    // full disk.
    Run fontmap(const QStringList& arguments, rlim_t fileSizeLimit = RLIM_INFINITY) {
        ProgramCall call;
        call.folder = dir_->path();
        call.fileSizeLimit = fileSizeLimit;
        const ProgramRun run =
            RunProgram(QStringLiteral(TARVIK_BIN_DIR "/fontmap"), arguments, call);
        return {run.exitCode, QString::fromUtf8(run.err)};
    }

private slots:
    void init() { dir_ = std::make_unique<QTemporaryDir>(); }

    void negativeSizeIsAUsageError() {
        const Run run = fontmap({"DejaVu Sans", "-1"});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, "fontmap: SIZE must be a whole number from 1 to 500, not \"-1\"\n"
                          "Try 'fontmap --help' for more information.\n");
    }

    // Refused at once, never waited on.
    void fontFileThatIsAFifo() {
        QVERIFY(mkfifo(QFile::encodeName(path("font.ttf")).constData(), 0600) == 0);
        const Run run = fontmap({path("font.ttf"), "12"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, "fontmap: " + path("font.ttf") + ": not a regular file\n");
    }

    // A write that fails past the first bytes (a full disk) gives the system's reason
    // and leaves the old header whole, whether the header fits a buffer or not.
    void failedWriteKeepsTheOldHeader_data() {
        QTest::addColumn<QString>("points");
        QTest::addColumn<int>("limit");
        QTest::newRow("small header") << "3" << 2000;
        QTest::newRow("large header") << "60" << 100000;
    }
    void failedWriteKeepsTheOldHeader() {
        QFETCH(QString, points);
        QFETCH(int, limit);
        const QByteArray old(30000, 'o');
        writeFile(path("fontmap0.h"), old);
        const Run run = fontmap({testFontFile("DejaVuSans.ttf"), points}, rlim_t(limit));
        QCOMPARE(run.exitCode, 1);
        // The cut-glyph warnings of a proportional font come first.
        QCOMPARE(run.err.mid(run.err.lastIndexOf('\n', -2) + 1),
                 "fontmap: fontmap0.h: File too large\n");
        QCOMPARE(readFile(path("fontmap0.h")), old);
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"fontmap0.h"});
    }
};

QTEST_GUILESS_MAIN(TestFontmapFiles)
#include "test_fontmap_files.moc"
