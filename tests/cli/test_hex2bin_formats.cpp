// hex2bin's inputs and outputs in every format, against the peers: srec_cat reads back
// what hex2bin writes and writes what it reads, objcopy and avr-objcopy convert the same
// ELF files, python3-intelhex merges the same clashing files, dfu-suffix checks the
// suffix, and UF2 blocks are decoded by their public layout.
#include "support/hextext.h"
#include "support/imagetext.h"
#include "support/testfiles.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kHex2Bin = QStringLiteral(TARVIK_BIN_DIR "/hex2bin");

// Standard output stays raw bytes for exact comparison, while standard error is decoded for
// messages. The exit code is -1 until a normal exit replaces it.
struct Result {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Starts a program, waits at most 60 seconds and collects what it wrote. A child killed by a
// signal counts as exit code -1, which matches neither success nor an expected code such as 1 or
// 2. No shell is involved, so spaces in paths need no quoting.
Result run(const QString& program, const QStringList& arguments, const QString& folder = {}) {
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // End of input is signalled at once: a tool that reads standard input sees an empty stream
    // instead of waiting until the timeout.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

// Test data that can be computed again wherever it is expected. The step of 7 gives 256 different
// values before repeating, and the XOR with i >> 8 changes the pattern from page to page: with
// seed 1, byte 0 is 1 and byte 256 is 0x01 ^ 1 = 0. The whole sequence starts over after 65536
// bytes.
QByteArray bytes(int size, int seed) {
    QByteArray result;
    for (int i = 0; i < size; ++i)
        result += char((i * 7 + seed) ^ (i >> 8));
    return result;
}

QString tool(const char* name) {
    return QStandardPaths::findExecutable(name);
}

// Starts at the highest byte, so 55 46 32 0A becomes 0x0A324655 on any host. The cast to uint8_t
// keeps bytes from 0x80 up from being sign-extended over the bits already gathered. The caller
// must make sure that at + 3 lies inside the array.
uint32_t little(const QByteArray& b, qsizetype at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | uint8_t(b[at + i]);
    return value;
}

} // namespace

// The tests share one temporary folder. initTestCase puts the boot, app and tail files there, and
// later tests read them but write under other names, so these inputs must stay unchanged.
// Typically hex2bin writes a file, another tool turns it or the same input into a flat binary, and
// the bytes are compared.
class TestHex2BinFormats : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString srecCat_ = tool("srec_cat");

    QString path(const QString& name) const { return dir_.filePath(name); }

    // srec_cat's reading of a file as a flat image from `origin` to `end`, gaps 0xA5.
    QByteArray srecCatImage(const QString& file, const QString& format, uint64_t origin,
                            uint64_t end) {
        const QString out = path("peer.bin");
        // peer.bin is shared by all calls, so the last image has to go first: if srec_cat fails,
        // old bytes can't pass for the new result.
        QFile::remove(out);
        // srec_cat applies its filters from left to right: the fill covers origin up to but not
        // including end, then the offset moves the image to address 0. Without the offset, a
        // binary from 0x08000000 would begin with 128 MiB of padding. The signed cast makes the
        // offset print as -134217728 and not as a huge unsigned number. Bytes beyond end are not
        // cut and show up as a longer image.
        const Result r = run(srecCat_, {file, format, "-fill", "0xA5", QString::number(origin),
                                        QString::number(end), "-offset",
                                        QString::number(-qint64(origin)), "-o", out, "-binary"});
        if (r.exitCode != 0)
            qWarning().noquote() << r.err;
        return readFile(out);
    }
    // The entry in upper-case hex, such as 08000101, or "none" when srec_info prints no such line,
    // so a missing entry differs from an entry of 0.
    QString srecInfoEntry(const QString& file, const QString& format) {
        const Result r = run(tool("srec_info"), {file, format});
        const QRegularExpressionMatch m =
            QRegularExpression("Execution Start Address: ([0-9A-F]+)").match(r.out);
        return m.hasMatch() ? m.captured(1).toUpper() : "none";
    }

