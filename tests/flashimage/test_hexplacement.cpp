#include "flashimage/core/addressimage.h"
#include "flashimage/core/hexlinereader.h"
#include "flashimage/core/hexplacement.h"
#include "support/hextext.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray bytes(int size, int seed) {
    QByteArray result;
    for (int i = 0; i < size; ++i)
        result += char(i * 7 + seed);
    return result;
}

// Runs the placement over `hex` into a file; returns the image, the warnings and the
// error text (empty when none).
struct Placed {
    QByteArray image;
    QStringList warnings;
    QString error;
    RecordCounts counts;
};

Placed place(QByteArray hex, uint64_t origin = 0, bool strict = false, uint8_t fill = 0) {
    Placed result;
    QTemporaryDir dir;
    QFile file(dir.filePath("out.bin"));
    if (!file.open(QIODevice::ReadWrite))
        return result;
    QBuffer input(&hex);
    input.open(QIODevice::ReadOnly);
    HexLineReader lines(input);
    AddressImage image(file, origin);
    PlacementOptions options;
    options.strict = strict;
    options.warn = [&](const QString& text) { result.warnings << text; };
    try {
        result.counts = PlaceHexRecords(lines, "in.hex", image, options);
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
    }
    image.finish(fill);
    file.seek(0);
    result.image = file.readAll();
    return result;
}

} // namespace

class TestHexPlacement : public QObject {
    Q_OBJECT
private slots:
    void placeAtAddresses_data() {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QByteArray>("image");
        const QByteArray a = bytes(4, 1);
        const QByteArray b = bytes(4, 2);
        QTest::newRow("out of order placed, not appended")
            << HexText({HexRecordLine(0, 8, a), HexRecordLine(0, 2, b)})
            << QByteArray(2, '\0') + b + QByteArray(2, '\0') + a;
        QTest::newRow("segment added, not ORed")
            << HexText({HexRecordLine(2, 0, QByteArray("\x00\x01", 2)), HexRecordLine(0, 0x10, a)})
            << QByteArray(0x20, '\0') + a;
        QTest::newRow("segment offset wraps")
            << HexText(
                   {HexRecordLine(2, 0, QByteArray("\x00\x01", 2)), HexRecordLine(0, 0xFFFE, a)})
            << QByteArray(0x10, '\0') + a.right(2) + QByteArray(0xFFFE - 0x12 + 0x10, '\0') +
                   a.left(2);
        QTest::newRow("linear base")
            << HexText({HexRecordLine(4, 0, QByteArray("\x00\x01", 2)), HexRecordLine(0, 2, a)})
            << QByteArray(0x10002, '\0') + a;
        QTest::newRow("stops at end of file")
            << HexText({HexRecordLine(0, 0, a), HexRecordLine(1, 0), "junk"}) << a;
        QTest::newRow("later record wins")
            << HexText({HexRecordLine(0, 0, a), HexRecordLine(0, 2, b)}) << a.left(2) + b;
    }
    void placeAtAddresses() {
        QFETCH(QByteArray, hex);
        QFETCH(QByteArray, image);
        const Placed placed = place(hex);
        QCOMPARE(placed.error, QString());
        QCOMPARE(placed.image, image);
    }

    void fillAndOrigin() {
        const QByteArray hex =
            HexText({HexRecordLine(0, 0x14, bytes(2, 1)), HexRecordLine(0, 0x10, bytes(2, 2))});
        QCOMPARE(place(hex, 0x10, false, 0xFF).image,
                 bytes(2, 2) + QByteArray(2, '\xFF') + bytes(2, 1));
        QCOMPARE(place(hex, 0, false, 0xFF).image,
                 QByteArray(0x10, '\xFF') + bytes(2, 2) + QByteArray(2, '\xFF') + bytes(2, 1));

        QBuffer input;
        input.setData(hex);
        input.open(QIODevice::ReadOnly);
        HexLineReader lines(input);
        QCOMPARE(LowestDataAddress(lines), std::optional<uint64_t>(0x10));
    }

    void overlapsNamed_data() {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QString>("message");
        const QByteArray a = bytes(16, 1);
        QTest::newRow("tail") << HexText({HexRecordLine(0, 0x100, a), HexRecordLine(0, 0x108, a)})
                              << "in.hex:2: warning: bytes 0x108-0x10F were already written";
        QTest::newRow("head of a later range")
            << HexText({HexRecordLine(0, 0x200, a), HexRecordLine(0, 0x100, a),
                        HexRecordLine(0, 0x1F8, a)})
            << "in.hex:3: warning: bytes 0x200-0x207 were already written";
        QTest::newRow("bridging two ranges")
            << HexText({HexRecordLine(0, 0x0, bytes(4, 1)), HexRecordLine(0, 0x8, bytes(4, 1)),
                        HexRecordLine(0, 0x6, bytes(4, 2))})
            << "in.hex:3: warning: bytes 0x8-0x9 were already written";
    }
    void overlapsNamed() {
        QFETCH(QByteArray, hex);
        QFETCH(QString, message);
        const Placed placed = place(hex);
        QCOMPARE(placed.warnings, QStringList{message});
        const Placed strict = place(hex, 0, true);
        QCOMPARE(strict.error, QString(message).remove("warning: "));
    }

    void badLines_data() {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("kept");
        const QByteArray a = bytes(4, 1);
        QTest::newRow("checksum") << HexText({HexRecordLine(0, 0, a), ":00000001FE"})
                                  << "in.hex:2: Erro de checksum" << 4;
        QTest::newRow("no start code") << HexText({HexRecordLine(0, 0, a), ""})
                                       << "in.hex:2: Não foi encontrado o delimitador" << 4;
        QTest::newRow("length differs from count")
            << HexText({HexRecordLine(0, 0, a), ":0200000010EE"})
            << "in.hex:2: Conteúdo inválido no arquivo hex" << 4;
        QTest::newRow("trailing pair") << HexText({HexRecordLine(0, 0, a) + "00"})
                                       << "in.hex:1: Conteúdo inválido no arquivo hex" << 0;
        QTest::newRow("short base record") << HexText({HexRecordLine(4, 0, "\x01")})
                                           << "in.hex:1: record of type 4 must hold 2 bytes" << 0;
        QTest::newRow("unknown type") << HexText({HexRecordLine(0, 0, a), HexRecordLine(6, 0)})
                                      << "in.hex:2: unknown record type 6" << 4;
    }
    void badLines() {
        QFETCH(QByteArray, hex);
        QFETCH(QString, error);
        QFETCH(int, kept);
        const Placed placed = place(hex);
        QCOMPARE(placed.error, error);
        QCOMPARE(placed.image, bytes(4, 1).left(kept));
    }
};

QTEST_GUILESS_MAIN(TestHexPlacement)
#include "test_hexplacement.moc"
