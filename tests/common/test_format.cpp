/*
 * Checks Format, which fills %d, %u, %x, %s and %f directives from a list of typed arguments and
 * takes the decimal separator as a parameter. One table lists formats with their exact results,
 * the other lists formats that must raise FormatError. Both go through run, which turns the list
 * stored in a row into the braced list that Format is called with.
 */
#include "common/format.h"

#include <QTest>

using Args = QList<FormatArg>;
// Test data columns pass through Qt's meta-type system, so the list type must be declared to it
// before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(Args)

namespace {
// The length of a braced list is fixed when the code is compiled, so each argument count needs its
// own call. The default case passes three arguments: a row with four would silently lose the last
// one, so add a case before adding such a row.
QString run(const QString& format, const Args& args, QChar separator) {
    switch (args.size()) {
    case 0:
        return Format(format, {}, separator);
    case 1:
        return Format(format, {args[0]}, separator);
    case 2:
        return Format(format, {args[0], args[1]}, separator);
    default:
        return Format(format, {args[0], args[1], args[2]}, separator);
    }
}
} // namespace

class TestFormat : public QObject {
    Q_OBJECT
private slots:
    void formats_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<Args>("args");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("expected");
        const QChar pt = u'.';
        QTest::newRow("plain") << "abc" << Args{} << pt << "abc";
        QTest::newRow("percent") << "50%%" << Args{} << pt << "50%";
        QTest::newRow("signed") << "%d" << Args{-42} << pt << "-42";
        QTest::newRow("int min") << "%d" << Args{INT32_MIN} << pt << "-2147483648";
        QTest::newRow("width") << "[%4d]" << Args{7} << pt << "[   7]";
        QTest::newRow("left") << "[%-4d]" << Args{7} << pt << "[7   ]";
        // The width is a minimum and never cuts digits off.
        QTest::newRow("narrow width") << "%1d" << Args{1234} << pt << "1234";
        // The 32 bits are read as unsigned: 2^32 - 1 = 4294967295.
        QTest::newRow("unsigned of negative") << "%u" << Args{-1} << pt << "4294967295";
        QTest::newRow("hex upper") << "0x%x" << Args{0xABCDEF} << pt << "0xABCDEF";
        QTest::newRow("hex zero") << "0x%x" << Args{0} << pt << "0x0";
        QTest::newRow("hex no leading zeros") << "%x" << Args{0x0A} << pt << "A";
        QTest::newRow("hex 0x80000000") << "0x%x" << Args{int(0x80000000u)} << pt << "0x80000000";
        // A negative int prints as its 32-bit two's complement, eight digits and not sixteen.
        QTest::newRow("hex negative") << "%x" << Args{-2} << pt << "FFFFFFFE";
        // A 64-bit argument keeps all its digits, here nine, so %x must not narrow it to 32 bits.
        QTest::newRow("hex 64-bit") << "%x" << Args{0x123456789LL} << pt << "123456789";
        QTest::newRow("text") << "a %s b" << Args{QStringLiteral("é☺")} << pt << "a é☺ b";
        QTest::newRow("text width") << "[%5s]" << Args{QStringLiteral("ab")} << pt << "[   ab]";
        QTest::newRow("two args") << "%s=%d" << Args{QStringLiteral("k"), 3} << pt << "k=3";
        // Without a precision, %f gives two decimals.
        QTest::newRow("real default") << "%f" << Args{1.5L} << pt << "1.50";
        QTest::newRow("real comma") << "%f" << Args{1.5L} << QChar(u',') << "1,50";
        QTest::newRow("real precision 1") << "%0.1f" << Args{32.45L} << pt << "32.5";
        // This row and the next differ only in the argument's type. The double nearest to 273.15
        // lies slightly below it and gives 273.1, while the long double must round as the decimal
        // text does, to 273.2. Dropping the L suffix in calling code can therefore change the last
        // digit shown.
        QTest::newRow("273.15L") << "%0.1f" << Args{273.15L} << pt << "273.2";
        QTest::newRow("273.15 double") << "%0.1f" << Args{273.15} << pt << "273.1";
        // Halves round away from zero, so -0.25 becomes -0.3 and not -0.2.
        QTest::newRow("half away negative") << "%0.1f" << Args{-0.25L} << pt << "-0.3";
        // A negative value that rounds to zero loses its sign.
        QTest::newRow("negative to zero") << "%0.1f" << Args{-0.04L} << pt << "0.0";
        // Rounding the last 9 up carries through every digit and lengthens the whole part: 9.995
        // becomes 10.00.
        QTest::newRow("carry") << "%0.2f" << Args{9.995L} << pt << "10.00";
        QTest::newRow("precision 0") << "%0.0f" << Args{2.5L} << pt << "3";
        QTest::newRow("width real") << "[%10.2f]" << Args{3.14159L} << pt << "[      3.14]";
        QTest::newRow("tiny") << "%0.3f" << Args{0.0004L} << pt << "0.000";
        QTest::newRow("tiny rounds up") << "%0.3f" << Args{0.0005L} << pt << "0.001";
        QTest::newRow("large") << "%0.2f" << Args{12345678901234.5L} << pt << "12345678901234.50";
        QTest::newRow("18 digits cut") << "%0.20f" << Args{0.1L} << pt << "0.10000000000000000000";
    }
    void formats() {
        QFETCH(QString, format);
        QFETCH(Args, args);
        QFETCH(QChar, separator);
        QFETCH(QString, expected);
        QCOMPARE(run(format, args, separator), expected);
    }

    void errors_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<Args>("args");
        QTest::newRow("no argument") << "value %d" << Args{};
        QTest::newRow("text for %d") << "%d" << Args{QStringLiteral("x")};
        QTest::newRow("int for %s") << "%s" << Args{1};
        // Integers and reals are not converted into each other: an int is refused for %f, and a
        // real for %x in the next row.
        QTest::newRow("int for %f") << "%f" << Args{1};
        QTest::newRow("real for %x") << "%x" << Args{1.0L};
        QTest::newRow("unknown directive") << "%q" << Args{1};
        QTest::newRow("lone percent") << "100%" << Args{};
        // The first directive has its argument, and the second must still fail instead of printing
        // a partial result.
        QTest::newRow("second missing") << "%d %d" << Args{1};
    }
    void errors() {
        QFETCH(QString, format);
        QFETCH(Args, args);
        // FormatError is the type required here; an exception of an unrelated type fails the row.
        QVERIFY_THROWS_EXCEPTION(FormatError, run(format, args, u'.'));
    }
};

QTEST_GUILESS_MAIN(TestFormat)
#include "test_format.moc"
