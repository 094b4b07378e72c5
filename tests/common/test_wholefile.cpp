#include "common/linewriter.h"
#include "common/wholefile.h"
#include "support/childprocess.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>
#include <QTest>
#include <climits>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

// The names of the files the writer asked the disk to keep, in order, as they were named
// then. Stands in for the C library's fsync, and then does what it does.
static std::vector<std::string> synced;

extern "C" int fsync(int fd) {
    char name[PATH_MAX];
    const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name, sizeof name);
    synced.emplace_back(name, n > 0 ? size_t(n) : 0);
    return int(syscall(SYS_fsync, fd));
}

class TestWholeFile : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path(const char* name) const { return dir_.filePath(QLatin1String(name)); }

    static QString errorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const std::runtime_error& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

private slots:
    void replacesTheWholeFile() {
        writeFile(path("a.h"), QByteArray(5000, 'o'));
        WriteWholeFile(path("a.h"), QByteArrayView("new"));
        QCOMPARE(readFile(path("a.h")), QByteArray("new"));
        QCOMPARE(QDir(dir_.path()).entryList({"a.h*"}, QDir::Files), QStringList{"a.h"});
    }

    // A write that fails halfway leaves the old file as it was, and no stray temporary.
    void failureKeepsTheOldFile() {
        writeFile(path("b.h"), "good");
        const QString error = errorOf([&] {
            WriteWholeFile(path("b.h"), [](QIODevice& file) {
                file.write("partial");
                throw std::runtime_error("disk on fire");
            });
        });
        QCOMPARE(error, path("b.h") + QStringLiteral(": disk on fire"));
        QCOMPARE(readFile(path("b.h")), QByteArray("good"));
        QCOMPARE(QDir(dir_.path()).entryList({"b.h*"}, QDir::Files), QStringList{"b.h"});
    }

    // A write past the file-size limit fails as on a full disk, whether the output fits
    // a buffer or not: the error gives the system's reason and the old file stays whole.
    void failedWriteKeepsTheOldFile_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("lines"); // through a LineWriter, whose buffer flushes at the end
        QTest::newRow("small") << 6000 << false;
        QTest::newRow("large") << 300000 << false;
        QTest::newRow("small, in lines") << 6000 << true;
        QTest::newRow("large, in lines") << 3000000 << true;
    }
    void failedWriteKeepsTheOldFile() {
        QFETCH(int, size);
        QFETCH(bool, lines);
        const QByteArray old(30000, 'o');
        writeFile(path("t.h"), old);
        const QString error = runInChild({.fileSizeLimit = 1000}, [&] {
            if (!lines) {
                WriteWholeFile(path("t.h"), QByteArray(size, 'n'));
                return QString();
            }
            WriteWholeFile(path("t.h"), [&](QIODevice& file) {
                LineWriter writer(file);
                for (int i = 0; i < size / 100; ++i)
                    WriteLine(writer, QString(98, u'n'));
            });
            return QString();
        });
        QCOMPARE(error, path("t.h") + QStringLiteral(": File too large"));
        QCOMPARE(readFile(path("t.h")), old);
        QCOMPARE(QDir(dir_.path()).entryList({"t.h*"}, QDir::Files), QStringList{"t.h"});
    }

    // A file the user may write in a folder they may not is written in place; a write
    // that cannot complete there leaves it whole too.
    void writableFileInALockedFolder_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        QTest::newRow("shorter") << QByteArray("new") << QString();
        QTest::newRow("past the limit")
            << QByteArray(6000, 'n') << QStringLiteral("@: File too large");
    }
    void writableFileInALockedFolder() {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        const QString folder = path("locked");
        const QString file = folder + QStringLiteral("/s.ini");
        const QByteArray old(5000, 'o');
        QVERIFY(QDir().mkpath(folder));
        writeFile(file, old);
        QVERIFY(giveToChild(dir_.path()) && giveToChild(folder) && giveToChild(file));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        const QString seen = runInChild({.fileSizeLimit = 5500, .otherUser = true}, [&] {
            WriteWholeFile(file, content);
            return QString();
        });
        QVERIFY(
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(seen, QString(error).replace(u'@', file));
        QCOMPARE(readFile(file), error.isEmpty() ? content : old);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"s.ini"});
    }

    // A synced file is on the disk before it replaces the old one (it still has its
    // temporary name), and its folder's entry after; one written in place is synced
    // itself. A cached one is left to the system.
    void syncedWhenAsked_data() {
        QTest::addColumn<bool>("sync");
        QTest::addColumn<bool>("lockedFolder");
        QTest::addColumn<QString>("calls"); // @ the file, @.tmp its temporary file, / its folder
        QTest::newRow("cached") << false << false << "";
        QTest::newRow("synced") << true << false << "@.tmp /";
        QTest::newRow("synced, in place") << true << true << "@";
    }
    void syncedWhenAsked() {
        QFETCH(bool, sync);
        QFETCH(bool, lockedFolder);
        const QString folder = dir_.filePath(QString::fromLatin1(QTest::currentDataTag()));
        const QString file = folder + QStringLiteral("/t.cur");
        QVERIFY(QDir().mkpath(folder));
        writeFile(file, "old");
        QVERIFY(giveToChild(dir_.path()) && giveToChild(folder) && giveToChild(file));
        if (lockedFolder)
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        const QString calls = runInChild({.fileSizeLimit = {}, .otherUser = true}, [&] {
            synced.clear();
            WriteWholeFile(file, QByteArrayView("new"),
                           sync ? Durability::Synced : Durability::Cached);
            QStringList names;
            for (const std::string& name : synced) {
                const QString n = QString::fromStdString(name);
                names << (n == file                   ? QStringLiteral("@")
                          : n.startsWith(file + u'.') ? QStringLiteral("@.tmp")
                          : n == folder               ? QStringLiteral("/")
                                                      : n);
            }
            return names.join(u' ');
        });
        QVERIFY(
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QTEST(calls, "calls");
        QCOMPARE(readFile(file), QByteArray("new"));
    }

    void errorsNameTheFile_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("missing folder") << "no/such/folder/c.h";
        QTest::newRow("a folder") << ".";
    }
    void errorsNameTheFile() {
        QFETCH(QString, target);
        const QString file = dir_.filePath(target);
        const QString error = errorOf([&] { WriteWholeFile(file, QByteArrayView("x")); });
        QVERIFY2(error.startsWith(file + QStringLiteral(": ")) && error.size() > file.size() + 2,
                 qPrintable(error));
    }

    // A device stays a device: it is written to, not replaced by a file. The nodes are
    // made here, so that a fault can never replace the system's own.
    void devicesAreWrittenToNotReplaced_data() {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("error");
        QTest::newRow("null") << 3 << QString();
        QTest::newRow("full") << 7 << QStringLiteral("No space left on device");
    }
    void devicesAreWrittenToNotReplaced() {
        QFETCH(int, minor);
        QFETCH(QString, error);
        const QString node = dir_.filePath(QStringLiteral("device%1").arg(minor));
        if (mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, minor)) != 0)
            QSKIP("making a device node needs root");
        const QString seen = errorOf([&] { WriteWholeFile(node, QByteArrayView("to nowhere")); });
        QCOMPARE(seen, error.isEmpty() ? QString() : node + QStringLiteral(": ") + error);
        const QFileInfo info(node);
        QVERIFY(info.exists() && !info.isFile());
        QVERIFY(QFile::remove(node));
    }
};

QTEST_GUILESS_MAIN(TestWholeFile)
#include "test_wholefile.moc"
