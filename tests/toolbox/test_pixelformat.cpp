#include "toolbox/engine/dither.h"
#include "toolbox/engine/palette.h"
#include "toolbox/engine/pixelformat.h"

#include <QTest>
#include <cmath>
#include <random>

namespace {

PixelImage solid(int width, int height, std::array<uint8_t, 4> colour) {
    PixelImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        image.rgba.insert(image.rgba.end(), colour.begin(), colour.end());
    return image;
}

// Gradients with noise and an alpha ramp: every channel takes many values.
PixelImage varied(int width, int height, unsigned seed = 1) {
    std::mt19937 random(seed);
    PixelImage image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto noise = uint8_t(random() & 0x3F);
            image.rgba.push_back(uint8_t(x * 255 / std::max(width - 1, 1) ^ noise));
            image.rgba.push_back(uint8_t(y * 255 / std::max(height - 1, 1)));
            image.rgba.push_back(uint8_t(random()));
            image.rgba.push_back(uint8_t((x + y) * 37));
        }
    return image;
}

// A horizontal black-to-white ramp.
PixelImage ramp(int width, int height) {
    PixelImage image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto v = uint8_t(x * 255 / (width - 1));
            image.rgba.insert(image.rgba.end(), {v, v, v, 255});
        }
    return image;
}

QByteArray hex(const std::vector<uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))
        .toHex(' ')
        .toUpper();
}

// Sum over 8x8 blocks of how far the decoded block's mean is from the source's luminance.
double blockError(const PixelImage& source, const PixelImage& decoded) {
    double error = 0;
    for (int by = 0; by < source.height; by += 8)
        for (int bx = 0; bx < source.width; bx += 8) {
            double a = 0, b = 0;
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x) {
                    const size_t i = (size_t(y) * size_t(source.width) + size_t(x)) * 4;
                    a += source.rgba[i];
                    b += decoded.rgba[i];
                }
            error += std::abs(a - b) / 64;
        }
    return error;
}

} // namespace

Q_DECLARE_METATYPE(PixelFormat)

class TestPixelFormat : public QObject {
    Q_OBJECT

private slots:
    // Encoding what a decode gave returns the same bytes and the same picture, in every
    // format, size and packing.
    void roundTrip_data() {
        QTest::addColumn<PixelFormat>("format");
        QTest::addColumn<bool>("lsbFirst");
        QTest::addColumn<int>("strideAlign");
        QTest::addColumn<int>("dither");
        QTest::addColumn<int>("threshold");
        for (const PixelFormatInfo& info : PixelFormats()) {
            const auto row = [&](const char* variant) -> QTestData& {
                return QTest::newRow(qPrintable(QString("%1 %2").arg(info.name, variant)))
                       << info.format;
            };
            row("") << false << 1 << int(Dither::None) << 128;
            if (info.format != PixelFormat::MonoPages)
                row("stride 4") << false << 4 << int(Dither::None) << 128;
            if (IsPacked(info.format))
                row("lsb first") << true << 1 << int(Dither::None) << 128;
            if (TakesDither(info.format)) {
                row("floyd-steinberg") << false << 1 << int(Dither::FloydSteinberg) << 128;
                row("ordered") << false << 3 << int(Dither::Ordered) << 128;
            }
            if (IsMono(info.format))
                for (const int threshold : {0, 1, 200, 255})
                    for (const Dither dither : {Dither::FloydSteinberg, Dither::Ordered})
                        row(qPrintable(
                            QString("threshold %1 dither %2").arg(threshold).arg(int(dither))))
                            << false << 1 << int(dither) << threshold;
        }
    }
    void roundTrip() {
        QFETCH(PixelFormat, format);
        QFETCH(bool, lsbFirst);
        QFETCH(int, strideAlign);
        QFETCH(int, dither);
        QFETCH(int, threshold);
        PixelOptions options;
        options.threshold = threshold;
        options.lsbFirst = lsbFirst;
        options.strideAlign = strideAlign;
        options.dither = Dither(dither);
        options.background = 0x3060C0;
        for (const auto& [w, h] : {std::pair(1, 1), std::pair(13, 7), std::pair(9, 17)}) {
            const std::vector<uint8_t> bytes = EncodePixels(varied(w, h), format, options);
            QCOMPARE(bytes.size(), EncodedBytes(format, w, h, strideAlign));
            const PixelImage once = DecodePixels(bytes, format, w, h, options);
            const std::vector<uint8_t> again = EncodePixels(once, format, options);
            const PixelImage twice = DecodePixels(again, format, w, h, options);
            QVERIFY(once.rgba == twice.rgba);
            // A palette's order may change, not what it holds.
            if (FormatInfo(format).kind != PixelKind::Index)
                QCOMPARE(hex(again), hex(bytes));
        }
    }

