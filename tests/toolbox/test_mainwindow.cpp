#include "common/ui/reportlog.h"
#include "support/scripteddialogs.h"
#include "support/scriptedstarter.h"
#include "toolbox/ui/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList sections(const QByteArray& ini) {
    QStringList result;
    for (const QByteArray& line : ini.split('\n')) {
        if (line.startsWith('['))
            result << QString::fromUtf8(line.trimmed());
    }
    return result;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString ini_;
    ScriptedDialogs dialogs_;
    ScriptedStarter starter_;

    std::unique_ptr<TfrmMain> open(const QByteArray& settings) {
        if (!settings.isNull())
            writeFile(ini_, settings);
        return std::make_unique<TfrmMain>(dialogs_, starter_, ini_, dir_.path());
    }

private slots:
    void init() {
        ini_ = dir_.filePath(QStringLiteral("tarviktools.ini"));
        QFile::remove(ini_);
        dialogs_ = ScriptedDialogs();
    }
    void cleanup() {
        QVERIFY(dialogs_.errors().isEmpty() || QTest::currentTestFunction() == QByteArray("writeFailure"));
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void windowFrame() {
        auto w = open({});
        QCOMPARE(w->windowTitle(), QStringLiteral("Tarvik Tools"));
        QCOMPARE(w->size(), QSize(917, 791));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        const QStringList captions = {"Calculate Steinhart-Hart", "Files - Converters and Creators",
                                      "Links", "Cursors", "Fonts", "WorkTemp", "MOD", "AVR",
                                      "LCD CGRAM", "Report", "TabSheet3"};
        QCOMPARE(w->PageControl()->count(), captions.size());
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(w->PageControl()->tabText(i), captions[i]);
        QCOMPARE(w->memoLog()->parentWidget(), w->PageControl()->widget(9));
        QVERIFY(w->memoLog()->lines().isEmpty());
        auto* exit = w->findChild<QPushButton*>(QStringLiteral("Button2"));
        QVERIFY(exit);
        QCOMPARE(exit->text(), QStringLiteral("Exit"));
        QCOMPARE(exit->geometry(), QRect(828, 708, 81, 75));
    }

    void storedPage_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("page");
        QTest::newRow("hex") << QByteArray("0x3") << 3;
        QTest::newRow("last page") << QByteArray("10") << 10;
        QTest::newRow("letters") << QByteArray("abc") << 0;
        QTest::newRow("beyond the pages") << QByteArray("11") << 0;
        QTest::newRow("negative") << QByteArray("-1") << 0;
        QTest::newRow("empty") << QByteArray("") << 0;
    }
    void storedPage() {
        QFETCH(QByteArray, value);
        QFETCH(int, page);
        auto w = open("[APP]\r\nPC=" + value + "\r\n");
        QCOMPARE(w->PageControl()->currentIndex(), page);
        w->close();
        QVERIFY(readFile(ini_).contains("PC=" + QByteArray::number(page) + "\r\n"));
    }

    // Exit and the close box end through the same path; the settings are written once.
    void exitWritesEverything_data() {
        QTest::addColumn<bool>("useExitButton");
        QTest::newRow("Exit") << true;
        QTest::newRow("close box") << false;
    }
    void exitWritesEverything() {
        QFETCH(bool, useExitButton);
        auto w = open({});
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->PageControl()->setCurrentIndex(4);
        if (useExitButton)
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
        else
            w->close();
        QVERIFY(!w->isVisible());
        const QByteArray ini = readFile(ini_);
        QCOMPARE(sections(ini), QStringList({"[APP]", "[WINDOWS]"}));
        QVERIFY(ini.startsWith("[APP]\r\nPC=4\r\n[WINDOWS]\r\nLEFT="));
        QCOMPARE(ini.count("LEFT="), 1);
    }

    void existingFileKeepsOrderAndUnknownKeys() {
        auto w = open("[WINDOWS]\nTOP=0\nLEFT=0\nMINE=1\n[OTHER]\nX=y\n[APP]\nPC=2\n");
        w->close();
        const QByteArray ini = readFile(ini_);
        QCOMPARE(sections(ini), QStringList({"[WINDOWS]", "[OTHER]", "[APP]"}));
        QVERIFY(ini.contains("MINE=1\n[OTHER]\nX=y\n[APP]\nPC=2\n"));
        QVERIFY(ini.indexOf("TOP=") < ini.indexOf("LEFT="));
    }

    void writeFailure() {
        ini_ = dir_.filePath(QStringLiteral("folder.ini"));
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("folder.ini")));
        auto w = open({});
        w->close();
        QCOMPARE(dialogs_.errors(), QStringList({QStringLiteral("Unable to write to ") + ini_}));
        QVERIFY(!w->isVisible());
    }

    // The stored position only chooses the monitor: the window opens centred on it.
    void opensCentred() {
        auto w = open("[WINDOWS]\nLEFT=5\nTOP=7\n");
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QRect area = w->screen()->availableGeometry();
        const QRect desktop = w->screen()->virtualGeometry();
        const QSize size = w->frameGeometry().size();
        QCOMPARE(w->pos(), QPoint(std::max(area.left() + (area.width() - size.width()) / 2, desktop.left()),
                                  std::max(area.top() + (area.height() - size.height()) / 2, desktop.top())));
        const QString shots = qEnvironmentVariable("TARVIK_SCREENSHOTS");
        if (!shots.isEmpty()) {
            for (int i = 0; i < w->PageControl()->count(); ++i) {
                w->PageControl()->setCurrentIndex(i);
                w->grab().save(QDir(shots).filePath(QStringLiteral("toolbox-page%1.png").arg(i)));
            }
        }
        w->close();
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
