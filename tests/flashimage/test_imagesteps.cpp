// The image in memory and the steps between reading and writing: merging by the overlap
// rules, cropping, the CRC over holes, and the memory regions.
#include "flashimage/engine/crc.h"
#include "flashimage/formats/imagesteps.h"
#include "flashimage/formats/regions.h"

#include "support/imagetext.h"

#include <QTest>
#include <stdexcept>

namespace {

// Names the inputs in1, in2 and so on by their position and gives them no entry. The expected
// messages rely on these names, so the order of the texts in a row matters.
std::vector<NamedImage> named(const QStringList& images) {
    std::vector<NamedImage> inputs;
    for (qsizetype i = 0; i < images.size(); ++i)
        inputs.push_back(
            {QString("in%1").arg(i + 1).toStdString(), {ImageFromText(images[i]), {}}});
    return inputs;
}

} // namespace

// Follows an image through the steps in memory: pieces are placed, inputs merged under an overlap
// rule, the result cropped, summed and checked against memory regions. Images are written and
// compared as "address:hexbytes" text, one group for each range, so a missing join between
// touching ranges shows up too. The merging tests name their inputs through named(). Errors are
// caught by ErrorText and warnings collected by a callback; where nullptr is passed instead, the
// test looks at no warnings.
class TestImageSteps : public QObject {
    Q_OBJECT

private slots:
    // Ranges that touch become one; bytes placed over others are counted.
    void place_data() {
        // The pieces are placed from left to right into one image.
        QTest::addColumn<QString>("pieces");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("lastClash"); // count first-last differing
        QTest::newRow("in order") << "10:0102 12:03"
                                  << "10:010203"
                                  << "0";
        QTest::newRow("before, touching") << "12:03 10:0102"
                                          << "10:010203"
                                          << "0";
        QTest::newRow("apart") << "10:01 20:02"
                               << "10:01 20:02"
                               << "0";
        // The last piece fills 0x11-0x12 exactly, so it touches a range on either side and three
        // pieces end as one range.
        QTest::newRow("joining two") << "10:01 13:04 11:0203"
                                     << "10:01020304"
                                     << "0";
        // The piece covers 0x12 and 0x13, both already taken. 03 meets 03 and FF meets 04, so two
        // bytes clash and one differs.
        QTest::newRow("over part, one byte differs") << "10:01020304 12:03FF"
                                                     << "10:010203ff"
                                                     << "2 0x12-0x13 1";
        // The piece covers 0x11-0x14, but only 0x11 and 0x14 held data. The count leaves out the
        // gap, while first and last span it.
        QTest::newRow("over two ranges and the gap") << "10:0102 14:0506 11:AABBCCDD"
                                                     << "10:01aabbccdd06"
                                                     << "2 0x11-0x14 2";
    }
    void place() {
        QFETCH(QString, pieces);
        QFETCH(QString, image);
        QFETCH(QString, lastClash);
        MemoryImage m;
        MemoryImage::Clash clash;
        for (const QString& piece : pieces.split(' ')) {
            const QByteArray bytes = QByteArray::fromHex(piece.section(':', 1).toLatin1());
            // Overwritten for each piece, so the comparison sees the clash of the last one only.
            clash =
                m.place(piece.section(':', 0, 0).toULongLong(nullptr, 16),
                        reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        }
        QCOMPARE(ImageText(m), image);
        // Without a clash only the count is compared; the other fields are not looked at.
        const QString got = clash.count == 0 ? "0"
                                             : QString("%1 0x%2-0x%3 %4")
                                                   .arg(clash.count)
                                                   .arg(clash.first, 0, 16)
                                                   .arg(clash.last, 0, 16)
                                                   .arg(clash.differing);
        QCOMPARE(got, lastClash);
    }

    void sliceAndFlat() {
        const MemoryImage m = ImageFromText("10:01020304 20:0506");
        // The end is not included: 0x21 keeps the byte at 0x20 and drops the one at 0x21.
        QCOMPARE(ImageText(m.slice(0x12, 0x21)), "12:0304 20:05");
        // 0x0E to 0x22 is 20 bytes: two of fill, four of data, twelve of fill for 0x14-0x1F, then
        // two of data.
        QCOMPARE(m.flat(0x0E, 0x22, 0xEE),
                 (std::vector<uint8_t>{0xEE, 0xEE, 1,    2,    3,    4,    0xEE, 0xEE, 0xEE, 0xEE,
                                       0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 5,    6}));
        // Counts data bytes without the hole, and end() is one past the last byte, 0x21.
        QCOMPARE(m.byteCount(), uint64_t(6));
        QCOMPARE(m.lowest(), uint64_t(0x10));
        QCOMPARE(m.end(), uint64_t(0x22));
    }

    void merge_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("warnings");
        const QStringList apart{"100:0102", "102:0304 200:05"};
        // in2 repeats the 03 at 0x102, brings 0x99 against 0x04 at 0x103, and adds 0x50 and 0x104,
        // which are free. in3 writes 0x103 once more.
        const QStringList clashing{"100:01020304", "50:AA 102:0399 104:07", "103:04"};
        QTest::newRow("apart and touching") << apart << 0 << "100:01020304 200:05"
                                            << "" << QStringList();
        // Refuse doesn't look at values: the equal byte at 0x102 counts as a clash along with the
        // one at 0x103.
        QTest::newRow("a clash refused")
            << clashing << int(OverlapRule::Refuse) << ""
            << "in2: 2 bytes clash with in1, the first at 0x102 (--overlap identical or last "
               "allows it)"
            << QStringList();
        QTest::newRow("a clash with two inputs names both")
            << QStringList{"100:0102", "102:0304", "101:AABBCC"} << int(OverlapRule::Refuse) << ""
            << "in3: 3 bytes clash with in1 and in2, the first at 0x101 (--overlap identical or "
               "last allows it)"
            << QStringList();
        QTest::newRow("equal bytes under identical")
            << QStringList{"100:01020304", "102:0304"} << int(OverlapRule::Identical)
            << "100:01020304"
            << "" << QStringList();
        // Here only the differing byte counts, so the number is 1 and the first address moves on
        // to 0x103.
        QTest::newRow("different bytes under identical")
            << clashing << int(OverlapRule::Identical) << ""
            << "in2: 1 byte differ from in1, the first at 0x103 (--overlap last lets the later "
               "input win)"
            << QStringList();
        // The byte at 0x103 goes from 04 to 99 and back to 04, the last input's value.
        QTest::newRow("the later wins under last")
            << clashing << int(OverlapRule::Last) << "50:aa 100:0102030407"
            << ""
            << QStringList{"in2: warning: 2 bytes replace those of in1, the first at 0x102",
                           "in3: warning: 1 byte replace those of in1, the first at 0x103"};
    }
    void merge() {
        QFETCH(QStringList, inputs);
        QFETCH(int, rule);
        QFETCH(QString, image);
        QFETCH(QString, error);
        QFETCH(QStringList, warnings);
        QStringList warned;
        MergedImage merged;
        const QString got = ErrorText([&] {
            merged = MergeImages(named(inputs), OverlapRule(rule), [&](const std::string& w) {
                warned << QString::fromStdString(w);
            });
        });
        QCOMPARE(got, error);
        // Compared after an error as well: a refused merge must not have warned before it.
        QCOMPARE(warned, warnings);
        if (error.isEmpty())
            QCOMPARE(ImageText(merged.image), image);
    }