    // The layouts byte by byte: (255, 128, 16) and a half-transparent red on blue.
    void knownBytes_data() {
        QTest::addColumn<PixelFormat>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("rgb565") << PixelFormat::Rgb565 << QByteArray("02 FC 0F 80");
        QTest::newRow("rgb565-swap") << PixelFormat::Rgb565Swap << QByteArray("FC 02 80 0F");
        QTest::newRow("bgr565") << PixelFormat::Bgr565 << QByteArray("1F 14 10 78");
        QTest::newRow("bgr565-swap") << PixelFormat::Bgr565Swap << QByteArray("14 1F 78 10");
        QTest::newRow("rgb888") << PixelFormat::Rgb888 << QByteArray("FF 80 10 80 00 7F");
        QTest::newRow("bgr888") << PixelFormat::Bgr888 << QByteArray("10 80 FF 7F 00 80");
        QTest::newRow("argb8888") << PixelFormat::Argb8888 << QByteArray("10 80 FF FF 00 00 FF 80");
        QTest::newRow("xrgb8888") << PixelFormat::Xrgb8888 << QByteArray("10 80 FF FF 7F 00 80 FF");
        QTest::newRow("rgb332") << PixelFormat::Rgb332 << QByteArray("F0 81");
        QTest::newRow("gray8") << PixelFormat::Gray8 << QByteArray("99 35");
        QTest::newRow("gray4") << PixelFormat::Gray4 << QByteArray("93");
        QTest::newRow("alpha2") << PixelFormat::Alpha2 << QByteArray("E0");
        QTest::newRow("index1") << PixelFormat::Index1 << QByteArray("10 80 FF FF 00 00 FF 80 40");
        QTest::newRow("mono") << PixelFormat::Mono << QByteArray("80");
    }
    void knownBytes() {
        QFETCH(PixelFormat, format);
        QFETCH(QByteArray, bytes);
        const PixelImage image{2, 1, {255, 128, 16, 255, 255, 0, 0, 128}};
        PixelOptions options;
        options.background = 0x0000FF;
        QCOMPARE(hex(EncodePixels(image, format, options)), bytes);
    }

    // Sub-byte packing in both orders, row padding and the SSD1306 pages.
    void packing_data() {
        QTest::addColumn<PixelFormat>("format");
        QTest::addColumn<bool>("lsbFirst");
        QTest::addColumn<bool>("invert");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("bytes");
        // Rows 0, 85, 170, 255, 255 twice.
        QTest::newRow("gray2") << PixelFormat::Gray2 << false << false << 5
                               << QByteArray("1B C0 1B C0");
        QTest::newRow("gray2 lsb first")
            << PixelFormat::Gray2 << true << false << 5 << QByteArray("E4 03 E4 03");
        QTest::newRow("gray1") << PixelFormat::Gray1 << false << false << 5 << QByteArray("38 38");
        QTest::newRow("mono lsb first")
            << PixelFormat::Mono << true << false << 5 << QByteArray("1C 1C");
        QTest::newRow("mono inverted")
            << PixelFormat::Mono << false << true << 5 << QByteArray("C0 C0");
        QTest::newRow("mono-pages")
            << PixelFormat::MonoPages << false << false << 5 << QByteArray("00 00 03 03 03");
        QTest::newRow("mono-pages inverted")
            << PixelFormat::MonoPages << false << true << 5 << QByteArray("03 03 00 00 00");
    }
    void packing() {
        QFETCH(PixelFormat, format);
        QFETCH(bool, lsbFirst);
        QFETCH(bool, invert);
        QFETCH(int, width);
        QFETCH(QByteArray, bytes);
        PixelImage image{width, 2, {}};
        for (int row = 0; row < 2; ++row)
            for (uint8_t v : {0, 85, 170, 255, 255})
                image.rgba.insert(image.rgba.end(), {v, v, v, 255});
        PixelOptions options;
        options.lsbFirst = lsbFirst;
        options.invert = invert;
        QCOMPARE(hex(EncodePixels(image, format, options)), bytes);
    }

    void pagesReachPastTheLastRow() {
        // 9 rows: two pages; pixel (1, 8) is bit 0 of the second page's second column.
        PixelImage image = solid(2, 9, {0, 0, 0, 255});
        std::fill_n(&image.rgba[0], 3, 255);
        std::fill_n(&image.rgba[(8 * 2 + 1) * 4], 3, 255);
        QCOMPARE(hex(EncodePixels(image, PixelFormat::MonoPages, {})), QByteArray("01 00 00 01"));
    }

