/*
 * Runs the built img2c through a Python script that checks its output with a separate decoder, one
 * data row per decoder. sameAsPeer passes the script the img2c path, a temporary directory and the
 * peer's name, and takes exit code 0 as agreement.
 */
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// img2c's bytes against decoders that are not ours (img2c_peers.py says which).
class TestImg2cPeers : public QObject {
    Q_OBJECT

private slots:
    void sameAsPeer_data() {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("tool"); // what the peer needs beside Debian's python3
        QTest::newRow("Pillow raw decoders") << "pillow"
                                             << "";
        QTest::newRow("ImageMagick PBM and XBM") << "imagemagick"
                                                 << "convert";
        QTest::newRow("luma.oled SSD1306") << "luma"
                                           << "";
    }
    void sameAsPeer() {
        QFETCH(QString, peer);
        QFETCH(QString, tool);
        // Debian's own python3, where python3-pil and python3-luma.oled install.
        const QString python = QStringLiteral("/usr/bin/python3");
        // An empty tool means python3 alone is enough; the ImageMagick row also needs convert on
        // the PATH.
        if (!QFileInfo::exists(python) ||
            (!tool.isEmpty() && QStandardPaths::findExecutable(tool).isEmpty()))
            QSKIP("the peer is not installed");
        QTemporaryDir dir;
        QProcess process;
        // Merged so that a Python traceback on standard error ends up in the failure message
        // below.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(python, {QStringLiteral(TARVIK_SOURCE_DIR "/tests/cli/img2c_peers.py"),
                               QStringLiteral(TARVIK_BIN_DIR "/img2c"), dir.path(), peer});
        QVERIFY(process.waitForFinished(60000));
        const QByteArray said = process.readAll();
        // The exit code means something only after a normal exit, so a crash is ruled out first.
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                 said.constData());
    }
};

QTEST_GUILESS_MAIN(TestImg2cPeers)
#include "test_img2c_peers.moc"
