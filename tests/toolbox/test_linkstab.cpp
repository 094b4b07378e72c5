/*
 * Drives a LinksTab with simulated keys and clicks, then checks its text boxes, the dialogs it
 * asked for and the links left on disk. For each test row init makes a new temporary folder, a
 * blank dialog script and a new tab, and cleanup takes the tab down again. A test queues folder
 * answers in the dialog object or types into the boxes, clicks a button, and reads titles and
 * messages back from that same object.
 */
#include "support/children.h"
#include "support/scripteddialogs.h"
#include "toolbox/core/dirlink.h"
#include "toolbox/ui/linkstab.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestLinksTab : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    // Declared before tab_, so it is destroyed after the tab that was given it.
    ScriptedDialogs dialogs_;
    std::unique_ptr<LinksTab> tab_;

    QString path(const char* name) const { return dir_->filePath(QLatin1String(name)); }
    void click(const char* name) {
        QTest::mouseClick(child<QPushButton>(tab_.get(), name), Qt::LeftButton);
    }
    // Typed keys are inserted and do not replace what is there, so this relies on the empty boxes
    // of a new tab. An empty string leaves its box empty.
    void fill(const QString& name, const QString& location, const QString& target) {
        QTest::keyClicks(tab_->edtDestName(), name);
        QTest::keyClicks(tab_->edtDestDir(), location);
        QTest::keyClicks(tab_->edtOrgDir(), target);
    }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(path("at")));
        QVERIFY(QDir().mkpath(path("target")));
        dialogs_ = ScriptedDialogs();
        tab_ = std::make_unique<LinksTab>(dialogs_);
    }
    void cleanup() {
        // The tab has no parent and so is a top-level widget itself; it has to go before the
        // check, which then catches any window the test left behind.
        tab_.reset();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void designValues() {
        QWidget* t = tab_.get();
        const QList<std::pair<const char*, QString>> captions = {
            {"Panel30", "Create a Symbolic Link from a Directory"},
            {"Label26",
             "The symbolic link is created using the mklink utility of Windows 7 or higher"},
            {"Panel34", QString::fromUtf8("Link Simbólico")},
            {"Label24", "Symbolic Link Name"},
            {"Label25", "Location to Create"},
            {"Panel32", "Directory Pointing"}};
        for (const auto& [name, caption] : captions)
            QCOMPARE(child<QLabel>(t, name)->text(), caption);
        QCOMPARE(child<QPushButton>(t, "btnLinkDest")->text(), QStringLiteral("..."));
        QCOMPARE(child<QPushButton>(t, "btnLinkOrg")->text(), QStringLiteral("..."));
        QCOMPARE(child<QPushButton>(t, "btnCreatLink")->text(),
                 QStringLiteral("Create Symbolic Link"));
        QCOMPARE(child<QPushButton>(t, "btnCreatLink")->focusPolicy(), Qt::NoFocus);
        // These compare pointers: each accessor has to return the very widget found under that
        // object name.
        QCOMPARE(tab_->edtDestName(), child<QLineEdit>(t, "edtDestName"));
        QCOMPARE(tab_->edtDestDir(), child<QLineEdit>(t, "edtDestDir"));
        QCOMPARE(tab_->edtOrgDir(), child<QLineEdit>(t, "edtOrgDir"));
        for (QLineEdit* e : {tab_->edtDestName(), tab_->edtDestDir(), tab_->edtOrgDir()})
            QVERIFY(e->text().isEmpty() && child<QWidget>(t, "Panel29")->isAncestorOf(e));
    }

    // Each picker asks with its own title; a cancelled one empties its box.
    void pickers_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("title");
        QTest::newRow("location") << "btnLinkDest"
                                  << "edtDestDir"
                                  << QString::fromUtf8("Diretório a ser Criado o Link Simbólico");
        QTest::newRow("target") << "btnLinkOrg"
                                << "edtOrgDir"
                                << QString::fromUtf8(
                                       "Apontar o Diretório para ser Criado o Link Simbólico");
    }
    void pickers() {
        QFETCH(QString, button);
        QFETCH(QString, edit);
        QFETCH(QString, title);
        QLineEdit* box = child<QLineEdit>(tab_.get(), qPrintable(edit));
        dialogs_.directories.enqueue(path("at"));
        // The one queued folder serves the first click. Both clicks record a title, hence the same
        // title twice in the last check.
        click(qPrintable(button));
        QCOMPARE(box->text(), path("at"));
        click(qPrintable(button)); // nothing queued: cancelled
        QCOMPARE(box->text(), QString());
        QCOMPARE(dialogs_.directoryTitles, QStringList({title, title}));
    }

    void emptyFieldGivesTheMessage_data() {
        QTest::addColumn<int>("emptyField");
        QTest::newRow("name") << 0;
        QTest::newRow("location") << 1;
        QTest::newRow("target") << 2;
    }
    void emptyFieldGivesTheMessage() {
        QFETCH(int, emptyField);
        QStringList fields = {QStringLiteral("fw"), path("at"), path("target")};
        // One of three otherwise valid values is cleared: index 1 leaves a name and a target but
        // no location.
        fields[emptyField].clear();
        fill(fields[0], fields[1], fields[2]);
        click("btnCreatLink");
        QCOMPARE(dialogs_.informations(),
                 QStringList{QString::fromUtf8("Todos os três campos devem estar preenchidos")});
        // QDir::System makes the count include symbolic links whose target does not exist.
        QVERIFY(QDir(path("at")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System));
    }

    void createsTheLink() {
        // If a shell interpreted this name, touch would make a file called pwned in the working
        // directory. The last check looks for that file, and the link must carry the name
        // unchanged.
        const QString name = QStringLiteral("fw $(touch pwned); \"x\"");
        fill(name, path("at"), path("target"));
        click("btnCreatLink");
        QVERIFY(dialogs_.messages.isEmpty());
        const QFileInfo link(path("at") + u'/' + name);
        QVERIFY(link.isSymLink());
        QCOMPARE(link.symLinkTarget(), path("target"));
        QVERIFY(!QFile::exists(QStringLiteral("pwned")));
    }

    // Blanks are content: the check lets them through and the system gives its reason.
    void failureShowsTheSystemsReason_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("reason");
        QTest::newRow("name taken") << "taken"
                                    << "at"
                                    << "exists";
        QTest::newRow("missing location") << "fw"
                                          << "nowhere"
                                          << "No such file";
        QTest::newRow("blanks") << " "
                                << " "
                                << "No such file";
    }
    void failureShowsTheSystemsReason() {
        QFETCH(QString, name);
        QFETCH(QString, location);
        QFETCH(QString, reason);
        // A folder already called taken makes the link of that name fail in the first row; the
        // other rows do not need it.
        QVERIFY(QDir().mkpath(path("at/taken")));
        // The blank location is not joined to the temporary folder, so it stays a relative path of
        // one space.
        fill(name, location == u" " ? location : dir_->filePath(location), path("target"));
        click("btnCreatLink");
        // No information box means the empty-field check was passed; the failure must then show as
        // exactly one error box.
        QVERIFY(dialogs_.informations().isEmpty());
        QCOMPARE(dialogs_.errors().size(), 1);
        QVERIFY2(dialogs_.errors().first().contains(reason), qPrintable(dialogs_.errors().first()));
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestLinksTab)
#include "test_linkstab.moc"
