/*
 * Checks the core functions that make a symbolic link to a folder: the test for filled fields, the
 * joining of the link path and the creation itself. The creation tests work on real folders in a
 * temporary directory that init() renews for each data row, with location_ to hold the link and
 * target_ to be pointed at. Success is judged by what the file system shows afterwards, failure by
 * the text of the exception and by what is left in place.
 */
#include "toolbox/core/dirlink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestDirLink : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dirHolder_;
    QString location_;
    QString target_;

    // Derived from the holder at each call, so it always refers to the folder of the current row.
    QDir dir() const { return QDir(dirHolder_->path()); }

private slots:
    void init() {
        dirHolder_ = std::make_unique<QTemporaryDir>();
        location_ = dir().filePath(QStringLiteral("at"));
        target_ = dir().filePath(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(location_));
        QVERIFY(QDir().mkpath(target_));
    }

    void fieldsFilled_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("filled");
        QTest::newRow("all three") << "fw"
                                   << "/a"
                                   << "/b" << true;
        QTest::newRow("no name") << ""
                                 << "/a"
                                 << "/b" << false;
        QTest::newRow("no location") << "fw"
                                     << ""
                                     << "/b" << false;
        QTest::newRow("no target") << "fw"
                                   << "/a"
                                   << "" << false;
        // Texts are tested for being empty and are not trimmed, so a single blank counts as
        // filled.
        QTest::newRow("blanks are content") << " "
                                            << " "
                                            << " " << true;
    }
    void fieldsFilled() {
        QFETCH(QString, name);
        QFETCH(QString, location);
        QFETCH(QString, target);
        QFETCH(bool, filled);
        QCOMPARE(LinkFieldsFilled(name, location, target), filled);
    }

    void linkPathKeepsTheTextsAsTheyAre() {
        QCOMPARE(LinkPath(QStringLiteral("/work"), QStringLiteral("firmware")),
                 QStringLiteral("/work/firmware"));
        // The separator is added even after a location that already ends in one: "/" + "/" + "fw"
        // gives "//fw", which the system resolves like "/fw".
        QCOMPARE(LinkPath(QStringLiteral("/"), QStringLiteral("fw")), QStringLiteral("//fw"));
    }

    // Names a shell would act on are plain names here.
    void createsTheLink_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "firmware";
        QTest::newRow("blanks") << "my link";
        QTest::newRow("quotes") << "a\"b'c";
        QTest::newRow("command substitution") << "$(touch pwned)";
        QTest::newRow("backticks") << "`touch pwned`";
        QTest::newRow("separator") << "x; touch pwned; \"";
        QTest::newRow("non-ASCII") << QString::fromUtf8("Link Simbólico");
    }
    void createsTheLink() {
        QFETCH(QString, name);
        QFile::remove(dir().filePath(QStringLiteral("target/file")));
        // Opening for writing creates the empty file, and the temporary QFile closes it at once.
        // The file is later looked up through the link to show that the link really leads into the
        // target.
        QVERIFY(QFile(dir().filePath(QStringLiteral("target/file"))).open(QIODevice::WriteOnly));

        CreateDirectoryLink(name, location_, target_);

        const QFileInfo link(location_ + u'/' + name);
        QVERIFY(link.isSymLink());
        QCOMPARE(link.symLinkTarget(), target_);
        QVERIFY(QFile::exists(link.filePath() + QStringLiteral("/file")));
        // QDir::System makes the listing include links that lead nowhere, so a stray broken link
        // beside the expected one would be noticed.
        QCOMPARE(QDir(location_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList{name});
        // If a shell ran the names, "touch pwned" would leave its file in the working directory of
        // the process, so that place is checked as well as the temporary folder.
        QVERIFY(!QFile::exists(QStringLiteral("pwned")));
        QVERIFY(!QFile::exists(dir().filePath(QStringLiteral("pwned"))));
    }

    // Each failure carries the system's reason; nothing is left behind.
    void failuresGiveTheReason_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("reason");
        // The three rows fail for different reasons: "taken" is a folder made at the start of the
        // test, ".." exists in any folder, and "nowhere" is a location that was never created.
        QTest::newRow("name taken") << "taken"
                                    << "at"
                                    << "exists";
        QTest::newRow("dot dot") << ".."
                                 << "at"
                                 << "exists";
        QTest::newRow("missing location") << "fw"
                                          << "nowhere"
                                          << "No such file";
    }
    void failuresGiveTheReason() {
        QFETCH(QString, name);
        QFETCH(QString, location);
        QFETCH(QString, reason);
        QVERIFY(QDir().mkpath(dir().filePath(QStringLiteral("at/taken"))));
        try {
            CreateDirectoryLink(name, dir().filePath(location), target_);
            // QFAIL returns from the test function, so a creation that wrongly succeeds does not
            // reach the checks below.
            QFAIL("no error raised");
        } catch (const std::runtime_error& e) {
            const QString text = QString::fromUtf8(e.what());
            // The message must hold both the reason and the full link path, so that the user can
            // tell which link failed.
            QVERIFY2(text.contains(reason) &&
                         text.contains(LinkPath(dir().filePath(location), name)),
                     qPrintable(text));
        }
        // The folder that held the name must still be a folder and not have been replaced by a
        // link.
        QVERIFY(!QFileInfo(dir().filePath(QStringLiteral("at/taken"))).isSymLink());
    }
};

// The functions need no widgets, so the tests run with a QCoreApplication and no display.
QTEST_GUILESS_MAIN(TestDirLink)
#include "test_dirlink.moc"
