// bin2table: a file's bytes as a C array or a VHDL ROM constant, the same text the
// toolbox's "Create a BIN File Table" panel writes, for build scripts.

#include "common/error.h"
#include "common/numbertext.h"
#include "toolbox/core/bintable.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <optional>

namespace {

enum ExitCode { Success = 0, Failure = 1, Usage = 2 };

struct UsageError {
    QString text;
};

int integerOption(const QCommandLineParser& parser, const QString& name) {
    const std::optional<int32_t> value = ParseInt32(parser.value(name));
    if (!value)
        throw UsageError{
            QStringLiteral("--%1 needs a whole number, not \"%2\"").arg(name, parser.value(name))};
    return *value;
}

TableOptions tableOptions(const QCommandLineParser& parser) {
    TableOptions options;
    const QString width = parser.value(QStringLiteral("width"));
    if (width == u"1")
        options.width = ElementWidth::Byte;
    else if (width == u"2")
        options.width = ElementWidth::Word;
    else if (width == u"4")
        options.width = ElementWidth::Dword;
    else
        throw UsageError{QStringLiteral("--width must be 1, 2 or 4, not \"%1\"").arg(width)};

    const QString format = parser.value(QStringLiteral("format")).toLower();
    if (format == u"c")
        options.format = TableFormat::C;
    else if (format == u"vhdl")
        options.format = TableFormat::Vhdl;
    else
        throw UsageError{QStringLiteral("--format must be c or vhdl, not \"%1\"")
                             .arg(parser.value(QStringLiteral("format")))};

    options.columns = integerOption(parser, QStringLiteral("columns"));
    options.tabs = integerOption(parser, QStringLiteral("tabs"));
    return options;
}

void printError(const QString& text) {
    std::fprintf(stderr, "bin2table: %s\n", qPrintable(text));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bin2table"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the bytes of INPUT as a C array or a VHDL ROM constant of 8-, 16- or "
        "32-bit little-endian elements, by default into INPUT with the extension "
        ".txt. Bytes that do not fill a last element are left out."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOptions({
        {QStringLiteral("width"), QStringLiteral("Element size in bytes: 1, 2 or 4 (default 1)."),
         QStringLiteral("1|2|4"), QStringLiteral("1")},
        {QStringLiteral("format"), QStringLiteral("Output language: c or vhdl (default c)."),
         QStringLiteral("c|vhdl"), QStringLiteral("c")},
        {QStringLiteral("columns"),
         QStringLiteral("Elements per line (default 8); 0 gives 256, a negative count or one "
                        "above 255 puts every element on one line."),
         QStringLiteral("N"), QStringLiteral("8")},
        {QStringLiteral("tabs"),
         QStringLiteral("Tabs before each data line (default 1; at most 255); the declaration "
                        "and closing lines get one less."),
         QStringLiteral("N"), QStringLiteral("1")},
        {{QStringLiteral("o"), QStringLiteral("output")},
         QStringLiteral("Write to FILE instead, or to standard output with -."),
         QStringLiteral("FILE|-")},
    });
    parser.addPositionalArgument(QStringLiteral("INPUT"),
                                 QStringLiteral("The binary file to read."));

    if (!parser.parse(app.arguments())) {
        printError(parser.errorText());
        return Usage;
    }
    if (parser.isSet(help))
        parser.showHelp(Success);
    if (parser.isSet(version))
        parser.showVersion();

    try {
        const QStringList inputs = parser.positionalArguments();
        if (inputs.size() != 1)
            throw UsageError{QStringLiteral("give exactly one INPUT file (see --help)")};
        const QString input = inputs.first();
        const QString output = parser.value(QStringLiteral("output"));
        CreateTable(input, output.isEmpty() ? TableOutputPath(input) : output, tableOptions(parser));
        return Success;
    } catch (const UsageError& e) {
        printError(e.text);
        return Usage;
    } catch (const std::exception& e) {
        printError(ErrorText(e));
        return Failure;
    }
}
