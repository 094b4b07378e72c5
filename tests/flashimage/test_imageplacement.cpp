// How an image is placed in its output: the range kept, the span a binary covers, the
// CRC stamped and found, each with the messages the tool prints.
#include "flashimage/engine/crc.h"
#include "flashimage/formats/imagesteps.h"
#include "flashimage/formats/placement.h"

#include "support/imagetext.h"

#include <QTest>
#include <stdexcept>

// Each test builds a MemoryImage from short "address:hexbytes" text, runs one placement function
// under a set of PlacementRules and compares the text that comes back. Qt Test runs a slot once
// for each row of the slot named like it plus "_data". ErrorText turns a throw into its message
// and gives an empty string when nothing is thrown, so one comparison covers success and failure.
// Warnings arrive through a callback that stores them in a local. In stamp() the order counts:
// OutputSpan works out the span first and StampRuleCrc takes it.
class TestImagePlacement : public QObject {
    Q_OBJECT

private slots:
    void keepRange_data() {
        QTest::addColumn<bool>("strict");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("error");
        // The range is half-open while the message names the last byte itself. The image has bytes
        // at 0xF-0x11 and 0x20-0x21, so 0xF falls below, 0x20 and 0x21 fall above because 0x20 is
        // already outside, and 1 + 2 gives the 3.
        const QString text = "3 bytes outside --range 0x10:0x20 left out: 1 below (0xF-0xF), "
                             "2 above (0x20-0x21)";
        QTest::newRow("warned") << false << "10:0203"
                                << "in: warning: " + text << "";
        // The same text becomes the error, without "warning: ", and the warning column stays
        // empty: strict must not report the loss twice.
        QTest::newRow("an error under --strict") << true << ""
                                                 << ""
                                                 << "in: " + text;
    }
    // KeepRange changes the image it is given, so the check afterwards reads m itself.
    void keepRange() {
        QFETCH(bool, strict);
        QFETCH(QString, image);
        QFETCH(QString, warning);
        QFETCH(QString, error);
        MemoryImage m = ImageFromText("f:010203 20:0405");
        PlacementRules rules;
        rules.range = AddressRange{0x10, 0x20};
        rules.strict = strict;
        QString warned;
        QCOMPARE(ErrorText([&] {
                     KeepRange(m, rules, "in",
                               [&](const std::string& w) { warned = QString::fromStdString(w); });
                 }),
                 error);
        QCOMPARE(warned, warning);
        // After an error the content of m is not checked, so the image column of such a row means
        // nothing.
        if (error.isEmpty())
            QCOMPARE(ImageText(m), image);
        // Nothing of this image lies in the range. That is an error even with strict off, as there
        // would be no data left to write.
        MemoryImage outside = ImageFromText("40:01");
        rules.strict = false;
        QCOMPARE(ErrorText([&] { KeepRange(outside, rules, "in", nullptr); }),
                 "in: no data inside --range 0x10:0x20");
    }

