// The characters of C and C++ sources' literals, and the character options.

#include "toolbox/engine/charset.h"
#include "toolbox/engine/sourceliterals.h"

#include <QTest>
#include <stdexcept>

namespace {

// "U+00B0@3 U+0041@1": each code point found and the line of its first use.
QString found(const CharacterSet& set) {
    // The four digits are a minimum width, so U+1F600 keeps its five digits. The final toUpper is
    // there for the hex digits: without it 0xB0 would read U+00b0 and match no expected text.
    QStringList items;
    for (const auto& [code, origin] : set)
        items
            << QStringLiteral("U+%1@%2").arg(uint(code), 4, 16, QLatin1Char('0')).arg(origin.line);
    return items.join(u' ').toUpper();
}

} // namespace

class TestSourceLiterals : public QObject {
    Q_OBJECT

private slots:
    // Expected items may stand in any order, because literals() sorts both sides before comparing.
    void literals_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain UTF-8")
            << QByteArray("x = \"25°C\";") << "U+0032@1 U+0035@1 U+0043@1 U+00B0@1";
        QTest::newRow("comments hold none")
            << QByteArray("// \"é\" ü\n/* 'ß' \"Ω\" */ s = \"a\"; /* \"ж\"\n */") << "U+0061@2";
        QTest::newRow("code holds none") << QByteArray("int µ = 3; char c = x;") << "";
        // Hex C2 B0 is the UTF-8 form of U+00B0, and octal 303 251 is C3 A9, the form of U+00E9.
        // The escapes must be gathered as bytes first and decoded afterwards.
        QTest::newRow("narrow escapes are bytes of UTF-8")
            << QByteArray(R"(s = "\xC2\xB0"; t = "\303\251";)") << "U+00B0@1 U+00E9@1";
        // Neither half is valid UTF-8 alone; E2 82 AC together is U+20AC. Decoding must therefore
        // wait until the adjacent literals are joined across the comment and the line break, and
        // the character is placed on the line where it starts.
        QTest::newRow("joined literals join their bytes")
            << QByteArray("s = \"\\xE2\\x82\" /* split */\n  \"\\xAC\";") << "U+20AC@1";
        QTest::newRow("u8 prefix") << QByteArray(R"(s = u8"\xCE\xA9";)") << "U+03A9@1";
        // With a wide prefix \xB0 is U+00B0 itself, where the same escape in a narrow literal
        // would be a stray continuation byte.
        QTest::newRow("wide escapes are code points")
            << QByteArray(R"(a = u"\xB0"; b = U"\x20AC"; c = L"\u00e9"; d = U"\U0001F600";)")
            << "U+00B0@1 U+00E9@1 U+20AC@1 U+1F600@1";
        QTest::newRow("a wide part makes the joined literal wide")
            << QByteArray("s = \"ä\" U\"\\xB0\";") << "U+00B0@1 U+00E4@1";
        QTest::newRow("\\u in a narrow literal") << QByteArray(R"(s = "\u00B5";)") << "U+00B5@1";
        QTest::newRow("character literals")
            << QByteArray("c = 'A'; d = u'\\x3A9'; e = 'é';\nf = '\\'';")
            << "U+0027@2 U+0041@1 U+00E9@1 U+03A9@1";
        // U+007F and U+0085 count as controls as well as \n and \t, so of the five characters just
        // the x is left.
        QTest::newRow("control characters are left out")
            << QByteArray(R"(s = "\n\t\x7F\u0085x";)") << "U+0078@1";
        // The backslash, x, 4 and 1 are taken as four separate characters, and the inner quotes
        // belong to the text, since nothing but )d" closes this literal.
        QTest::newRow("raw strings take no escapes")
            << QByteArray("s = R\"d(\\x41 \"q\")d\";\nt = \"z\";")
            << "U+0020@1 U+0022@1 U+0031@1 U+0034@1 U+0071@1 U+0078@1 U+005C@1 U+007A@2";
        // Read as a character literal, '000' would add U+0030 to the set.
        QTest::newRow("digit separators hold no character literal")
            << QByteArray("n = 1'000'000; s = \"k\";") << "U+006B@1";
        QTest::newRow("include names are no literals")
            << QByteArray("#include \"stdio.h\"\n#include <ÿ.h>\ns = \"!\";") << "U+0021@3";
        QTest::newRow("first use counts")
            << QByteArray("a = \"b\";\nc = \"bd\";") << "U+0062@1 U+0064@2";
        QTest::newRow("a string over a spliced line")
            << QByteArray("s = \"a\\\nb\";") << "U+0061@1 U+0062@2";
    }
    void literals() {
        QFETCH(QByteArray, source);
        QFETCH(QString, expected);
        CharacterSet set;
        AddSourceLiterals(set, source.toStdString(), "main.c");
        // Skipping empty parts turns an empty expectation into an empty list, which equals the
        // result for an empty set.
        QStringList want = expected.split(u' ', Qt::SkipEmptyParts);
        // Sorting is by text, not by code point: U+1F600 comes before U+20AC here, so both lists
        // need the same sort.
        std::sort(want.begin(), want.end());
        QStringList got = found(set).split(u' ', Qt::SkipEmptyParts);
        std::sort(got.begin(), got.end());
        QCOMPARE(got, want);
        for (const auto& entry : set)
            QCOMPARE(entry.second.file, std::string("main.c"));
    }

    void errors_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("message");
        QTest::newRow("invalid UTF-8 from escapes")
            << QByteArray("a;\nb;\ns = \"ok\" \"\\xC3\";") << "ui.c:3: invalid UTF-8 in a literal";
        QTest::newRow("invalid UTF-8 in the source")
            << QByteArray("s = \"\xFF\";") << "ui.c:1: invalid UTF-8 in a literal";
        QTest::newRow("bytes split across joined lines")
            << QByteArray("s = \"\\xE2\\x82\"\n    \"x\";") << "ui.c:1: invalid UTF-8 in a literal";
        QTest::newRow("unclosed string")
            << QByteArray("\n s = \"abc\n") << "ui.c:2: a string literal that is not closed";
        // Hex 100 is 256, one more than a byte can hold.
        QTest::newRow("escape past a byte")
            << QByteArray(R"(s = "\x100";)")
            << "ui.c:1: an escape beyond a byte in a narrow literal";
        QTest::newRow("surrogate")
            << QByteArray(R"(s = u"\uD800";)") << "ui.c:1: \\u names no character";
    }
    void errors() {
        QFETCH(QByteArray, source);
        QFETCH(QString, message);
        CharacterSet set;
        try {
            AddSourceLiterals(set, source.toStdString(), "ui.c");
            QFAIL("no error");
        } catch (const std::exception& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }

    void ranges_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("expected"); // first, last and count, or the error
        QTest::newRow("ASCII") << "0x20-0x7E"
                               << "32 126 95";
        // Two, one, one and two characters make 6, from 32 to 1025. Decimal numbers and spaces
        // around an item are accepted.
        QTest::newRow("several") << "0x20-0x21,0xB0, 65 ,0x400-0x401"
                                 << "32 1025 6";
        // Of the first range just 0x20 is kept and of the second just 0xA0, hence a count of 2.
        QTest::newRow("controls left out") << "0-0x20,0x7F-0xA0"
                                           << "32 160 2";
        QTest::newRow("backwards") << "0x7E-0x20"
                                   << "error";
        // The last Unicode code point is 0x10FFFF, so this is the first number past it.
        QTest::newRow("past Unicode") << "0x110000"
                                      << "error";
        QTest::newRow("empty item") << "0x20,,0x21"
                                    << "error";
        QTest::newRow("not a number") << "A-Z"
                                      << "error";
    }
    void ranges() {
        QFETCH(QString, list);
        QFETCH(QString, expected);
        CharacterSet set;
        try {
            AddRanges(set, list.toStdString());
        } catch (const std::exception& e) {
            // An exception in a row that expects numbers fails here, and a row that expects an
            // error but gets numbers fails at the comparison below.
            QCOMPARE(QStringLiteral("error"), expected);
            QVERIFY(QString::fromUtf8(e.what()).startsWith(u"--range: "));
            return;
        }
        QCOMPARE(QStringLiteral("%1 %2 %3")
                     .arg(uint(set.begin()->first))
                     .arg(uint(set.rbegin()->first))
                     .arg(set.size()),
                 expected);
    }

    void symbols() {
        CharacterSet set;
        AddSymbols(set, "°Cé\n€");
        QCOMPARE(found(set), QStringLiteral("U+0043@0 U+00B0@0 U+00E9@0 U+20AC@0"));
        QVERIFY_THROWS_EXCEPTION(std::exception, AddSymbols(set, "\xC3("));
    }
};

// No widgets are used, so a test main without a GUI application is enough. The moc include must
// stay, as the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSourceLiterals)
#include "test_sourceliterals.moc"