    // Every range names the inputs that gave it bytes.
    void sources() {
        const MergedImage merged = MergeImages(named({"100:0102 300:09", "102:03", "200:04"}),
                                               OverlapRule::Refuse, nullptr);
        QCOMPARE(merged.sourcesOf(0x100, 0x103), (std::vector<std::string>{"in1", "in2"}));
        QCOMPARE(merged.sourcesOf(0x200, 0x201), std::vector<std::string>{"in3"});
        // A stretch that no input filled gives an empty list.
        QCOMPARE(merged.sourcesOf(0x103, 0x200), std::vector<std::string>{});
        // in1 gave two separate ranges, and the second one leads back to it too.
        QCOMPARE(merged.sourceAt(0x300), "in1");
    }

    // in1 has no entry, so the first one found, in2's 0x10, is kept. The later 0x20 is different
    // and only warned about.
    void entries() {
        std::vector<NamedImage> inputs = named({"0:01", "10:02", "20:03"});
        inputs[1].loaded.entry = 0x10;
        inputs[2].loaded.entry = 0x20;
        QStringList warned;
        const MergedImage merged =
            MergeImages(std::move(inputs), OverlapRule::Refuse,
                        [&](const std::string& w) { warned << QString::fromStdString(w); });
        QCOMPARE(merged.entry, std::optional<uint64_t>(0x10));
        QCOMPARE(warned, QStringList{"in3: warning: its entry 0x20 differs from in2's 0x10, "
                                     "which is kept"});
    }

