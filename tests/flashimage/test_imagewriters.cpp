// Each output format's writer: the exact records, what the readers make of them again,
// and the UF2 and DFU layouts decoded from their public descriptions.
#include "flashimage/formats/imagereaders.h"
#include "flashimage/formats/imagewriters.h"

#include "common/base/bytefiles.h"
#include "support/imagetext.h"

#include <QTest>
#include <random>
#include <set>
#include <stdexcept>

namespace {

MemoryImage imageOf(const QList<QPair<uint64_t, QByteArray>>& pieces) {
    MemoryImage image;
    for (const auto& [address, bytes] : pieces)
        image.place(address, reinterpret_cast<const uint8_t*>(bytes.constData()),
                    size_t(bytes.size()));
    return image;
}

// Builds the value from the highest byte down, so 55 46 32 0A gives 0x0A324655. The cast to
// uint8_t keeps a byte of 0x80 or more from being sign-extended over the bits already read. Four
// bytes must exist from `at` on.
uint32_t little(const QByteArray& bytes, qsizetype at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | uint8_t(bytes[at + i]);
    return value;
}

// CRC-32 as the DFU suffix keeps it: reflected, from all ones, not inverted at the end.
uint32_t dfuCrc(const QByteArray& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        crc ^= uint8_t(c);
        // Reflected means that the low bit leaves first, so the polynomial 0x04C11DB7 appears with
        // its bits reversed, as 0xEDB88320.
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return crc;
}

// Random data in a few ranges, some across 64 KiB boundaries, the last one long.
MemoryImage randomImage(uint32_t seed, uint64_t base) {
    std::mt19937 random(seed);
    MemoryImage image;
    uint64_t at = base;
    for (int i = 0; i < 7; ++i) {
        std::vector<uint8_t> bytes(i == 6 ? 300000 : random() % 700 + 1);
        for (uint8_t& b : bytes)
            b = uint8_t(random());
        image.place(at, bytes.data(), bytes.size());
        // After an even piece comes a hole of 1 to 90 bytes. After an odd one the next piece is
        // aimed 5 bytes below a 64 KiB boundary: an end at 0x0800FF40 adds 0x10000 - 0xFF40 - 5 =
        // 0xBB and gives 0x0800FFFB. A following piece of more than 5 bytes then crosses the
        // boundary, as the long one does, which follows piece 5.
        at += bytes.size() +
              (i % 2 ? 0x10000 - (at + bytes.size()) % 0x10000 - 5 : random() % 90 + 1);
    }
    return image;
}

QByteArray bytesOf(const MemoryTarget& target) {
    return QByteArray(reinterpret_cast<const char*>(target.bytes.data()),
                      qsizetype(target.bytes.size()));
}

QByteArray intelHexText(const MemoryImage& image, std::optional<uint64_t> entry, int recordSize,
                        int threads = 1) {
    MemoryTarget target;
    WriteIntelHex(image, entry, recordSize, target, threads);
    return bytesOf(target);
}

// `type` is the digit of the data records, 1 to 3; the 0 of the test table must be resolved with
// SRecordTypeFor before it gets here. `header` becomes the data of the S0 record.
QByteArray sRecordText(const MemoryImage& image, std::optional<uint64_t> entry, int type,
                       std::string_view header, int recordSize, int threads = 1) {
    MemoryTarget target;
    WriteSRecord(image, entry, type, header, recordSize, target, threads);
    return bytesOf(target);
}

QByteArray uf2Blocks(const MemoryImage& image, uint32_t family, uint8_t fill) {
    MemoryTarget target;
    WriteUf2(image, family, fill, target);
    return bytesOf(target);
}

} // namespace

// The UF2 blocks decoded: each block's checks, then the pages placed.
struct Uf2Decoded {
    MemoryImage image;
    QString error;
};

// Checks the blocks in file order and stops at the first that breaks a rule, naming it by its
// number from 0. An empty file passes with an empty image, so the caller has to compare the file
// size as well.
Uf2Decoded decodeUf2(const QByteArray& file, uint32_t family) {
    Uf2Decoded d;
    if (file.size() % 512 != 0)
        return {{}, "not whole blocks"};
    const uint32_t total = uint32_t(file.size() / 512);
    for (uint32_t n = 0; n < total; ++n) {
        const qsizetype at = qsizetype(n) * 512;
        // Two magic words open the block and a third fills its last four bytes, 508 to 511. The
        // first is the letters UF2 and a newline, read as a little-endian number.
        if (little(file, at) != 0x0A324655 || little(file, at + 4) != 0x9E5D5157 ||
            little(file, at + 508) != 0x0AB16F30)
            return {{}, QString("block %1: magic").arg(n)};
        // Flag 0x2000 says that the word at 28 holds a family ID. The comparison is for equality,
        // so a block with further flags fails too.
        if (little(file, at + 8) != 0x2000 || little(file, at + 28) != family)
            return {{}, QString("block %1: family").arg(n)};
        const uint32_t size = little(file, at + 16);
        const uint32_t address = little(file, at + 12);
        if (size != 256 || address % 256 != 0)
            return {{}, QString("block %1: payload").arg(n)};
        if (little(file, at + 20) != n || little(file, at + 24) != total)
            return {{}, QString("block %1: numbering").arg(n)};
        // The data area is 476 bytes, from offset 32 to the closing magic at 508. A 256-byte
        // payload leaves 220 of them, which must be zero.
        if (file.mid(at + 32 + 256, 476 - 256) != QByteArray(476 - 256, '\0'))
            return {{}, QString("block %1: padding").arg(n)};
        d.image.place(address, reinterpret_cast<const uint8_t*>(file.constData() + at + 32), 256);
    }
    return d;
}

