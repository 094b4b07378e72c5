#include "common/wholefile.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/sysmacros.h>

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
