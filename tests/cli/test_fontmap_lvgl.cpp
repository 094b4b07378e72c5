// fontmap's LVGL fonts against lv_font_conv 1.5.3's for the same font, characters, size
// and bits a pixel: every glyph read back from both files.

#include "support/fontsourcereader.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/";
const char kLiberation[] = "/usr/share/fonts/truetype/liberation/";
const char kCharacters[] = "0x20-0x7E,0xA0-0xFF,0x400-0x45F";

// The grid, sampled: every font at sizes across 8 to 32 px, each size at another bpp
// per font so that every font meets every bpp; every other case compressed.
struct Case {
    QString font;
    int px;
    int bpp;
    bool compress;
    QString tag() const {
        return QStringLiteral("%1 %2px %3bpp%4")
            .arg(QFileInfo(font).baseName())
            .arg(px)
            .arg(bpp)
            .arg(compress ? QStringLiteral(" compressed") : QString());
    }
};

QList<Case> cases() {
    const QStringList fonts = {QLatin1String(kDejaVu) + "DejaVuSans.ttf",
                               QLatin1String(kDejaVu) + "DejaVuSansMono.ttf",
                               QLatin1String(kDejaVu) + "DejaVuSerif.ttf",
                               QLatin1String(kLiberation) + "LiberationSans-Regular.ttf"};
    const int sizes[] = {8, 11, 13, 16, 20, 24, 28, 32};
    const int bpps[] = {1, 2, 4, 8};
    QList<Case> list;
    for (int f = 0; f < fonts.size(); ++f)
        for (int s = 0; s < 8; ++s)
            list.append({fonts[f], sizes[s], bpps[(s + f) % 4], (s + f) % 2 == 1});
    return list;
}

// lv_font_conv leaves 1-bit fonts uncompressed: a 4-bit case shows its compression.
Case compressedCase() {
    for (const Case& c : cases())
        if (c.bpp == 4)
            return c;
    return {};
}

// A few pixels one grey level apart: FreeType builds round the last bit differently.
constexpr int kMostDifferingPixels = 8;

} // namespace

class TestFontmapLvgl : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString converter_;
    int glyphsCompared_ = 0;
    QStringList differing_;

    QString file(const Case& c, const char* who) const {
        return dir_.filePath(QString(c.tag()).replace(u' ', u'_') + "_" + who + ".c");
    }

    // Both tools over the whole grid at once, each run in its own process.
    void runAll(const QList<QPair<QString, QStringList>>& runs) {
        QList<QProcess*> running;
        for (const auto& [program, arguments] : runs) {
            auto* p = new QProcess(this);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(program, arguments);
            running << p;
            if (running.size() >= 12) {
                running.first()->waitForFinished(120000);
                delete running.takeFirst();
            }
        }
        for (QProcess* p : running) {
            p->waitForFinished(120000);
            delete p;
        }
    }