class TestImageWriters : public QObject {
    Q_OBJECT

private slots:
    void intelHex_data() {
        QTest::addColumn<QString>("image");   // as pieces "ADDRESS:HEX"
        QTest::addColumn<qlonglong>("entry"); // -1: none
        QTest::addColumn<int>("recordSize");
        QTest::addColumn<QByteArray>("text");
        // Four bytes a record leave 05 for a second record at 0x14. The checksum makes the
        // record's bytes sum to 0 modulo 256: 04+00+10+00+01+02+03+04 is 0x1E, so E2. The upper
        // address is 0 and gets no base record.
        QTest::newRow("low bytes, no entry")
            << "10:0102030405" << -1LL << 4
            << QByteArray(":0400100001020304E2\n:0100140005E6\n:00000001FF\n");
        // AA BB fill 0x0800FFFE and 0x0800FFFF; CC DD start the next 64 KiB, so a type 04 record
        // moves the base to 0x0801 and the offset restarts at 0000. The entry goes out with all 32
        // bits as type 05, just before the end record.
        QTest::newRow("a base record where the upper address changes, split at 64 KiB")
            << "800fffe:aabbccdd" << 0x0800FFFFLL << 16
            << QByteArray(":020000040800F2\n:02FFFE00AABB9C\n:020000040801F1\n:02000000CCDD55\n"
                          ":040000050800FFFFF1\n:00000001FF\n");
    }
    void intelHex() {
        QFETCH(QString, image);
        QFETCH(qlonglong, entry);
        QFETCH(int, recordSize);
        QFETCH(QByteArray, text);
        const QStringList parts = image.split(':');
        const MemoryImage m = imageOf(
            {{parts[0].toULongLong(nullptr, 16), QByteArray::fromHex(parts[1].toLatin1())}});
        const std::optional<uint64_t> e = entry < 0 ? std::nullopt : std::optional(uint64_t(entry));
        QCOMPARE(intelHexText(m, e, recordSize), text);
    }

    void sRecord_data() {
        QTest::addColumn<uint64_t>("address");
        QTest::addColumn<qlonglong>("entry");
        QTest::addColumn<int>("type"); // 0: the smallest
        QTest::addColumn<QByteArray>("text");
        // Count 05 covers two address bytes, two data bytes and the checksum. 05+00+00+69+6E is
        // 0xDC, and its ones' complement is 23.
        const QByteArray header = "S0050000696E23\n"; // "in"
        QTest::newRow("S1 and S9, no entry")
            << uint64_t(0x1234) << -1LL << 0
            << header + "S1061234AABBCC82\nS5030001FB\nS9030000FC\n";
        QTest::newRow("S2 and S8 with the entry")
            << uint64_t(0x123456) << 0x123456LL << 0
            << header + "S207123456AABBCC2B\nS5030001FB\nS8041234565F\n";
        // The data at 0x10 would fit S1, but the terminator S9 has two address bytes and cannot
        // hold 0x10000. Data and terminator types go in pairs, so the data records widen as well.
        QTest::newRow("an entry past 16 bits makes S2")
            << uint64_t(0x10) << 0x10000LL << 0
            << header + "S2070000"
                        "10AABBCCB7\nS5030001FB\nS804010000FA\n";
        QTest::newRow("S3 and S7 asked for")
            << uint64_t(0x10) << -1LL << 3
            << header + "S30800000010AABBCCB6\nS5030001FB\nS70500000000FA\n";
    }
    void sRecord() {
        QFETCH(uint64_t, address);
        QFETCH(qlonglong, entry);
        QFETCH(int, type);
        QFETCH(QByteArray, text);
        const MemoryImage m = imageOf({{address, "\xAA\xBB\xCC"}});
        const std::optional<uint64_t> e = entry < 0 ? std::nullopt : std::optional(uint64_t(entry));
        QCOMPARE(sRecordText(m, e, type ? type : SRecordTypeFor(m, e), "in", 16), text);
    }