    // The two inputs every output is made from: a boot block in S-records (srec_cat's)
    // with an entry, an application in TI-TXT (srec_cat's), and a raw binary.
    void writeInputs() {
        // Different seeds help to notice bytes of one input in another's place. The app's 70000
        // bytes end at 0x0801516F and cross 0x08010000, where Intel HEX needs a new upper address.
        writeFile(path("boot.bin"), bytes(3000, 1));
        writeFile(path("app.bin"), bytes(70000, 2));
        writeFile(path("tail.bin"), bytes(100, 3));
        QCOMPARE(run(srecCat_,
                     {path("boot.bin"), "-binary", "-offset", "0x08000000", "-o", path("boot.srec"),
                      "-motorola", "-execution-start-address", "0x08000101"})
                     .exitCode,
                 0);
        // TI-TXT has no place for an entry, which leaves boot.srec as the only source of one when
        // these files are merged.
        QCOMPARE(run(srecCat_, {path("app.bin"), "-binary", "-offset", "0x08004000", "-o",
                                path("app.txt"), "-ti-txt"})
                     .exitCode,
                 0);
    }

private slots:
    void initTestCase() {
        // A skip here skips the whole test object, since the inputs the other tests read are made
        // with srec_cat.
        if (srecCat_.isEmpty() || tool("srec_info").isEmpty())
            QSKIP("srec_cat not installed");
        writeInputs();
    }

