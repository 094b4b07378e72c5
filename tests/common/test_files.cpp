/*
 * Checks how text lines become bytes on a device and how output paths are derived from input paths
 * and guarded. Lines pass through a LineWriter into an in-memory QBuffer, where the bytes can be
 * compared after a flush. The path tests replace an extension, once on QString and once on byte
 * strings, and then make sure that a derived path which leads back to the input is refused. That
 * last test needs real files, so it works in a temporary folder.
 */
#include "common/base/filenames.h"
#include "common/linewriter.h"
#include "common/outputpath.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestFiles : public QObject {
    Q_OBJECT
private slots:
    // One byte goes out for each character in these rows, followed by CR LF. The text is a format
    // even when no arguments come with it, so a literal percent sign has to be doubled.
    void writeLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << "ab" << QByteArray("ab\r\n");
        QTest::newRow("latin-1") << "\u00e9" << QByteArray("\xE9\r\n");
        // U+263A keeps only its low byte, 0x3A, which is a colon; it is neither refused nor
        // replaced by a question mark.
        QTest::newRow("high byte dropped") << "\u263A" << QByteArray("\x3A\r\n");
        QTest::newRow("percent") << "50%%" << QByteArray("50%\r\n");
        QTest::newRow("empty") << "" << QByteArray("\r\n");
    }
    void writeLine() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            LineWriter writer(buffer);
            WriteLine(writer, text);
            // Flushed by hand, so that the comparison below does not depend on what happens when
            // the writer goes out of scope.
            writer.flush();
        }
        QCOMPARE(buffer.data(), bytes);
    }

    void writeLineFmtAndBadFormat() {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        LineWriter writer(buffer, 8); // tiny buffer: lines cross flushes
        // The finished line is 10 bytes with its CR LF, more than the 8 given to the writer. Hex
        // digits come out in upper case and without a prefix.
        WriteLineFmt(writer, u"%s=%x", {QStringLiteral("key"), 0x1F2E});
        // The format asks for a number that is not given. The comparison below also shows that
        // nothing of the failed line is written, not even "value ".
        QVERIFY_THROWS_EXCEPTION(FormatError, WriteLine(writer, u"value %d"));
        writer.flush();
        QCOMPARE(buffer.data(), QByteArray("key=1F2E\r\n"));
    }

    void writeErrorPropagates() {
        QBuffer buffer;
        buffer.open(QIODevice::ReadOnly); // a device that refuses writes
        LineWriter writer(buffer);
        // This call must still succeed: one short line fits the buffer, and the refusal by the
        // device shows only at the flush.
        WriteLine(writer, u"x");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, writer.flush());
    }

    void changeFileExt_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("extension") << "/a/b/fw.hex"
                                   << "/a/b/fw.bin";
        QTest::newRow("two dots") << "/a/fw.v1.hex"
                                  << "/a/fw.v1.bin";
        QTest::newRow("no extension") << "/a/fw"
                                      << "/a/fw.bin";
        // Only a dot after the last slash counts. Cutting at the last dot of the whole path would
        // give "/a.bin".
        QTest::newRow("dot in folder") << "/a.d/fw"
                                       << "/a.d/fw.bin";
        QTest::newRow("trailing dot") << "/a/fw."
                                      << "/a/fw.bin";
        QTest::newRow("relative") << "fw.hex"
                                  << "fw.bin";
    }
    void changeFileExt() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(ChangeFileExt(path, QStringLiteral(".bin")), expected);
    }

    // The byte-string engine: any byte is a name's, and a leading dot may begin the name.
    void changeFileExtBytes_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("dotFile"); // a leading dot is part of the name
        QTest::addColumn<QByteArray>("expected");
        // A lone E9 byte is not valid UTF-8, so a detour through QString would lose it; it has to
        // come through unchanged.
        QTest::newRow("not UTF-8")
            << QByteArray("/a/lat\xE9.hex") << false << QByteArray("/a/lat\xE9.bin");
        // Under this rule the whole name ".hidden" is the extension, so nothing of it remains
        // before ".bin".
        QTest::newRow("leading dot, window rule")
            << QByteArray("/a/.hidden") << false << QByteArray("/a/.bin");
        QTest::newRow("leading dot, Unix rule")
            << QByteArray("/a/.hidden") << true << QByteArray("/a/.hidden.bin");
        // The leading dot is protected, but the later one still starts an extension, so ".hex" is
        // replaced.
        QTest::newRow("leading dot and extension, Unix rule")
            << QByteArray(".fw.hex") << true << QByteArray(".fw.bin");
    }
    void changeFileExtBytes() {
        QFETCH(QByteArray, path);
        QFETCH(bool, dotFile);
        QFETCH(QByteArray, expected);
        const std::string changed =
            ChangeFileExt(path.toStdString(), ".bin",
                          dotFile ? LeadingDot::PartOfName : LeadingDot::StartsExtension);
        QCOMPARE(QByteArray::fromStdString(changed), expected);
    }

    void ownInputRefused() {
        QTemporaryDir dir;
        const QString input = dir.filePath(QStringLiteral("x.bin"));
        QFile f(input);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The input already ends in ".bin", so changing its extension gives the same path again.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 EnsureNotOwnInput(input, ChangeFileExt(input, ".bin")));
        // The same file through a link is still the same file.
        const QString link = dir.filePath(QStringLiteral("link.bin"));
        QVERIFY(QFile::link(input, link));
        // The two paths differ as text, so comparing strings would not be enough to refuse this.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, EnsureNotOwnInput(link, input));
        // The target does not exist yet, and that must not count as an error; an exception here
        // would fail the test.
        EnsureNotOwnInput(input, dir.filePath(QStringLiteral("other.bin"))); // a new file is fine
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"