    // An empty image is the frame alone.
    void emptyImage() {
        QCOMPARE(intelHexText(MemoryImage(), std::nullopt, 16, 4), QByteArray(":00000001FF\n"));
        QCOMPARE(sRecordText(MemoryImage(), std::nullopt, 1, "", 16, 4),
                 QByteArray("S0030000FC\nS5030000FC\nS9030000FC\n"));
    }

    // Past 65535 records the count takes S6.
    void sRecordCount() {
        // One byte a record makes 0x10000 = 65536 records, one more than the 16-bit count of S5
        // can hold. The addresses end at 0xFFFF, so S1 still suits the data.
        std::vector<uint8_t> bytes(0x10000, 0x5A);
        MemoryImage m;
        m.place(0, bytes.data(), bytes.size());
        const QByteArray text = sRecordText(m, std::nullopt, 1, "", 1);
        QVERIFY(text.endsWith("\nS604010000FA\nS9030000FC\n"));
    }

    void limits_data() {
        QTest::addColumn<int>("format"); // 0 HEX, 1 S-record, 2 UF2
        QTest::addColumn<uint64_t>("address");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("error");
        // Each row places two bytes, and the message names the address of the second. Here the
        // first byte still fits at 0xFFFFFFFF and the second does not, which tests the limit at
        // its edge.
        QTest::newRow("HEX past 4 GiB") << 0 << uint64_t(0xFFFFFFFF) << 0
                                        << "Intel HEX holds addresses below 4 GiB; the image "
                                           "reaches 0x100000000";
        QTest::newRow("S1 too small") << 1 << uint64_t(0x10000) << 1
                                      << "S1 records hold addresses up to 0xFFFF; the image or "
                                         "its entry reaches 0x10001";
        QTest::newRow("S3 past 4 GiB") << 1 << uint64_t(0xFFFFFFFF) << 3
                                       << "S3 records hold addresses up to 0xFFFFFFFF; the image "
                                          "or its entry reaches 0x100000000";
        QTest::newRow("UF2 past 4 GiB") << 2 << uint64_t(0x1'0000'0000) << 0
                                        << "UF2 holds addresses below 4 GiB; the image reaches "
                                           "0x100000001";
    }
    void limits() {
        QFETCH(int, format);
        QFETCH(uint64_t, address);
        QFETCH(int, type);
        QFETCH(QString, error);
        const MemoryImage m = imageOf({{address, "\x01\x02"}});
        QCOMPARE(ErrorText([&] {
                     if (format == 0)
                         intelHexText(m, std::nullopt, 16);
                     else if (format == 1)
                         sRecordText(m, std::nullopt, type, "", 16);
                     else
                         uf2Blocks(m, 1, 0);
                 }),
                 error);
    }