    // Merged and written in each format, srec_cat reads back exactly the merged image (the
    // inputs as srec_cat merges them) and the first input's entry.
    void readBackBySrecCat_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("peerFormat");
        QTest::newRow("Intel HEX") << QStringList() << "m.hex"
                                   << "-intel";
        QTest::newRow("Intel HEX, 255 a record") << QStringList{"--record-size", "255"} << "m.ihex"
                                                 << "-intel";
        QTest::newRow("S-record, S3 by the address") << QStringList() << "m.s37"
                                                     << "-motorola";
        // The suffix .out does not say the format, so -O does. Seven bytes a record give many
        // records that start at odd addresses.
        QTest::newRow("S-record by -O")
            << QStringList{"-O", "srec", "--record-size", "7"} << "m.out"
            << "-motorola";
        // A binary holds no addresses, so it has to start at the lowest byte and fill its gaps
        // with the same 0xA5 that srecCatImage uses; another filler would make the comparison
        // fail.
        QTest::newRow("binary") << QStringList{"--from-lowest", "--fill", "0xA5"} << "m.bin"
                                << "-binary";
    }
    void readBackBySrecCat() {
        QFETCH(QStringList, options);
        QFETCH(QString, output);
        QFETCH(QString, peerFormat);
        const QString out = path(output);
        const Result r =
            run(kHex2Bin, options + QStringList{path("boot.srec"), path("app.txt"), "--binary-at",
                                                "0x08020000", path("tail.bin"), "-o", out});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        const uint64_t origin = 0x08000000;
        const uint64_t end = 0x08020000 + 100;
        const QString merged = path("merged.srec");
        QCOMPARE(run(srecCat_,
                     {path("boot.srec"), "-motorola", path("app.txt"), "-ti-txt", path("tail.bin"),
                      "-binary", "-offset", "0x08020000", "-o", merged, "-motorola"})
                     .exitCode,
                 0);
        const QByteArray expected = srecCatImage(merged, "-motorola", origin, end);
        // The peer's image is checked first: had srec_cat failed, an empty result could match an
        // equally empty one from hex2bin's file.
        QCOMPARE(expected.size(), qsizetype(end - origin));
        if (peerFormat == "-binary") {
            QCOMPARE(readFile(out), expected);
            return;
        }
        QCOMPARE(srecCatImage(out, peerFormat, origin, end), expected);
        QCOMPARE(srecInfoEntry(out, peerFormat), "08000101");
        // Holes stay holes: srec_cat sees the same ranges.
        const Result info = run(tool("srec_info"), {out, peerFormat});
        // The filled images above can't tell a hole from stored 0xA5 bytes, but the printed ranges
        // can. 0x08000BB7 is the last of 3000 bytes from 0x08000000.
        QVERIFY2(info.out.contains("08000000 - 08000BB7"), info.out.constData());
        QVERIFY2(info.out.contains("08004000 - 0801516F"), info.out.constData());
    }

    // HEX -> S-record -> HEX -> binary loses nothing; objcopy reads the records the same.
    void roundTrip() {
        // The data starts 16 bytes below 0x20000 and ends at 0x3115F, so it crosses two 64 KiB
        // boundaries, where HEX records need a new upper address.
        const QString hex = path("rt.hex");
        QCOMPARE(run(srecCat_, {path("app.bin"), "-binary", "-offset", "0x1FFF0", "-o", hex,
                                "-intel", "-execution-start-address", "0x20000"})
                     .exitCode,
                 0);
        QCOMPARE(run(kHex2Bin, {hex, "-o", path("rt.srec")}).exitCode, 0);
        QCOMPARE(run(kHex2Bin, {path("rt.srec"), "-o", path("rt2.hex")}).exitCode, 0);
        QCOMPARE(run(kHex2Bin, {"--from-lowest", path("rt2.hex"), "-o", path("rt.bin")}).exitCode,
                 0);
        QCOMPARE(readFile(path("rt.bin")), readFile(path("app.bin")));
        QCOMPARE(srecInfoEntry(path("rt2.hex"), "-intel"), "00020000");
        const QString objcopy = tool("objcopy");
        if (objcopy.isEmpty())
            QSKIP("objcopy not installed");
        for (const auto& [file, format] : {std::pair{"rt.srec", "srec"}, {"rt2.hex", "ihex"}}) {
            const QString out = path(QString(file) + ".objcopy.bin");
            QCOMPARE(run(objcopy, {"-I", format, "-O", "binary", path(file), out}).exitCode, 0);
            QCOMPARE(readFile(out), readFile(path("app.bin")));
        }
    }

    // ELF files as gcc and the GNU linker make them: the image is objcopy's, HEX and
    // S-record files hold what objcopy's do.
    void elfAsObjcopy_data() {
        QTest::addColumn<QString>("compiler");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QString>("objcopy");
        QTest::addColumn<uint64_t>("flash"); // where the image begins
        // LDSCRIPT is a placeholder that the test replaces by the path of the script it writes.
        // -nostdlib keeps start-up files and libraries out of the image.
        QTest::newRow("arm-none-eabi")
            << "arm-none-eabi-gcc"
            << QStringList{"-mcpu=cortex-m4", "-mthumb", "-O1", "-nostdlib", "-T", "LDSCRIPT"}
            << "arm-none-eabi-objcopy" << uint64_t(0x08000000);
        QTest::newRow("avr") << "avr-gcc" << QStringList{"-mmcu=atmega328p", "-O1"} << "avr-objcopy"
                             << uint64_t(0);
    }
    void elfAsObjcopy() {
        QFETCH(QString, compiler);
        QFETCH(QStringList, flags);
        QFETCH(QString, objcopy);
        QFETCH(uint64_t, flash);
        if (tool(compiler.toLatin1()).isEmpty() || tool(objcopy.toLatin1()).isEmpty())
            QSKIP("the cross toolchain is not installed");
        // Each kind of data is present: counter and table are initialised and live in RAM but load
        // from flash, text is constant, and zeroed takes no bytes in the image. The vectors exist
        // where __ARM_ARCH is defined.
        writeFile(path("fw.c"),
                  "int counter = 42;\n"
                  "const char text[] = \"in flash\";\n"
                  "int table[6] = {1, 2, 3, 4, 5, 6};\n"
                  "int zeroed;\n"
                  "int main(void) { for (;;) counter += table[zeroed % 6] + text[0]; }\n"
                  "#ifdef __ARM_ARCH\n"
                  "__attribute__((section(\".vectors\"))) const void* const "
                  "vectors[] = {(void*)0x20001000, (void*)main};\n"
                  "#endif\n");
        // AT > FLASH gives .data a load address behind .text while its run address is in RAM. The
        // image has to follow load addresses: by run address it would stretch from 0x08000000 to
        // 0x20000000, some 384 MiB. .vectors stands first so that the table begins the flash.
        writeFile(path("fw.ld"), "MEMORY\n{\n  FLASH (rx) : ORIGIN = 0x08000000, LENGTH = 256K\n"
                                 "  RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 64K\n}\n"
                                 "ENTRY(main)\nSECTIONS\n{\n"
                                 "  .text : { KEEP(*(.vectors)) *(.text*) *(.rodata*) } > FLASH\n"
                                 "  .data : { *(.data*) } > RAM AT > FLASH\n"
                                 "  .bss : { *(.bss*) *(COMMON) } > RAM\n}\n");
        flags.replaceInStrings("LDSCRIPT", path("fw.ld"));
        const QString elf = path("fw.elf");
        const Result built =
            run(tool(compiler.toLatin1()), flags + QStringList{path("fw.c"), "-o", elf});
        QVERIFY2(built.exitCode == 0, qPrintable(built.err));
        const QString peer = tool(objcopy.toLatin1());
        QCOMPARE(run(peer, {"-O", "binary", elf, path("fw.objcopy.bin")}).exitCode, 0);
        QCOMPARE(run(kHex2Bin, {"--from-lowest", elf, "-o", path("fw.bin")}).err, QString());
        QCOMPARE(readFile(path("fw.bin")), readFile(path("fw.objcopy.bin")));
        QVERIFY(readFile(path("fw.bin")).contains("in flash"));
        for (const auto& [name, format, peerFormat] :
             {std::tuple{"fw.hex", "ihex", "-intel"}, {"fw.srec", "srec", "-motorola"}}) {
            const QString ours = path(name);
            const QString theirs = path(QString("objcopy.") + name);
            QCOMPARE(run(kHex2Bin, {elf, "-o", ours}).exitCode, 0);
            QCOMPARE(run(peer, {"-O", format, elf, theirs}).exitCode, 0);
            // Both files go through the same reader, window and filler, so records may be split
            // differently as long as the bytes and their addresses agree.
            QCOMPARE(srecCatImage(ours, peerFormat, flash, flash + 0x10000),
                     srecCatImage(theirs, peerFormat, flash, flash + 0x10000));
            // The entry from the ELF header, 0 too (objcopy leaves a 0 out).
            const QString entry =
                QString("%1").arg(little(readFile(elf), 24), 8, 16, QChar('0')).toUpper();
            // Offset 24 is e_entry in a 32-bit ELF header, little-endian for both toolchains.
            // Padding to eight digits turns an entry of 0 into 00000000, which differs from
            // srecInfoEntry's "none".
            QCOMPARE(srecInfoEntry(ours, peerFormat), entry);
            QCOMPARE(run(peer, {"-I", format, "-O", "binary", ours, ours + ".bin"}).exitCode, 0);
            QCOMPARE(readFile(ours + ".bin"), readFile(path("fw.objcopy.bin")));
        }
    }

    // Clashing merges decided as python3-intelhex decides them: refused, or the later wins.
    void mergeAsIntelHex_data() {
        QTest::addColumn<QString>("overlap"); // ours
        QTest::addColumn<QString>("peer");    // intelhex's merge(overlap=...)
        QTest::newRow("refused") << ""
                                 << "error";
        QTest::newRow("the later wins") << "last"
                                        << "replace";
    }
    void mergeAsIntelHex() {
        QFETCH(QString, overlap);
        QFETCH(QString, peer);
        const QString python = "/usr/bin/python3";
        if (run(python, {"-c", "import intelhex"}).exitCode != 0)
            QSKIP("python3-intelhex not installed");
        // c1 fills 0x100 to 0x11F and c2 fills 0x110 to 0x127, so 16 bytes clash. The seeds make
        // each of them differ: at 0x110 c1 has 16 * 7 + 5 = 117 and c2 has 7. The records at 0x200
        // and 0x300 clash with nothing.
        writeFile(path("c1.hex"),
                  HexText({HexRecordLine(0, 0x100, bytes(32, 5)),
                           HexRecordLine(0, 0x200, bytes(8, 6)), HexRecordLine(1, 0)}));
        writeFile(path("c2.hex"),
                  HexText({HexRecordLine(0, 0x110, bytes(24, 7)),
                           HexRecordLine(0, 0x300, bytes(4, 8)), HexRecordLine(1, 0)}));
        // With overlap='error' the merge raises an exception that the script does not catch, so
        // python exits with a code other than 0. Otherwise the file starts at 0x100 and intelhex
        // pads gaps with its default 0xFF, which --from-lowest and --fill 0xFF match below.
        const Result theirs = run(python, {"-c",
                                           QString("import sys, intelhex\n"
                                                   "a = intelhex.IntelHex(sys.argv[1])\n"
                                                   "a.merge(intelhex.IntelHex(sys.argv[2]), "
                                                   "overlap='%1')\n"
                                                   "a.tobinfile(sys.argv[3], start=0x100)\n")
                                               .arg(peer),
                                           path("c1.hex"), path("c2.hex"), path("c.peer.bin")});
        QStringList options;
        if (!overlap.isEmpty())
            options << "--overlap" << overlap;
        const Result ours =
            run(kHex2Bin, options + QStringList{"--from-lowest", "--fill", "0xFF", path("c1.hex"),
                                                path("c2.hex"), "-o", path("c.bin")});
        QCOMPARE(ours.exitCode == 0, theirs.exitCode == 0);
        if (theirs.exitCode != 0) {
            QCOMPARE(ours.err, "hex2bin: " + path("c2.hex") + ": 16 bytes clash with " +
                                   path("c1.hex") +
                                   ", the first at 0x110 (--overlap identical or last allows "
                                   "it)\n");
            // This relies on the order of the rows: the refused merge must run before the one that
            // succeeds, as both use c.bin.
            QVERIFY(!QFile::exists(path("c.bin")));
            return;
        }
        QCOMPARE(ours.err, "hex2bin: " + path("c2.hex") + ": warning: 16 bytes replace those of " +
                               path("c1.hex") + ", the first at 0x110\n");
        QCOMPARE(readFile(path("c.bin")), readFile(path("c.peer.bin")));
    }

    // The suffix dfu-suffix checks, byte for byte the one it adds itself.
    void dfuSuffixAsDfuUtil() {
        const QString dfuSuffix = tool("dfu-suffix");
        if (dfuSuffix.isEmpty())
            QSKIP("dfu-util not installed");
        const QString out = path("fw.dfu");
        // boot.srec decodes to the 3000 bytes of boot.bin, so a suffix added to either must give
        // the same file. The three hex numbers are vendor, product and device version.
        QCOMPARE(run(kHex2Bin, {"--from-lowest", path("boot.srec"), "--dfu-suffix",
                                "0483:df11:2200", "-o", out})
                     .err,
                 QString());
        const Result check = run(dfuSuffix, {"-c", out});
        QCOMPARE(check.exitCode, 0);
        QVERIFY2(check.out.contains("Product ID:\t0xDF11\nVendor ID:\t0x0483\n") &&
                     check.out.contains("BCD device:\t0x2200\n"),
                 check.out.constData());
        const QString peer = path("peer.dfu");
        // dfu-suffix -a changes the file in place, so it works on a copy and boot.bin stays intact
        // for the other tests.
        QFile::copy(path("boot.bin"), peer);
        QCOMPARE(run(dfuSuffix, {"-v", "0483", "-p", "df11", "-d", "2200", "-a", peer}).exitCode,
                 0);
        QCOMPARE(readFile(out), readFile(peer));
    }

    // UF2 blocks of an RP2040 image, decoded from the format's public layout.
    void uf2ForRp2040() {
        const QString out = path("fw.uf2");
        QCOMPARE(run(kHex2Bin, {"--binary-at", "0x10000000", path("boot.bin"), "--uf2-family",
                                "rp2040", "-o", out})
                     .err,
                 QString());
        const QByteArray file = readFile(out);
        // Rounded up to whole blocks: 3255 / 256 = 12, so the file has 12 * 512 = 6144 bytes.
        const int blocks = (3000 + 255) / 256;
        QCOMPARE(file.size(), blocks * 512);
        QByteArray image;
        for (int n = 0; n < blocks; ++n) {
            // Each 512-byte block carries 256 bytes of the image. Block 11, the last, starts at
            // 5632 in the file, goes to 0x10000B00 and holds the final 184 bytes and 72 zeros.
            const qsizetype at = qsizetype(n) * 512;
            QCOMPARE(little(file, at), 0x0A324655u);
            QCOMPARE(little(file, at + 4), 0x9E5D5157u);
            QCOMPARE(little(file, at + 8), 0x2000u); // the family ID is given
            QCOMPARE(little(file, at + 12), 0x10000000u + uint32_t(n) * 256);
            QCOMPARE(little(file, at + 16), 256u);
            QCOMPARE(little(file, at + 20), uint32_t(n));
            QCOMPARE(little(file, at + 24), uint32_t(blocks));
            QCOMPARE(little(file, at + 28), 0xE48BFF56u);
            QCOMPARE(little(file, at + 508), 0x0AB16F30u);
            image += file.mid(at + 32, 256);
        }
        QCOMPARE(image, bytes(3000, 1) + QByteArray(blocks * 256 - 3000, '\0'));
    }

    // An ELF split by its linker script's MEMORY block: a file per region holding data.
    void regions() {
        writeFile(path("map.ld"), "MEMORY\n{\n  BOOT (rx) : ORIGIN = 0x08000000, LENGTH = 16K\n"
                                  "  APP (rx) : ORIGIN = 0x08004000, LENGTH = 496K\n"
                                  "  RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 64K\n}\n");
        const QStringList inputs{path("boot.srec"), path("app.txt")};
        // hex2bin puts each region's name in place of %s. --pad-regions extends each file to the
        // full length of its region: BOOT becomes 16384 bytes, 3000 of data and 13384 of 0xFF.
        QCOMPARE(run(kHex2Bin, QStringList{"--regions", path("map.ld"), "--fill", "0xFF",
                                           "--pad-regions", "-o", path("part-%s.bin")} +
                                   inputs)
                     .err,
                 QString());
        QCOMPARE(readFile(path("part-BOOT.bin")),
                 bytes(3000, 1) + QByteArray(16 * 1024 - 3000, '\xFF'));
        QCOMPARE(readFile(path("part-APP.bin")),
                 bytes(70000, 2) + QByteArray(496 * 1024 - 70000, '\xFF'));
        QVERIFY(!QFile::exists(path("part-RAM.bin")));
        // HEX region files keep their addresses.
        QCOMPARE(run(kHex2Bin,
                     QStringList{"--regions", path("map.ld"), "-o", path("part-%s.hex")} + inputs)
                     .exitCode,
                 0);
        QCOMPARE(srecCatImage(path("part-APP.hex"), "-intel", 0x08004000, 0x08004000 + 70000),
                 bytes(70000, 2));
        const Result info =
            run(kHex2Bin, QStringList{"--info", "--regions", path("map.ld")} + inputs);
        // The percentages are used bytes over region length: 3000 / 16384 = 18.3% and 70000 /
        // 507904 = 13.8%. RAM is listed although nothing lies in it.
        QCOMPARE(info.out, "0x08000000-0x08000BB7 3000 in BOOT from " + path("boot.srec") +
                               "\n0x08004000-0x0801516F 70000 in APP from " + path("app.txt") +
                               "\nentry 0x08000101\n"
                               "region BOOT 0x08000000-0x08003FFF: 3000 of 16384 bytes (18.3%)\n"
                               "region APP 0x08004000-0x0807FFFF: 70000 of 507904 bytes (13.8%)\n"
                               "region RAM 0x20000000-0x2000FFFF: 0 of 65536 bytes (0.0%)\n");
        // A range across two regions that touch names both.
        const Result across = run(kHex2Bin, {"--info", "--regions", path("map.ld"), "--binary-at",
                                             "0x08003FF0", path("tail.bin")});
        // The 100 bytes start 16 below the border, so 16 fall in BOOT and 84 in APP, yet they stay
        // one range.
        QVERIFY2(across.out.startsWith("0x08003FF0-0x08004053 100 in BOOT, APP\n"),
                 across.out.constData());
        // A byte outside every region: nothing written.
        const Result outside =
            run(kHex2Bin, QStringList{"--regions", path("map.ld"), "-o", path("none-%s.bin"),
                                      "--binary-at", "0x1FFFF000", path("tail.bin")} +
                              inputs);
        QCOMPARE(outside.exitCode, 1);
        QCOMPARE(outside.err, "hex2bin: " + path("tail.bin") +
                                  ": 100 bytes lie outside every region, the first at "
                                  "0x1FFFF000; nothing is written\n");
        QVERIFY(QDir(dir_.path()).entryList({"none-*"}).isEmpty());
        // A region file that cannot be written: no other region's file is written either.
        QVERIFY(QDir(dir_.path()).mkpath("late-RAM.bin"));
        const Result late =
            run(kHex2Bin, QStringList{"--regions", path("map.ld"), "-o", path("late-%s.bin"),
                                      "--binary-at", "0x20000000", path("tail.bin")} +
                              inputs);
        QCOMPARE(late.exitCode, 1);
        QVERIFY2(late.err.contains("late-RAM.bin"), qPrintable(late.err));
        QCOMPARE(QDir(dir_.path()).entryList({"late-*"}), QStringList{"late-RAM.bin"});
    }

    // Ranges that touch are one range, naming every input that gave bytes to it.
    void infoOfSeveral() {
        // t1.hex ends at 0x10F and tail.bin starts at 0x110, hence 16 + 100 = 116 bytes up to
        // 0x173. Neither input has an entry, so no entry line follows.
        writeFile(path("t1.hex"),
                  HexText({HexRecordLine(0, 0x100, bytes(16, 1)), HexRecordLine(1, 0)}));
        const Result r =
            run(kHex2Bin, {"--info", path("t1.hex"), "--binary-at", "0x110", path("tail.bin")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, "0x00000100-0x00000173 116 from " + path("t1.hex") + ", " +
                            path("tail.bin") + "\n");
    }

    // Standard input in any format: known by its first bytes, which a pipe cannot give
    // twice.
    void standardInput_data() {
        QTest::addColumn<QString>("input");
        QTest::newRow("S-record") << "boot.srec";
        QTest::newRow("TI-TXT") << "app.txt";
    }
    void standardInput() {
        QFETCH(QString, input);
        // After the script, sh takes the remaining arguments as $0, $1 and $2: hex2bin, the input
        // and the output. cat makes standard input a real pipe that can't be rewound, and the exit
        // code is that of hex2bin, the last command in the pipeline.
        const Result r = run("/bin/sh", {"-c", "cat \"$1\" | \"$0\" --from-lowest - -o \"$2\"",
                                         kHex2Bin, path(input), path("stdin.bin")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(readFile(path("stdin.bin")),
                 readFile(path(input == "boot.srec" ? "boot.bin" : "app.bin")));
    }

    void usage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("err");
        // No test creates the input `a`, yet the rows expect messages about the options, so
        // hex2bin has to judge the command line before it opens files.
        QTest::newRow("unknown format")
            << QStringList{"-O", "elf", "a"} << "-O needs binary, ihex, srec or uf2, not 'elf'";
        QTest::newRow("UF2 without family")
            << QStringList{"a", "-o", "a.uf2"} << "UF2 output needs --uf2-family NAME|ID";
        QTest::newRow("unknown family")
            << QStringList{"--uf2-family", "z80", "a", "-o", "a.uf2"}
            << "--uf2-family needs one of rp2040, rp2350-arm-s, rp2350-riscv, rp2350-arm-ns, "
               "samd21, samd51, nrf52840, stm32f1, stm32f4, esp32s2, esp32s3, esp32c3 or a "
               "number, not 'z80'";
        QTest::newRow("DFU suffix on HEX") << QStringList{"--dfu-suffix", "1:2", "a", "-o", "a.hex"}
                                           << "--dfu-suffix goes with binary output";
        QTest::newRow("bad DFU IDs") << QStringList{"--dfu-suffix", "12345:1", "a"}
                                     << "--dfu-suffix needs VID:PID[:BCD] in hex, not '12345:1'";
        QTest::newRow("record size of 0") << QStringList{"--record-size", "0", "a", "-o", "a.hex"}
                                          << "--record-size needs a whole number from 1 to 255, "
                                             "not '0'";
        QTest::newRow("S-record type on HEX") << QStringList{"--srec-type", "2", "a", "-o", "a.hex"}
                                              << "--srec-type goes with S-record output";
        QTest::newRow("unknown overlap rule") << QStringList{"--overlap", "first", "a"}
                                              << "--overlap needs identical or last, not "
                                                 "'first'";
        QTest::newRow("regions without %s") << QStringList{"--regions", "m", "a", "-o", "a.bin"}
                                            << "--regions writes a file for each region: -o needs "
                                               "%s for its name";
        QTest::newRow("binary without its file")
            << QStringList{"a", "--binary-at", "0x100"} << "--binary-at needs ADDR FILE";
    }
    void usage() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, err);
        const Result r = run(kHex2Bin, arguments);
        // Exit code 2 marks wrong usage, 1 a problem with data or files. The whole text is
        // compared, so rewording a message in hex2bin means changing its row too.
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err, "hex2bin: " + err + "\nTry 'hex2bin --help' for more information.\n");
    }
};

// This main sets up a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestHex2BinFormats)
#include "test_hex2bin_formats.moc"