private slots:
    void initTestCase() {
        converter_ = QStandardPaths::findExecutable(QStringLiteral("lv_font_conv"));
        QVERIFY2(!converter_.isEmpty(),
                 "lv_font_conv (npm) is not installed: scripts/setup.sh installs it");
        QList<QPair<QString, QStringList>> runs;
        for (const Case& c : cases()) {
            runs.append({converter_,
                         {"--font", c.font, "-r", kCharacters, "--size", QString::number(c.px),
                          "--bpp", QString::number(c.bpp), "--format", "lvgl", "--no-compress",
                          "-o", file(c, "theirs")}});
            QStringList ours = {"--format", "lvgl",
                                "--px",     QString::number(c.px),
                                "--bpp",    QString::number(c.bpp),
                                "--range",  kCharacters,
                                "-o",       file(c, "ours"),
                                c.font};
            if (c.compress)
                ours.prepend(QStringLiteral("--compress"));
            runs.append({QStringLiteral(TARVIK_BIN_DIR "/fontmap"), ours});
        }
        // lv_font_conv's own compression, to show that the reader decodes it as LVGL does.
        const Case first = compressedCase();
        runs.append({converter_,
                     {"--font", first.font, "-r", kCharacters, "--size", QString::number(first.px),
                      "--bpp", QString::number(first.bpp), "--format", "lvgl", "-o",
                      file(first, "theirs_compressed")}});
        runAll(runs);
    }

    void sameGlyphsAsLvFontConv_data() {
        QTest::addColumn<int>("index");
        const QList<Case> list = cases();
        for (int i = 0; i < list.size(); ++i)
            QTest::newRow(qPrintable(list[i].tag())) << i;
    }

    // Advance, box and offsets equal for every glyph; bitmaps equal but for single grey
    // levels in a few pixels.
    void sameGlyphsAsLvFontConv() {
        QFETCH(int, index);
        const Case c = cases()[index];
        QFile theirsFile(file(c, "theirs")), oursFile(file(c, "ours"));
        QVERIFY(theirsFile.open(QIODevice::ReadOnly));
        QVERIFY(oursFile.open(QIODevice::ReadOnly));
        const ReadFont theirs = ReadLvglFont(theirsFile.readAll());
        const ReadFont ours = ReadLvglFont(oursFile.readAll());
        QVERIFY2(theirs.error.isEmpty(), qPrintable(theirs.error));
        QVERIFY2(ours.error.isEmpty(), qPrintable(ours.error));
        QCOMPARE(ours.bpp, c.bpp);
        QCOMPARE(ours.glyphs.keys(), theirs.glyphs.keys());
        QVERIFY(ours.glyphs.size() > 250);
        QCOMPARE(ours.lineHeight, theirs.lineHeight);
        QCOMPARE(ours.baseLine, theirs.baseLine);
        for (auto it = theirs.glyphs.cbegin(); it != theirs.glyphs.cend(); ++it) {
            const ReadGlyph& t = it.value();
            const ReadGlyph& o = ours.glyphs[it.key()];
            const QString code = QStringLiteral("U+%1").arg(it.key(), 4, 16, QLatin1Char('0'));
            QVERIFY2(o.advance16 == t.advance16 && o.width == t.width && o.height == t.height &&
                         o.offsetX == t.offsetX && o.offsetY == t.offsetY,
                     qPrintable(code));
            int differing = 0;
            for (size_t k = 0; k < t.pixels.size(); ++k) {
                QVERIFY2(std::abs(o.pixels[k] - t.pixels[k]) <= 1, qPrintable(code));
                differing += o.pixels[k] != t.pixels[k];
            }
            QVERIFY2(differing <= kMostDifferingPixels, qPrintable(code));
            if (differing)
                differing_ << c.tag() + " " + code + " (" + QString::number(differing) + " px)";
            ++glyphsCompared_;
        }
    }

    // At most 1 % of all glyphs compared differ at all; the list goes to the log.
    void fewGlyphsDiffer() {
        QVERIFY(glyphsCompared_ > 0);
        for (const QString& glyph : differing_)
            qInfo("differs by one grey level: %s", qPrintable(glyph));
        qInfo("%lld of %d glyphs differ", qlonglong(differing_.size()), glyphsCompared_);
        QVERIFY(differing_.size() * 100 <= glyphsCompared_);
    }

    // The reader decodes lv_font_conv's compressed bitmaps to its plain ones, so it
    // reads LVGL's compression as LVGL does, and ours with it.
    void readerDecodesLvFontConvCompression() {
        const Case c = compressedCase();
        QFile plain(file(c, "theirs")), packed(file(c, "theirs_compressed"));
        QVERIFY(plain.open(QIODevice::ReadOnly));
        QVERIFY(packed.open(QIODevice::ReadOnly));
        const QByteArray packedText = packed.readAll();
        QVERIFY(packedText.contains(".bitmap_format = 1"));
        const ReadFont a = ReadLvglFont(plain.readAll());
        const ReadFont b = ReadLvglFont(packedText);
        QVERIFY(b.error.isEmpty());
        QVERIFY(!a.glyphs.isEmpty());
        QVERIFY(a.glyphs == b.glyphs);
    }

    // Kerning as LVGL applies it (value x kern_scale / 16) equals lv_font_conv's, for
    // the fonts whose kerning it reads.
    void sameKerningAsLvFontConv_data() {
        QTest::addColumn<QString>("font");
        QTest::addColumn<int>("px");
        QTest::newRow("DejaVu Serif 16") << QString(kDejaVu) + "DejaVuSerif.ttf" << 16;
        QTest::newRow("Liberation Sans 32")
            << QString(kLiberation) + "LiberationSans-Regular.ttf" << 32;
        // Kerning only in GPOS, none in the old "kern" table.
        QTest::newRow("Roboto 24")
            << QStringLiteral("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/"
                              "Roboto-Regular.ttf")
            << 24;
    }
    // Over Latin-1 and Latin Extended-A: more glyphs than a byte numbers, and kerning
    // that lv_font_conv writes as classes for some fonts.
    void sameKerningAsLvFontConv() {
        QFETCH(QString, font);
        QFETCH(int, px);
        const QString characters = QStringLiteral("0x20-0x7E,0xA0-0x17F");
        const QString theirsPath = dir_.filePath("kern_theirs.c");
        const QString oursPath = dir_.filePath("kern_ours.c");
        QCOMPARE(QProcess::execute(converter_, {"--font", font, "-r", characters, "--size",
                                                QString::number(px), "--bpp", "4", "--format",
                                                "lvgl", "--no-compress", "-o", theirsPath}),
                 0);
        const QString fontmap = QStringLiteral(TARVIK_BIN_DIR "/fontmap");
        QCOMPARE(QProcess::execute(fontmap, {"--format", "lvgl", "--px", QString::number(px),
                                             "--range", characters, font, "-o", oursPath}),
                 0);
        QFile theirsFile(theirsPath), oursFile(oursPath);
        QVERIFY(theirsFile.open(QIODevice::ReadOnly) && oursFile.open(QIODevice::ReadOnly));
        const ReadFont theirs = ReadLvglFont(theirsFile.readAll());
        const ReadFont ours = ReadLvglFont(oursFile.readAll());
        QVERIFY2(theirs.error.isEmpty(), qPrintable(theirs.error));
        QVERIFY2(ours.error.isEmpty(), qPrintable(ours.error));
        QVERIFY(theirs.kerning.size() > 50);
        QCOMPARE(ours.kerning, theirs.kerning);
        // And none without it.
        QCOMPARE(QProcess::execute(fontmap, {"--format", "lvgl", "--no-kerning", "--px",
                                             QString::number(px), font, "-o", oursPath}),
                 0);
        oursFile.close();
        QVERIFY(oursFile.open(QIODevice::ReadOnly));
        QVERIFY(ReadLvglFont(oursFile.readAll()).kerning.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFontmapLvgl)
#include "test_fontmap_lvgl.moc"