    void crop() {
        MemoryImage m = ImageFromText("10:0102 20:03040506 40:07");
        // CropImage changes m and reports what it cut. Only 0x10 lies below; 0x22, 0x23 and 0x40
        // lie above. The hole between 0x23 and 0x40 is not counted, though lowest and highest
        // reach across it.
        const Cropped cropped = CropImage(m, 0x11, 0x22);
        QCOMPARE(ImageText(m), "11:02 20:0304");
        QCOMPARE(cropped.below.count, uint64_t(1));
        QCOMPARE(cropped.below.lowest, uint64_t(0x10));
        QCOMPARE(cropped.above.count, uint64_t(3));
        QCOMPARE(cropped.above.lowest, uint64_t(0x22));
        QCOMPARE(cropped.above.highest, uint64_t(0x40));
    }

    // Over holes the fill counts, as in the flat image.
    void crc_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<int>("fill");
        QTest::newRow("crc32, fill 0xFF") << "crc32" << 0xFF;
        QTest::newRow("crc16-kermit, fill 0") << "crc16-kermit" << 0;
        QTest::newRow("stm32 words") << "stm32" << 0x5A;
    }
    void crc() {
        QFETCH(QString, preset);
        QFETCH(int, fill);
        const CrcPreset& p = *FindCrcPreset(preset.toStdString());
        // The data begins at 0x1003, so the first four-byte word mixes three fill bytes with one
        // data byte. The 32 bytes of the range divide evenly into words, as a CRC over words
        // needs.
        const MemoryImage m = ImageFromText("1003:0102 1010:030405");
        const std::vector<uint8_t> flat = m.flat(0x1000, 0x1020, uint8_t(fill));
        // CrcOver works on the image with its holes, ImageCrc on the same stretch with the holes
        // already filled; the two must agree.
        QCOMPARE(CrcOver(m, p, 0x1000, 0x1020, uint8_t(fill)),
                 ImageCrc(p, flat, 0x1000, 0x1000, 0x1020, uint8_t(fill)));
        MemoryImage stamped = m;
        StampCrc(stamped, p, 0x1020, 0x11223344, true);
        const int width = p.width / 8;
        // The last argument of StampCrc asks for the highest byte first. A 16-bit preset keeps
        // only the low half of the value, 3344.
        const QString expected = QString("11223344").right(width * 2);
        QCOMPARE(ImageText(stamped.slice(0x1020, 0x1030)), "1020:" + expected);
    }

    void regions_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("regions"); // NAME ORIGIN LENGTH, hex
        QTest::addColumn<QString>("error");
        const QByteArray script = R"(/* STM32F4 with a boot slot */
