// The CRC presets against the catalogue's check values and against a CRC computed bit
// by bit, straight from the parameters.
#include "flashimage/engine/crc.h"

#include <QTest>
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

uint32_t reflected(uint32_t value, int width) {
    uint32_t result = 0;
    for (int bit = 0; bit < width; ++bit)
        result |= (value >> bit & 1) << (width - 1 - bit);
    return result;
}

// The catalogue's model, one bit at a time; a word-fed unit takes each little-endian
// word's highest byte first.
uint32_t bitwiseCrc(const CrcPreset& p, const std::vector<uint8_t>& data) {
    const uint32_t top = uint32_t(1) << (p.width - 1);
    const uint32_t mask = top | (top - 1);
    uint32_t r = p.init;
    for (size_t i = 0; i < data.size(); ++i) {
        uint32_t byte = p.wordSize == 4 ? data[(i & ~size_t(3)) + 3 - (i & 3)] : data[i];
        if (p.refin)
            byte = reflected(byte, 8);
        for (int bit = 7; bit >= 0; --bit) {
            const bool feedback = ((r & top) != 0) != ((byte >> bit & 1) != 0);
            r = (r << 1) & mask;
            if (feedback)
                r ^= p.poly;
        }
    }
    if (p.refout)
        r = reflected(r, p.width);
    return (r ^ p.xorout) & mask;
}

std::vector<uint8_t> randomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes)
        b = uint8_t(random());
    return bytes;
}

} // namespace

class TestCrc : public QObject {
    Q_OBJECT
private slots:
    // The catalogue's check values, written here apart from the preset table.
    void checkValues_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint32_t>("check");
        QTest::newRow("crc32") << "crc32" << 0xCBF43926u;
        QTest::newRow("crc32c") << "crc32c" << 0xE3069283u;
        QTest::newRow("crc32-mpeg2") << "crc32-mpeg2" << 0x0376E6E7u;
        QTest::newRow("crc32-bzip2") << "crc32-bzip2" << 0xFC891918u;
        QTest::newRow("crc16-ccitt-false") << "crc16-ccitt-false" << 0x29B1u;
        QTest::newRow("crc16-xmodem") << "crc16-xmodem" << 0x31C3u;
        QTest::newRow("crc16-kermit") << "crc16-kermit" << 0x2189u;
        QTest::newRow("crc16-modbus") << "crc16-modbus" << 0x4B37u;
        QTest::newRow("crc16-arc") << "crc16-arc" << 0xBB3Du;
        QTest::newRow("crc8") << "crc8" << 0xF4u;
        // CRC-32/MPEG-2 of the words 0x34333231, 0x38373635 ("12345678").
        QTest::newRow("stm32") << "stm32" << 0xFEFC54F9u;
    }
    void checkValues() {
        QFETCH(QString, name);
        QFETCH(uint32_t, check);
        const CrcPreset* preset = FindCrcPreset(name.toStdString());
        QVERIFY(preset);
        QCOMPARE(preset->check, check);
        const std::string_view text = CrcCheckText(*preset);
        Crc crc(*preset);
        crc.add(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        QCOMPARE(crc.value(), check);
        QCOMPARE(bitwiseCrc(*preset, std::vector<uint8_t>(text.begin(), text.end())), check);
    }

    // Any length, fed in pieces of any size (a word split across pieces too), gives
    // what the bit-by-bit model gives.
    void matchesBitwiseModel() {
        const std::vector<uint8_t> data = randomBytes(1000, 7);
        for (const CrcPreset& preset : CrcPresets()) {
            for (const size_t size : {size_t(0), size_t(4), size_t(8), size_t(12), size_t(100),
                                      size_t(996), size_t(1000)}) {
                const std::vector<uint8_t> part(data.begin(), data.begin() + ptrdiff_t(size));
                for (const size_t piece : {size_t(1), size_t(3), size_t(7), size_t(1000)}) {
                    Crc crc(preset);
                    for (size_t at = 0; at < size; at += piece)
                        crc.add(part.data() + at, std::min(piece, size - at));
                    QVERIFY(crc.whole());
                    QCOMPARE(crc.value(), bitwiseCrc(preset, part));
                }
            }
        }
    }

    // Bytes past the image's end count as the fill; a word-fed unit takes no part word.
    void imageRange() {
        const std::vector<uint8_t> image = randomBytes(40, 3);
        std::vector<uint8_t> padded(image.begin() + 8, image.end());
        padded.resize(padded.size() + 16, 0xA5);
        for (const CrcPreset& preset : CrcPresets()) {
            QCOMPARE(ImageCrc(preset, image, 0x1000, 0x1008, 0x1038, 0xA5),
                     std::optional<uint32_t>(bitwiseCrc(preset, padded)));
            QCOMPARE(ImageCrc(preset, image, 0x1000, 0x1030, 0x1040, 0xA5),
                     std::optional<uint32_t>(
                         bitwiseCrc(preset, std::vector<uint8_t>(16, uint8_t(0xA5)))));
        }
        const CrcPreset& stm32 = *FindCrcPreset("stm32");
        QCOMPARE(ImageCrc(stm32, image, 0x1000, 0x1000, 0x1006, 0xFF), std::nullopt);
        Crc crc(stm32);
        crc.add(image.data(), 6);
        QVERIFY(!crc.whole());
    }

    // A range large enough to be split among threads, read back in short pieces (as a
    // file may give them), gives what one pass over it gives, past the image's end too.
    void splitRange_data() {
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::newRow("whole image") << 0 << 9 * 1024 * 1024;
        QTest::newRow("odd start, past the end") << 12 << 10 * 1024 * 1024 + 4;
        QTest::newRow("just above one thread") << 4 << (1 << 20) * 2 + 8;
    }
    void splitRange() {
        QFETCH(int, begin);
        QFETCH(int, end);
        const std::vector<uint8_t> image = randomBytes(9 * 1024 * 1024 + 3, 11);
        const ImageReader shortReads = [&](uint64_t offset, size_t size, uint8_t* buffer) {
            const size_t n = std::min(
                {size, size_t(4093), image.size() - std::min<size_t>(offset, image.size())});
            std::memcpy(buffer, image.data() + offset, n);
            return std::span<const uint8_t>(buffer, n);
        };
        const size_t inImage = std::min<size_t>(size_t(end), image.size()) - size_t(begin);
        for (const CrcPreset& preset : CrcPresets()) {
            Crc whole(preset);
            whole.add(image.data() + begin, inImage);
            whole.addFill(0x5A, uint64_t(end - begin) - inImage);
            QCOMPARE(ImageCrc(preset, shortReads, 0x100, 0x100 + uint64_t(begin),
                              0x100 + uint64_t(end), 0x5A),
                     std::optional<uint32_t>(whole.value()));
        }
    }
};

QTEST_GUILESS_MAIN(TestCrc)
#include "test_crc.moc"