    void outputSpan_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("span"); // BEGIN:END, or the error
        // The data fills 0x1000-0x1003, so the end, one past the last byte, is 0x1004 in the rows
        // where nothing else moves it.
        QTest::newRow("from 0") << ""
                                << "0:1004";
        QTest::newRow("from the lowest") << "lowest"
                                         << "1000:1004";
        // The range 0x800:0x2000 sets where the output begins, but its end does not stretch the
        // output: the span still stops after the data, at 0x1004.
        QTest::newRow("a range") << "range"
                                 << "800:1004";
        QTest::newRow("padded") << "pad 0x2000"
                                << "0:2000";
        // Padding may only lengthen. The data ends at 0x1004, past 0x1002, and cutting two bytes
        // off is refused.
        QTest::newRow("padded too short") << "pad 0x1002"
                                          << "in: the image already reaches up to 0x1004, past "
                                             "--pad-to 0x1002";
        // A crc32 takes four bytes, so a CRC at 0x1010 moves the end to 0x1014, past the data's
        // own end.
        QTest::newRow("a CRC past the data") << "crc 0x1010"
                                             << "1000:1014";
        QTest::newRow("a CRC below") << "crc 0x10"
                                     << "in: the CRC at 0x10 lies below the image, which begins "
                                        "at 0x1000";
        // Without fromLowest the fill from 0 counts towards the size: 0x1004 is 4100 bytes, one
        // more than the limit 0x1003, which is 4099.
        QTest::newRow("too large") << "max 0x1003"
                                   << "in: the image from 0x0 to 0x1003 would be 4100 bytes, "
                                      "above the limit of 4099 (--max-size)";
    }
    void outputSpan() {
        QFETCH(QString, rule);
        QFETCH(QString, span);
        const MemoryImage m = ImageFromText("1000:01020304");
        PlacementRules rules;
        // Splitting text that has no space still gives one element, so words[0] exists in the row
        // without a rule too.
        const QStringList words = rule.split(' ');
        // Base 16 accepts the 0x prefix. Rules of a single word have no number and get 0, which
        // they don't use.
        const uint64_t value = words.size() > 1 ? words[1].toULongLong(nullptr, 16) : 0;
        if (words[0] == "lowest")
            rules.fromLowest = true;
        if (words[0] == "range")
            rules.range = AddressRange{0x800, 0x2000};
        if (words[0] == "pad")
            rules.padTo = value;
        if (words[0] == "crc") {
            rules.crc = FindCrcPreset("crc32");
            rules.crcAddress = value;
            // Beginning at the lowest address is what puts a CRC at 0x10 below the image; with a
            // beginning at 0 it would lie inside the span.
            rules.fromLowest = true;
        }
        if (words[0] == "max")
            rules.maxSize = value;
        AddressRange got{};
        const QString error = ErrorText([&] { got = OutputSpan(m, rules, "in"); });
        // A span is printed as BEGIN:END in hex without a prefix, so one column can hold either
        // the span or the error.
        QCOMPARE(error.isEmpty() ? QString("%1:%2").arg(got.begin, 0, 16).arg(got.end, 0, 16)
                                 : error,
                 span);
    }

    // The CRC of the bytes before it, the fill counting in the gaps; over data only when
    // --crc-replace says so.
    void stamp_data() {
        QTest::addColumn<uint64_t>("address");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("error");
        // The data ends at 0x103 and the CRC stands at 0x108, so the four fill bytes 0x104-0x107
        // enter the CRC.
        QTest::newRow("after the data") << uint64_t(0x108) << false << ""
                                        << "";
        QTest::newRow("over data, refused")
            << uint64_t(0x102) << false << ""
            << "in: the CRC at 0x102 would replace data bytes 0x102-0x103 (--crc-replace allows "
               "it)";
        // Only 0x100 and 0x101 enter the CRC here; the data bytes at 0x102 and 0x103 give way to
        // it.
        QTest::newRow("over data, replaced")
            << uint64_t(0x102) << true
            << "in: warning: the CRC at 0x102 replaces data bytes 0x102-0x103"
            << "";
    }
    void stamp() {
        QFETCH(uint64_t, address);
        QFETCH(bool, replace);
        QFETCH(QString, warning);
        QFETCH(QString, error);
        MemoryImage m = ImageFromText("100:01020304");
        PlacementRules rules;
        rules.crc = FindCrcPreset("crc16-xmodem");
        rules.crcAddress = address;
        rules.crcReplace = replace;
        rules.fill = 0xFF;
        rules.fromLowest = true;
        const AddressRange span = OutputSpan(m, rules, "in");
        QString warned;
        QCOMPARE(ErrorText([&] {
                     StampRuleCrc(m, rules, span, "in", [&](const std::string& w) {
                         warned = QString::fromStdString(w);
                     });
                 }),
                 error);
        QCOMPARE(warned, warning);
        if (!error.isEmpty())
            return;
        // The expected CRC is worked out from a fresh image, because m already holds the stamp,
        // and over the bytes from 0x100 up to but not including the CRC's own address.
        const std::vector<uint8_t> before =
            ImageFromText("100:01020304").flat(0x100, address, 0xFF);
        Crc crc(*rules.crc);
        crc.add(before.data(), before.size());
        const uint32_t value = crc.value();
        // The CRC is stored low byte first: a value of 0x1234 would stand as 34 12.
        QCOMPARE(m.flat(address, address + 2, 0),
                 (std::vector<uint8_t>{uint8_t(value), uint8_t(value >> 8)}));
    }

    // More than 16 MiB of fill below the data or between its ranges is worth a word.
    void wideFill() {
        QStringList warned;
        const Warn warn = [&](const std::string& w) { warned << QString::fromStdString(w); };
        // The fill below is 0x8000000 bytes, exactly 128 MiB. The gap is 0x17FF7700 bytes, a
        // little under 384 MiB, and is printed rounded. Each of the two gets its own warning, with
        // the last fill byte named, not the end.
        WarnWideFill({{0x08000000, 0x08000100}, {0x1FFF7800, 0x1FFF7810}}, 0, "in", warn);
        QCOMPARE(warned, (QStringList{"in: warning: the image begins with 128 MiB of fill below "
                                      "the lowest address 0x8000000 (--from-lowest leaves it out)",
                                      "in: warning: the image holds 384 MiB of fill from "
                                      "0x8000100 to 0x1FFF77FF between its data (--range keeps "
                                      "one part)"}));
        warned.clear();
        // 0x100 bytes below the data and 0xFFFF00 between the ranges make 0x1000000 together,
        // which still gives no warning.
        WarnWideFill({{0x100, 0x200}, {0x1000100, 0x1000200}}, 0, "in", warn); // 16 MiB exactly
        QCOMPARE(warned, QStringList());
        // Many gaps that add up: the widest named, the rest counted.
        std::vector<MemoryImage::Range> ranges;
        // Ten ranges 3 MiB apart leave nine gaps of 16 bytes under 3 MiB. None is wide by itself,
        // but the sum, printed as 27 MiB, passes the limit. With 6 gaps only counted, three are
        // named.
        for (uint64_t i = 0; i < 10; ++i)
            ranges.push_back({i * 0x300000, i * 0x300000 + 0x10});
        WarnWideFill(ranges, 0, "in", warn);
        QCOMPARE(warned.size(), 1);
        QVERIFY2(warned[0].startsWith("in: warning: the image holds 27 MiB of fill between its "
                                      "data: 3 MiB from "),
                 qPrintable(warned[0]));
        QVERIFY2(warned[0].endsWith(" and 6 more gaps (--range keeps one part)"),
                 qPrintable(warned[0]));
    }

    void find() {
        const MemoryImage m = ImageFromText("0:313233343536373839"); // "123456789"
        const AddressRange all{0, 9};
        // 0xCBF43926 is the well-known CRC-32 check value of the digits "123456789".
        QCOMPARE(FindCrcs(m, 0xCBF43926, all, 0), "crc32 0xCBF43926\n");
        // The same four bytes in the opposite order, CB F4 39 26 against 26 39 F4 CB, are found as
        // well and marked as reversed.
        QCOMPARE(FindCrcs(m, 0x2639F4CB, all, 0), "crc32 0xCBF43926 reversed\n");
        QCOMPARE(FindCrcs(m, 0x12345678, all, 0), "");
    }
};

// Runs the tests without creating an application object. The .moc include after it is needed
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestImagePlacement)
#include "test_imageplacement.moc"
