/*
 * Checks the ini file that keeps the program's settings, from single values up to competing
 * processes. A SettingsFile reads values with defaults and collects writes in memory; save() puts
 * them on disk, while update() reads, changes and saves under a lock. PersistedValues sits on top
 * and ties section and key to a getter and a setter, so that whole sets of values are read and
 * written at once. Most checks compare the file byte by byte, since lines the program does not own
 * must survive. Tests that need limits, other permissions or rivals run the code in child
 * processes.
 */
#include "support/childprocess.h"
#include "support/testfiles.h"
#include "toolbox/core/persistedvalues.h"
#include "toolbox/core/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class TestSettingsFile : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Every test works on this one path. The folder around it is shared by all tests, so other
    // entries made in it stay until the end.
    QString path_;

private slots:
    void init() {
        path_ = dir_.filePath(QStringLiteral("tarviktools.ini"));
        // Whatever a test left there, a folder too.
        QDir(path_).removeRecursively();
        // Takes away what is not a folder: a plain file, a FIFO or a link, of which only the link
        // itself goes.
        QFile::remove(path_);
    }

    void reading_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("integer");
        QTest::addColumn<bool>("boolean");
        // Defaults used below: text "def", integer 7, boolean true.
        QTest::newRow("missing file") << QByteArray() << "K"
                                      << "def" << 7 << true;
        QTest::newRow("decimal") << QByteArray("[S]\r\nK=12\r\n") << "K"
                                 << "12" << 12 << true;
        // The text comes back as written, and the same value read as an integer is 3.
        QTest::newRow("hex") << QByteArray("[S]\nK=0x3\n") << "K"
                             << "0x3" << 3 << true;
        QTest::newRow("letters") << QByteArray("[S]\nK=abc\n") << "K"
                                 << "abc" << 7 << true;
        // The default is true, so false can only come from the stored 0.
        QTest::newRow("zero is false") << QByteArray("[S]\nK=0\n") << "K"
                                       << "0" << 0 << false;
        QTest::newRow("two is true") << QByteArray("[S]\nK=2\n") << "K"
                                     << "2" << 2 << true;
        QTest::newRow("yes is default") << QByteArray("[S]\nK=yes\n") << "K"
                                        << "yes" << 7 << true;
        QTest::newRow("empty value") << QByteArray("[S]\nK=\n") << "K"
                                     << "" << 7 << true;
        QTest::newRow("missing key") << QByteArray("[S]\nOTHER=1\n") << "K"
                                     << "def" << 7 << true;
        QTest::newRow("other section") << QByteArray("[T]\nK=1\n") << "K"
                                       << "def" << 7 << true;
        // Section and key are found whatever their case.
        QTest::newRow("case of names") << QByteArray("[s]\nk=5\n") << "K"
                                       << "5" << 5 << true;
        QTest::newRow("blanks around") << QByteArray("[ S ]\n K = 5 \n") << "K"
                                       << "5" << 5 << true;
        // Not an integer, so the default 7 is given; as text it stays one string and is not split
        // at the comma.
        QTest::newRow("comma kept") << QByteArray("[S]\nK=41316,1\n") << "K"
                                    << "41316,1" << 7 << true;
        QTest::newRow("quotes kept") << QByteArray("[S]\nK=\"a\"\n") << "K"
                                     << "\"a\"" << 7 << true;
        // Only the first equals sign separates key and value.
        QTest::newRow("equals in value") << QByteArray("[S]\nK=a=b\n") << "K"
                                         << "a=b" << 7 << true;
        QTest::newRow("no final newline") << QByteArray("[S]\r\nK=9") << "K"
                                          << "9" << 9 << true;
        // A key above the first section header belongs to no section and is not found in S.
        QTest::newRow("key before section") << QByteArray("K=1\n[S]\n") << "K"
                                            << "def" << 7 << true;
        QTest::newRow("utf-8") << QByteArray("[S]\nK=Simb\xC3\xB3lico\n") << "K"
                               << "Simbólico" << 7 << true;
    }
    void reading() {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        // Empty content stands for no file at all, as in the first row.
        if (!content.isEmpty())
            writeFile(path_, content);
        const SettingsFile file(path_);
        QTEST(file.readString(QStringLiteral("S"), key, QStringLiteral("def")), "text");
        QTEST(int(file.readInteger(QStringLiteral("S"), key, 7)), "integer");
        QTEST(file.readBool(QStringLiteral("S"), key, true), "boolean");
    }

    void longTextIsCut() {
        // Reading stops at 2047 characters, so one of these 2048 is dropped.
        writeFile(path_, "[S]\nK=" + QByteArray(2048, 'a') + "\n");
        QCOMPARE(SettingsFile(path_).readString("S", "K", {}), QString(2047, u'a'));
    }

    void firstWriteCreatesFileInOrder() {
        SettingsFile file(path_);
        QVERIFY(!QFile::exists(path_));
        file.writeInteger("APP", "PC", 3);
        file.writeInteger("WINDOWS", "LEFT", -5);
        // An empty value is still written, as a key with nothing after the equals sign.
        file.writeString("EDIT", "COL", "");
        file.writeBool("RG", "BYTE", true);
        // Goes below COL in the section that already exists, although RG was started in between;
        // sections stand in the order of their first write.
        file.writeString("EDIT", "TAB", "2");
        QVERIFY(!QFile::exists(path_)); // written once, when saved
        file.save();
        QCOMPARE(readFile(path_),
                 QByteArray("[APP]\r\nPC=3\r\n[WINDOWS]\r\nLEFT=-5\r\n[EDIT]\r\nCOL=\r\nTAB=2\r\n"
                            "[RG]\r\nBYTE=1\r\n"));
    }

    void writeKeepsTheFileAsItWas() {
        // The header and key in small letters must be matched by RG and WORD and keep their
        // spelling. DWORD is new and goes after the last key of its section, above the blank line;
        // line ends stay single line feeds.
        writeFile(path_, "; my notes\n[rg]\nword=0\nEXTRA=keep me\n\n[APP]\nPC=1\n");
        SettingsFile file(path_);
        file.writeBool("RG", "WORD", true);
        file.writeBool("RG", "DWORD", false);
        file.writeInteger("APP", "PC", 4);
        file.save();
        QCOMPARE(readFile(path_), QByteArray("; my notes\n[rg]\nword=1\nEXTRA=keep me\nDWORD=0\n\n"
                                             "[APP]\nPC=4\n"));
    }

    // Each line is read in its own encoding; the lines the program does not write go
    // back byte for byte, with their line ends and a byte order mark.
    void linesKeepTheirBytes_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QStringList>("writes"); // "KEY=value" in section S
        QTest::addColumn<QByteArray>("after");
        // The byte E9 alone is not valid UTF-8, so that line counts as Latin-1, while its
        // neighbours are UTF-8. COL is new and must land at the end of S, not at the end of the
        // file.
        QTest::newRow("UTF-8 and Latin-1 lines")
            << QByteArray(
                   "[S]\r\nDIR=/home/jos\xC3\xA9/fw\r\nOLD=caf\xE9\r\n[X]\r\nname=\xD0\x96\r\n")
            << "DIR"
            << "/home/josé/fw" << QStringList{"DIR=/home/josé/fw", "COL=8"}
            << QByteArray("[S]\r\nDIR=/home/jos\xC3\xA9/fw\r\nOLD=caf\xE9\r\nCOL=8\r\n[X]\r\n"
                          "name=\xD0\x96\r\n");
        QTest::newRow("a Latin-1 line stays Latin-1")
            << QByteArray("[S]\r\nOLD=caf\xE9\r\nDIR=x\r\n") << "OLD"
            << "café" << QStringList{"OLD=cafés"} << QByteArray("[S]\r\nOLD=caf\xE9s\r\nDIR=x\r\n");
        // The only 8-bit line in the file is Latin-1, so NEW is written as the single byte E9. The
        // letter Ж (U+0416) lies above U+00FF, so the OLD line changes to UTF-8.
        QTest::newRow("8-bit new lines, UTF-8 where Latin-1 cannot hold it")
            << QByteArray("[S]\r\nOLD=caf\xE9\r\n") << "OLD"
            << "café" << QStringList{"NEW=é", "OLD=Ж"}
            << QByteArray("[S]\r\nOLD=\xD0\x96\r\nNEW=\xE9\r\n");
        QTest::newRow("carriage returns alone")
            << QByteArray("[S]\rK=1\rOTHER=x\r") << "OTHER"
            << "x" << QStringList{"K=2", "N=3"} << QByteArray("[S]\rK=2\rOTHER=x\rN=3\r");
        // The mark stands before the first header and must not be taken as part of it, or section
        // S would not be found.
        QTest::newRow("byte order mark")
            << QByteArray("\xEF\xBB\xBF[S]\nK=\xC3\xA9\n") << "K"
            << "é" << QStringList{"K=2"} << QByteArray("\xEF\xBB\xBF[S]\nK=2\n");
        // The last line first gets an end of its own, or N=2 would be joined to K=1. Both new ends
        // are plain line feeds like that of the first line, although the line in between ends in a
        // carriage return and a line feed.
        QTest::newRow("mixed line ends, no final one")
            << QByteArray("[S]\nA=1\r\nK=1") << "A"
            << "1" << QStringList{"N=2"} << QByteArray("[S]\nA=1\r\nK=1\nN=2\n");
        // The carriage return that ends the last line gets its line feed, so what follows
        // starts a line of its own.
        QTest::newRow("last line ends in a carriage return alone")
            << QByteArray("[S]\r\nK=1\r") << "K"
            << "1" << QStringList{"N=2"} << QByteArray("[S]\r\nK=1\r\nN=2\r\n");
        // With no line feed anywhere in the file, the added ends are carriage returns too.
        QTest::newRow("carriage returns alone, none at the end")
            << QByteArray("[S]\rK=1") << "K"
            << "1" << QStringList{"N=2"} << QByteArray("[S]\rK=1\rN=2\r");
    }
    void linesKeepTheirBytes() {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QFETCH(QStringList, writes);
        writeFile(path_, content);
        SettingsFile file(path_);
        // Read before the writes below, so this checks the decoding of the original bytes.
        QTEST(file.readString("S", key, {}), "read");
        // Splits at the first equals sign; the rest, further equals signs included, is the value.
        for (const QString& write : writes)
            file.writeString("S", write.section(u'=', 0, 0), write.section(u'=', 1));
        file.save();
        QTEST(readFile(path_), "after");
    }

    // Whatever a box holds comes back whole, and the file keeps one line per key.
    void valuesComeBackWhole_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("plain") << "abc" << QByteArray("abc");
        // Backslashes alone do not cause wrapping, so a path stays readable in the file. They are
        // doubled only inside @Text( ).
        QTest::newRow("backslashes stay raw") << "C:\\new\\dir" << QByteArray("C:\\new\\dir");
        // Written raw, this value would add a section RG with a key BYTE to the file; the last
        // check of the test looks for that key.
        QTest::newRow("line break") << "a\n[RG]\nBYTE=0" << QByteArray("@Text(a\\n[RG]\\nBYTE=0)");
        // The value holds a backslash followed by n as well as a real line break. Doubling the
        // backslash keeps the two apart when read back.
        QTest::newRow("crlf and backslash") << "x\\n\r\ny" << QByteArray("@Text(x\\\\n\\r\\ny)");
        QTest::newRow("control character")
            << QString("a") + QChar(0x1B) << QByteArray("@Text(a\\x1b)");
        // Blanks around a raw value are dropped on reading, so the wrapper has to mark where the
        // value begins and ends.
        QTest::newRow("blanks around") << " a " << QByteArray("@Text( a )");
        QTest::newRow("one blank") << " " << QByteArray("@Text( )");
        // Left as it is, this would be read back as q. Wrapped once more, it loses just the outer
        // layer.
        QTest::newRow("looks escaped") << "@Text(q)" << QByteArray("@Text(@Text(q))");
    }
    void valuesComeBackWhole() {
        QFETCH(QString, value);
        QFETCH(QByteArray, stored);
        SettingsFile file(path_);
        file.writeString("EDIT", "NAME", value);
        file.writeString("EDIT", "COL", "8");
        file.save();
        QCOMPARE(readFile(path_), "[EDIT]\r\nNAME=" + stored + "\r\nCOL=8\r\n");
        // A second object has to take the values from the disk, not from the memory of the first.
        const SettingsFile again(path_);
        QCOMPARE(again.readString("EDIT", "NAME", {}), value);
        QCOMPARE(again.readString("RG", "BYTE", "none"), QStringLiteral("none"));
    }

    void writeFailure_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("parent is a file") << QStringLiteral("/parentfile/tarviktools.ini");
    }
    void writeFailure() {
        QFETCH(QString, path);
        // The path in the row is only a marker, replaced by one in the temporary folder. A regular
        // file in place of the parent folder makes the write fail for every user, root included,
        // which permissions would not.
        if (path.startsWith(QStringLiteral("/parentfile"))) {
            const QString parent = dir_.filePath(QStringLiteral("parentfile"));
            writeFile(parent, "x");
            path = parent + QStringLiteral("/tarviktools.ini");
        }
        SettingsFile file(path);
        try {
            file.writeInteger("APP", "PC", 1);
            file.save();
            QFAIL("the write must fail");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Unable to write to ") + path);
        }
    }

    // A write that cannot complete (a full disk: here a file-size limit) leaves the old
    // file whole, beside a temporary file or written in place in a folder the user may
    // not write to; the user's own 6,000 keys are all still there.
    void shortWriteKeepsTheOldFile_data() {
        QTest::addColumn<bool>("lockedFolder");
        QTest::newRow("replaced") << false;
        QTest::newRow("in place") << true;
    }
    void shortWriteKeepsTheOldFile() {
        QFETCH(bool, lockedFolder);
        QByteArray old = "[APP]\r\nPC=1\r\n[USER]\r\n";
        for (int i = 0; i < 6000; ++i)
            old += "key" + QByteArray::number(i) + "=some value of the user's own\r\n";
        // About 227,000 bytes, against a limit of 50,176 in the child: the save must break off
        // well before its end. A smaller file could fit below the limit and the test would prove
        // nothing.
        QVERIFY(old.size() > 148000);
        writeFile(path_, old);
        QVERIFY(giveToChild(dir_.path()) && giveToChild(path_));
        // Without write permission on the folder no temporary file can be created beside the
        // settings, so writing in place is what remains.
        if (lockedFolder)
            QVERIFY(QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner));
        // Runs as another user because root would pass the folder's permissions. The code inside
        // catches nothing: the text of the exception comes back as the result, and an empty string
        // means that the save went through.
        const QString error = runInChild({.fileSizeLimit = 49 * 1024, .otherUser = true}, [&] {
            SettingsFile file(path_);
            file.writeInteger("APP", "PC", 2);
            file.save();
            return QString();
        });
        // Given back before the comparisons, so that a failing one does not leave a locked folder
        // in which later tests cannot remove the file.
        QVERIFY(QFile::setPermissions(dir_.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(error, QStringLiteral("Unable to write to ") + path_);
        QCOMPARE(readFile(path_), old);
        // The pattern also matches temporary files whose names start with that of the settings
        // file.
        QCOMPARE(QDir(dir_.path()).entryList({"tarviktools.ini*"}, QDir::Files),
                 QStringList{"tarviktools.ini"});
    }

    // A file that exists but cannot be read, or is not a regular file, is never waited
    // on, read nor replaced: reads give their defaults, a write says why.
    void fileLeftAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unreadable") << "unreadable"
                                    << "Permission denied";
        // Opening a FIFO for reading normally blocks until something writes to it, so the kind of
        // file has to be known before such an open.
        QTest::newRow("FIFO") << "fifo"
                              << "not a regular file";
        // A read of /dev/zero never reaches an end; the link has to be judged by its target.
        QTest::newRow("link to /dev/zero") << "zero"
                                           << "not a regular file";
        QTest::newRow("folder") << "folder"
                                << "Is a directory";
    }
    void fileLeftAlone() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QByteArray content = "[APP]\r\nPC=3\r\n[USER]\r\nmine=1\r\n";
        QVERIFY(giveToChild(dir_.path()));
        if (kind == u"unreadable") {
            writeFile(path_, content);
            QVERIFY(giveToChild(path_));
            // Write-only for its owner: a save could still overwrite the file, losing the keys
            // that were never read.
            QVERIFY(QFile::setPermissions(path_, QFile::WriteOwner));
        } else if (kind == u"fifo") {
            QVERIFY(mkfifo(QFile::encodeName(path_).constData(), 0600) == 0);
        } else if (kind == u"zero") {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path_));
        } else {
            QVERIFY(QDir().mkpath(path_));
        }
        const QString seen = runInChild({.fileSizeLimit = {}, .otherUser = true}, [&] {
            SettingsFile file(path_);
            // Gives 7, the default, and not the 3 that the unreadable file holds.
            const int page = file.readInteger("APP", "PC", 7);
            try {
                file.writeInteger("APP", "PC", 1);
                file.save();
            } catch (const std::exception& e) {
                // Page number and message leave the child as one string, since variables changed
                // there do not reach the parent.
                return QString::number(page) + u'|' + QString::fromUtf8(e.what());
            }
            return QStringLiteral("written");
        });
        QCOMPARE(seen, QStringLiteral("7|The settings file was not read and is left as it is; "
                                      "this run's settings are not saved. ") +
                           path_ + QStringLiteral(": ") + reason);
        const QFileInfo info(path_);
        if (kind == u"unreadable") {
            // Reading is allowed again before the content is compared.
            QVERIFY(QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner));
            QCOMPARE(readFile(path_), content);
        }
        // A link that had been replaced by a new file would show here as a regular file.
        QCOMPARE(info.isSymLink(), kind == u"zero");
        QCOMPARE(info.isDir(), kind == u"folder");
        // The System flag is needed to have the FIFO listed.
        QCOMPARE(QDir(dir_.path()).entryList({"tarviktools.ini*"}, QDir::AllEntries | QDir::System),
                 QStringList{"tarviktools.ini"});
    }

    // Instances that save at the same moments: under the lock each reads what the
    // other saved just before, so no key of either is lost and nothing is left beside.
    void concurrentSavesLoseNothing() {
        constexpr int kRounds = 150;
        writeFile(path_, "[USER]\r\nmine=1\r\n");
        std::vector<pid_t> children;
        for (int c = 0; c < 2; ++c) {
            // Each child has its own copy of the memory, so the two meet only through the file.
            const pid_t pid = fork();
            if (pid == 0) {
                for (int i = 0; i < kRounds; ++i) {
                    SettingsFile file(path_);
                    // The write must go to now, the state read under the lock, and not to file,
                    // which may be older. There is no call of save() because update() stores the
                    // result. Keys such as c0k5 and c1k5 never clash, so every one of the 300 must
                    // survive.
                    file.update([&](SettingsFile& now) {
                        now.writeInteger("S", QStringLiteral("c%1k%2").arg(c).arg(i), i);
                    });
                }
                // Ends the child at once. Returning would let it run the remaining tests a second
                // time and delete the temporary folder the parent still uses.
                _exit(0);
            }
            children.push_back(pid);
        }
        // Both children must be done before the file is read; one that was killed by a signal or
        // left with another status fails the test.
        for (const pid_t pid : children) {
            int status = 0;
            QCOMPARE(waitpid(pid, &status, 0), pid);
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const SettingsFile file(path_);
        QCOMPARE(file.readString("USER", "mine", {}), QStringLiteral("1"));
        for (int c = 0; c < 2; ++c) {
            // The default -1 is a value no round writes, so a lost key cannot pass for the 0 of
            // round 0.
            for (int i = 0; i < kRounds; ++i)
                QCOMPARE(file.readInteger("S", QStringLiteral("c%1k%2").arg(c).arg(i), -1), i);
        }
        QCOMPARE(QDir(dir_.path()).entryList({"tarviktools.ini*"}, QDir::Files),
                 QStringList{"tarviktools.ini"});
    }

    void settingsFolder() {
        QCOMPARE(ChooseSettingsPath(dir_.path()), dir_.filePath(QStringLiteral("tarviktools.ini")));
        // A program folder the user cannot write to: the per-user folder instead.
        QStandardPaths::setTestModeEnabled(true);
        // Asked for after test mode is switched on, so this is a test folder and the user's own
        // settings are not touched.
        const QString userFolder =
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        // A folder that does not exist counts as one that cannot be written to.
        QCOMPARE(ChooseSettingsPath(dir_.filePath(QStringLiteral("missing"))),
                 QDir(userFolder).filePath(QStringLiteral("tarviktools.ini")));
        // By the time the path is returned, its folder has to exist.
        QVERIFY(QFileInfo(userFolder).isDir());
        // An installed program, even in a folder it may write to: the per-user folder.
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("usr/bin")));
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("usr/share/applications")));
        // The desktop entry under share/applications next to bin marks the program as installed.
        // The bin folder itself is writable here, so nothing else leads to the per-user folder.
        writeFile(
            dir_.filePath(QStringLiteral("usr/share/applications/org.tarvik.TarvikTools.desktop")),
            "[Desktop Entry]\n");
        QCOMPARE(ChooseSettingsPath(dir_.filePath(QStringLiteral("usr/bin"))),
                 QDir(userFolder).filePath(QStringLiteral("tarviktools.ini")));
    }

    // Rows are written in table order; Show rows are read only when asked for.
    void persistedValuesRoundTrip() {
        QString text = QStringLiteral("hello");
        int number = 0x3;
        bool flag = false;
        PersistedValues values;
        // A row takes section, key and default, then a getter used by write() and a setter used by
        // read(). A row without a phase belongs to Start, as the reads below show.
        values.addText(
            "EDIT", "T", "d", [&] { return text; }, [&](const QString& v) { text = v; });
        values.addInteger(
            "APP", "N", 9, [&] { return number; }, [&](int32_t v) { number = v; },
            PersistedValues::Phase::Show);
        values.addBoolean(
            "RG", "B", true, [&] { return flag; }, [&](bool v) { flag = v; });

        // No file exists yet, so the Start rows receive their defaults: hello becomes d and false
        // becomes true.
        values.read(SettingsFile(path_), PersistedValues::Phase::Start);
        QCOMPARE(text, QStringLiteral("d"));
        QCOMPARE(number, 3); // a Show row is not read at start
        QCOMPARE(flag, true);

        SettingsFile file(path_);
        // Writes the rows of both phases, so N is stored with its present value 3 although it has
        // not been read.
        values.write(file);
        file.save();
        QCOMPARE(readFile(path_), QByteArray("[EDIT]\r\nT=d\r\n[APP]\r\nN=3\r\n[RG]\r\nB=1\r\n"));
        // Changed in memory and not saved; the reads below still see it, as they use the same
        // object.
        file.writeInteger("APP", "N", 0x7F);
        values.read(file, PersistedValues::Phase::Start);
        QCOMPARE(number, 3);
        values.read(file, PersistedValues::Phase::Show);
        QCOMPARE(number, 0x7F);
    }

    // A group's rows are read only with their group; the rows keep the table's order at
    // exit, whichever group was read first.
    void persistedValuesByGroup() {
        writeFile(path_, "[A]\nX=1\n[B]\nY=2\n[C]\nZ=3\n");
        QStringList got;
        PersistedValues values;
        // The setter records key and value, so reading Z=3 adds Z3; the getter returns the key in
        // small letters, so a write is told apart from what was read. The key is captured by value
        // because the parameter is gone once add returns.
        const auto add = [&](const char* section, const char* key) {
            values.addText(
                section, key, "-", [key] { return QString::fromLatin1(key).toLower(); },
                [&got, key](const QString& v) { got << QString::fromLatin1(key) + v; });
        };
        add("A", "X");
        // Applies to the rows added from here until the next call; X came before any call and so
        // has no group.
        values.setGroup(4);
        add("B", "Y");
        values.setGroup(7);
        add("C", "Z");

        const SettingsFile file(path_);
        values.read(file, PersistedValues::Phase::Start, 7);
        QCOMPARE(got, QStringList{"Z3"});
        values.read(file, PersistedValues::Phase::Start, PersistedValues::kNoGroup);
        values.read(file, PersistedValues::Phase::Start, 4);
        QCOMPARE(got, (QStringList{"Z3", "X1", "Y2"}));

        SettingsFile out(path_);
        // Takes no group: the rows of all three sections are written.
        values.write(out);
        out.save();
        QCOMPARE(readFile(path_), QByteArray("[A]\nX=x\n[B]\nY=y\n[C]\nZ=z\n"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "test_settingsfile.moc"