    // What a writer wrote, its reader gives back: bytes, holes and entry.
    void roundTrip_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("recordSize");
        QTest::addColumn<uint64_t>("base");
        for (const int size : {1, 16, 32, 255})
            QTest::addRow("Intel HEX, %d a record", size) << 0 << size << uint64_t(0x0800FF00);
        // 250 data bytes with the four address bytes of S3 and the checksum give 255, the top of
        // the count byte. From 0xFFF0 the image runs past 0xFFFF, so S1 cannot hold it.
        for (const int size : {1, 16, 250})
            QTest::addRow("S-record, %d a record", size) << 1 << size << uint64_t(0xFFF0);
    }
    void roundTrip() {
        QFETCH(int, format);
        QFETCH(int, recordSize);
        QFETCH(uint64_t, base);
        const MemoryImage image = randomImage(uint32_t(recordSize), base);
        const uint64_t entry = base + 3;
        const QByteArray text =
            format == 0 ? intelHexText(image, entry, recordSize)
                        : sRecordText(image, entry, SRecordTypeFor(image, entry), "t", recordSize);
        // Formatted in parallel parts, the text is the same.
        QCOMPARE(format == 0
                     ? intelHexText(image, entry, recordSize, 5)
                     : sRecordText(image, entry, SRecordTypeFor(image, entry), "t", recordSize, 5),
                 text);
        ReadContext context;
        context.name = "t";
        const LoadedImage back =
            ReadImage(format == 0 ? InputFormat::IntelHex : InputFormat::SRecord,
                      std::string_view(text.constData(), size_t(text.size())), context);
        QCOMPARE(ImageText(back.image), ImageText(image));
        QCOMPARE(back.entry, std::optional(entry));
    }

    void uf2_data() {
        QTest::addColumn<QString>("pieces"); // "ADDRESS:SIZE ..."
        QTest::addColumn<int>("blocks");
        QTest::newRow("one aligned page") << "10000000:256" << 1;
        // The data ends 0x80 + 300 = 428 bytes after the start of its first page, which is inside
        // the second page of 256.
        QTest::newRow("unaligned, across pages") << "10000080:300" << 2;
        QTest::newRow("two ranges in one page") << "20000000:16 20000080:16" << 1;
        QTest::newRow("far apart") << "0:10 10000000:513" << 4;
    }
    void uf2() {
        QFETCH(QString, pieces);
        QFETCH(int, blocks);
        MemoryImage image;
        for (const QString& piece : pieces.split(' ')) {
            const uint64_t address = piece.section(':', 0, 0).toULongLong(nullptr, 16);
            QByteArray bytes(piece.section(':', 1).toInt(), '\0');
            for (qsizetype i = 0; i < bytes.size(); ++i)
                bytes[i] = char(i * 13 + 1);
            image.place(address, reinterpret_cast<const uint8_t*>(bytes.constData()),
                        size_t(bytes.size()));
        }
        const QByteArray file = uf2Blocks(image, 0xE48BFF56, 0xFF);
        QCOMPARE(file.size(), blocks * 512);
        const Uf2Decoded decoded = decodeUf2(file, 0xE48BFF56);
        QCOMPARE(decoded.error, QString());
        // Whole pages: the data, the rest of each page the fill.
        for (const MemoryImage::Range& r : decoded.image.ranges()) {
            // The decoded range has no holes, so its fill of 0 is never used. The 0xFF asked of
            // the source stands for what the writer must put into the rest of a page.
            const std::vector<uint8_t> expected = image.flat(r.begin, r.end, 0xFF);
            QCOMPARE(decoded.image.flat(r.begin, r.end, 0), expected);
        }
        // The loop above starts from the decoded pages and would miss source data that never
        // reached a block. This one asks that each source range is there in full.
        for (const MemoryImage::Range& r : image.ranges())
            QCOMPARE(decoded.image.slice(r.begin, r.end).byteCount(), r.end - r.begin);
    }

    void uf2Families() {
        std::set<std::string> names;
        for (const Uf2Family& f : Uf2Families())
            names.insert(f.name);
        for (const char* name : {"rp2040", "rp2350-arm-s", "samd21", "samd51", "nrf52840",
                                 "stm32f4", "esp32s2", "esp32s3"})
            QVERIFY2(names.count(name), name);
        const auto id = [](std::string_view name) {
            for (const Uf2Family& f : Uf2Families())
                if (name == f.name)
                    return f.id;
            return 0u;
        };
        QCOMPARE(id("rp2040"), 0xE48BFF56u);
        QCOMPARE(id("samd21"), 0x68ED2B88u);
    }

    void dfuSuffix_data() {
        QTest::addColumn<QByteArray>("firmware");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("some bytes") << QByteArray("\x00\x01\xFE\xFF firmware", 13);
    }
    void dfuSuffix() {
        QFETCH(QByteArray, firmware);
        const QByteArray suffix = QByteArray::fromStdString(
            DfuSuffix(std::string_view(firmware.constData(), size_t(firmware.size())), 0x0483,
                      0xDF11, 0x2200));
        QCOMPARE(suffix.size(), 16);
        // The fields run last argument first, each low byte first: 0x2200 as 00 22, 0xDF11 as 11
        // DF, 0x0483 as 83 04. Then come the DFU version 0x0100, the letters UFD and the suffix
        // length 0x10, that is 16.
        QCOMPARE(suffix.left(12), QByteArray("\x00\x22\x11\xDF\x83\x04\x00\x01UFD\x10", 12));
        // The checksum covers the firmware and the first 12 suffix bytes, leaving out the four
        // that hold it.
        QCOMPARE(little(suffix, 12), dfuCrc(firmware + suffix.left(12)));
    }

    void binary_data() {
        QTest::addColumn<int>("fill");
        QTest::newRow("fill 0, holes") << 0;
        QTest::newRow("fill 0xFF") << 0xFF;
    }
    void binary() {
        QFETCH(int, fill);
        // The window 0x100 to 0x10C, end excluded, is 12 bytes: 2 of fill, the two at 0x102, 4 of
        // fill from 0x104, the one at 0x108 and 3 of fill.
        const MemoryImage image = imageOf({{0x102, "\x01\x02"}, {0x108, "\x03"}});
        MemoryTarget target;
        WriteBinary(image, 0x100, 0x10C, uint8_t(fill), target);
        const char f = char(fill);
        const QByteArray expected =
            QByteArray(2, f) + "\x01\x02" + QByteArray(4, f) + "\x03" + QByteArray(3, f);
        const QByteArray got(reinterpret_cast<const char*>(target.bytes.data()),
                             qsizetype(target.bytes.size()));
        QCOMPARE(got, expected);
    }
};

// The slots need no event loop, so no application object is made.
QTEST_APPLESS_MAIN(TestImageWriters)
#include "test_imagewriters.moc"