    void strideAlignPadsRows() {
        PixelOptions options;
        options.strideAlign = 4;
        const PixelImage image = solid(3, 2, {255, 255, 255, 255});
        QCOMPARE(hex(EncodePixels(image, PixelFormat::Rgb565, options)),
                 QByteArray("FF FF FF FF FF FF 00 00 FF FF FF FF FF FF 00 00"));
    }

    // Bits come back by repeating them: 5-bit 31 is 255, 16 is 132; 6-bit 32 is 130.
    void channelsWidenByRepeatingBits() {
        const std::vector<uint8_t> bytes = {0xFF, 0xFF, 0x00, 0x84};
        const PixelImage image = DecodePixels(bytes, PixelFormat::Rgb565, 2, 1, {});
        const std::vector<uint8_t> wanted = {255, 255, 255, 255, 132, 130, 0, 255};
        QVERIFY(image.rgba == wanted);
    }

    void halfGreyDithersToHalfItsPixels_data() {
        QTest::addColumn<PixelFormat>("format");
        QTest::addColumn<int>("dither");
        for (PixelFormat f : {PixelFormat::Mono, PixelFormat::Gray1, PixelFormat::MonoPages})
            for (Dither d : {Dither::FloydSteinberg, Dither::Ordered})
                QTest::newRow(qPrintable(QString("%1 %2").arg(FormatInfo(f).name).arg(int(d))))
                    << f << int(d);
    }
    void halfGreyDithersToHalfItsPixels() {
        QFETCH(PixelFormat, format);
        QFETCH(int, dither);
        PixelOptions options;
        options.dither = Dither(dither);
        const PixelImage image = solid(64, 64, {128, 128, 128, 255});
        const PixelImage decoded =
            DecodePixels(EncodePixels(image, format, options), format, 64, 64, options);
        int lit = 0;
        for (size_t i = 0; i < decoded.rgba.size(); i += 4)
            lit += decoded.rgba[i] == 255;
        QVERIFY2(std::abs(lit - 64 * 64 / 2) <= 64 * 64 / 100, qPrintable(QString::number(lit)));
    }

    void ditherKeepsBlockMeans_data() {
        QTest::addColumn<PixelFormat>("format");
        QTest::newRow("mono") << PixelFormat::Mono;
        QTest::newRow("gray2") << PixelFormat::Gray2;
        QTest::newRow("gray4") << PixelFormat::Gray4;
    }
    void ditherKeepsBlockMeans() {
        QFETCH(PixelFormat, format);
        const PixelImage source = ramp(64, 32);
        const auto error = [&](Dither dither) {
            PixelOptions options;
            options.dither = dither;
            return blockError(source, DecodePixels(EncodePixels(source, format, options), format,
                                                   64, 32, options));
        };
        const double plain = error(Dither::None);
        QVERIFY2(error(Dither::FloydSteinberg) < plain / 2, qPrintable(QString::number(plain)));
        QVERIFY2(error(Dither::Ordered) < plain / 2, qPrintable(QString::number(plain)));
    }

    // Few colours keep their values and first-seen order; many are cut to the palette's
    // size and mapped to a near entry.
    void palettes() {
        const PixelImage few{3, 1, {9, 8, 7, 255, 1, 2, 3, 0, 9, 8, 7, 255}};
        const IndexedImage exact = IndexImage(few, 2);
        QCOMPARE(exact.palette, (std::vector<uint32_t>{0xFF070809, 0}));
        QCOMPARE(exact.indexes, (std::vector<uint8_t>{0, 1, 0}));

        const PixelImage many = varied(40, 30, 7);
        const IndexedImage cut = IndexImage(many, 16);
        QCOMPARE(cut.palette.size(), size_t(16));
        const auto distance = [&](size_t pixel, uint32_t entry) {
            int sum = 0;
            for (int c = 0; c < 4; ++c) {
                // A transparent pixel is transparent black, whatever its colour.
                const int value = many.rgba[pixel * 4 + 3] ? many.rgba[pixel * 4 + size_t(c)] : 0;
                const int d = value - int(entry >> (8 * c) & 0xFF);
                sum += d * d;
            }
            return sum;
        };
        double error = 0, spread = 0;
        for (size_t i = 0; i < cut.indexes.size(); ++i) {
            for (uint32_t entry : cut.palette)
                QVERIFY(distance(i, cut.palette[cut.indexes[i]]) <= distance(i, entry));
            error += std::sqrt(distance(i, cut.palette[cut.indexes[i]]));
            spread += std::sqrt(distance(i, 0x80808080));
        }
        // Far closer than mid-grey, though 16 entries cannot follow 4 channels of noise.
        QVERIFY2(error < spread * 0.6, qPrintable(QString("%1 %2").arg(error).arg(spread)));
    }
};

QTEST_GUILESS_MAIN(TestPixelFormat)
#include "test_pixelformat.moc"