ENTRY(Reset_Handler)
_estack = ORIGIN(RAM) + LENGTH(RAM);
MEMORY
{
  BOOT (rx)      : ORIGIN = 0x08000000, LENGTH = 16K
  FLASH (rx)     : ORIGIN = 0x08004000, LENGTH = 512K - 16K   /* the application */
  CCMRAM (rw)    : org = 0x10000000, len = 64K
  RAM (xrw)      : ORIGIN = 0x20000000, LENGTH = 0x1
}
SECTIONS
{
  .isr_vector : { KEEP(*(.isr_vector)) } >FLASH
}
)";
        // ORIGIN(RAM) outside the MEMORY block must not be taken for a region, and org and len are
        // accepted as short forms. Lengths may be sums: 512K - 16K is 496K, or 0x7c000.
        QTest::newRow("a linker script")
            << script
            << "BOOT 8000000 4000, FLASH 8004000 7c000, CCMRAM 10000000 10000, "
               "RAM 20000000 1"
            << "";
        // Numbers follow C: a leading 0 makes 010000000 octal, 8 to the 7th power or 0x200000. A K
        // or M may follow a decimal or a hex number, so 0x1M is 0x100000.
        QTest::newRow("a table")
            << QByteArray("# name origin length\nboot 0x0 8K\n\napp 8192 0x1M  # the rest\n"
                          "eeprom 010000000 1\n")
            << "boot 0 2000, app 2000 100000, eeprom 200000 1"
            << "";
        // One shared byte is enough: a ends with 0x1FF, where b begins. The message names last
        // bytes, not ends.
        QTest::newRow("overlapping regions")
            << QByteArray("a 0x100 0x100\nb 0x1FF 1\n") << ""
            << "r: the regions a (0x100-0x1FF) and b (0x1FF-0x1FF) overlap";
        // The three regions don't overlap, so only the repeated name can be the cause.
        QTest::newRow("one name twice")
            << QByteArray("a 0x0 0x10\nb 0x10 0x10\na 0x20 0x10\n") << ""
            << "r: the region name a stands twice";
        QTest::newRow("a short line") << QByteArray("a 0 1\nb 0x100\n") << ""
                                      << "r:2: expected a number";
        QTest::newRow("MEMORY without ORIGIN")
            << QByteArray("MEMORY {\n  FLASH (rx) : START = 0, LENGTH = 1\n}\n") << ""
            << "r:2: expected ORIGIN";
        QTest::newRow("empty") << QByteArray("# nothing\n") << ""
                               << "r: no regions";
    }
    void regions() {
        QFETCH(QByteArray, text);
        QFETCH(QString, regions);
        QFETCH(QString, error);
        std::vector<Region> parsed;
        QCOMPARE(ErrorText([&] {
                     parsed =
                         ParseRegions(std::string_view(text.constData(), size_t(text.size())), "r");
                 }),
                 error);
        QStringList got;
        // After an error parsed is still empty, which is why those rows expect no regions.
        for (const Region& r : parsed)
            got << QString("%1 %2 %3")
                       .arg(QString::fromStdString(r.name))
                       .arg(r.origin, 0, 16)
                       .arg(r.length, 0, 16);
        QCOMPARE(got.join(", "), regions);
    }

    void insideRegions() {
        const std::vector<Region> regions{{"A", 0x100, 0x100}, {"B", 0x200, 0x10}};
        // The second input runs from 0x1FF in A to 0x200 in B. Adjoining regions may share one run
        // of data, as long as each byte lies in some region.
        const MergedImage fits =
            MergeImages(named({"100:01", "1FF:0203"}), OverlapRule::Refuse, nullptr);
        QCOMPARE(ErrorText([&] { CheckInsideRegions(fits, regions); }), QString());
        // B ends at 0x20F. Of the six bytes 0x20E-0x213 two fit and four do not, the first at
        // 0x210.
        const MergedImage outside =
            MergeImages(named({"100:01", "20E:020304050607"}), OverlapRule::Refuse, nullptr);
        QCOMPARE(ErrorText([&] { CheckInsideRegions(outside, regions); }),
                 "in2: 4 bytes lie outside every region, the first at 0x210; nothing is written");
    }
};

QTEST_APPLESS_MAIN(TestImageSteps)
#include "test_imagesteps.moc"
