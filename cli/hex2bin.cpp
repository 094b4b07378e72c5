// hex2bin: converts an Intel HEX file into a flat binary image for build scripts.
// Unlike the window, every record goes to its own address.
#include "flashimage/core/addressimage.h"
#include "flashimage/core/hexlinereader.h"
#include "flashimage/core/hexplacement.h"

#include "common/error.h"
#include "common/numbertext.h"
#include "common/outputpath.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

namespace {

// Log lines and messages go to standard error: standard output may carry the image.
class StderrLog : public LogSink {
public:
    void appendLine(LogColor, const QString& text) override { print(text); }
    static void print(const QString& text) {
        const QByteArray line = text.toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    }
};

struct Options {
    QString input;
    QString output;
    bool fromLowest = false;
    uint8_t fill = 0;
    bool strict = false;
    bool debug = false;
    bool quiet = false;
};

Options parseOptions(const QCoreApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Converts an Intel HEX file into a flat binary image. Every byte goes "
                       "to its own address; gaps are filled."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("INPUT"), QStringLiteral("The Intel HEX file."));
    const QCommandLineOption output(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral(
            "Write the image to FILE (\"-\": standard output). Default: INPUT with .bin."),
        QStringLiteral("FILE"));
    const QCommandLineOption fromLowest(
        QStringLiteral("from-lowest"),
        QStringLiteral("Begin the image at the lowest data address instead of 0."));
    const QCommandLineOption fill(QStringLiteral("fill"),
                                  QStringLiteral("Fill gaps with BYTE (0..255, 0xFF); default 0."),
                                  QStringLiteral("BYTE"));
    const QCommandLineOption strict(QStringLiteral("strict"),
                                    QStringLiteral("Treat overlapping bytes as an error."));
    const QCommandLineOption debug(QStringLiteral("debug"),
                                   QStringLiteral("Print a line for every record."));
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")},
                                   QStringLiteral("Print no summary of the record counts."));
    parser.addOptions({output, fromLowest, fill, strict, debug, quiet});
    parser.process(app);

    const QStringList inputs = parser.positionalArguments();
    if (inputs.size() != 1)
        ThrowError(QStringLiteral("expected one INPUT file (see --help)"));
    Options options;
    options.input = inputs.first();
    options.output = parser.isSet(output) ? parser.value(output)
                                          : ChangeFileExt(options.input, QStringLiteral(".bin"));
    options.fromLowest = parser.isSet(fromLowest);
    if (parser.isSet(fill)) {
        const std::optional<int32_t> value = ParseInt32(parser.value(fill));
        if (!value || *value < 0 || *value > 255)
            ThrowError(QStringLiteral("--fill needs a byte value 0..255, not \"%1\"")
                           .arg(parser.value(fill)));
        options.fill = uint8_t(*value);
    }
    options.strict = parser.isSet(strict);
    options.debug = parser.isSet(debug);
    options.quiet = parser.isSet(quiet);
    return options;
}

[[noreturn]] void fail(const QString& name, const QString& reason) {
    ThrowError(QStringLiteral("%1: %2").arg(name, reason));
}

void openOrFail(QFile& file, QIODevice::OpenMode mode) {
    if (!file.open(mode))
        fail(file.fileName(), file.errorString());
}

// Copies the finished image to standard output ("-"), a pipe or a device.
void copyOut(QFile& image, const QString& output) {
    const bool toStdout = output == QStringLiteral("-");
    const QString name = toStdout ? QStringLiteral("standard output") : output;
    QFile out(output);
    if (!(toStdout ? out.open(stdout, QIODevice::WriteOnly) : out.open(QIODevice::WriteOnly)))
        fail(name, out.errorString());
    if (!image.seek(0))
        fail(image.fileName(), image.errorString());
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 n; (n = image.read(block.data(), block.size())) > 0;) {
        if (out.write(block.constData(), n) != n)
            fail(name, out.errorString());
    }
    if (!out.flush())
        fail(name, out.errorString());
}

// The lowest data address in the input, read from its start; the input is left there.
uint64_t lowestAddress(QFile& input) {
    if (!input.seek(0))
        fail(input.fileName(), input.errorString());
    HexLineReader scan(input);
    const uint64_t lowest = LowestDataAddress(scan).value_or(0);
    if (!input.seek(0))
        fail(input.fileName(), input.errorString());
    return lowest;
}

// Converts; returns the exit code. A bad line still leaves the bytes before it.
int run(const Options& options) {
    QFile input(options.input);
    openOrFail(input, QIODevice::ReadOnly);
    std::optional<HexLineReader> lines(input);
    lines->readFirstBlock(); // a file that cannot be read leaves no image

    // Records may come in any order, so the image is built by seeking: standard
    // output, a pipe or a device gets it from a temporary file once it is complete.
    const QFileInfo target(options.output);
    const bool direct =
        options.output != QStringLiteral("-") && (target.isFile() || !target.exists());
    QTemporaryFile temporary;
    QFile named(options.output);
    QFile& file = direct ? named : temporary;
    if (direct) {
        EnsureNotOwnInput(options.input, options.output);
        openOrFail(named, QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    } else {
        openOrFail(temporary, QIODevice::ReadWrite);
    }

    StderrLog log;
    PlacementOptions placement;
    placement.debugLog = options.debug ? &log : nullptr;
    placement.strict = options.strict;
    placement.warn = &StderrLog::print;

    // From the lowest address: in most files that is the first record's, so the image
    // begins there at once. A record that lies lower is rare: then the lowest is looked
    // up and the image built again, quiet for the lines already reported.
    std::optional<uint64_t> origin;
    if (!options.fromLowest)
        origin = 0;
    int exitCode = 0;
    for (;;) {
        AddressImage image(file, origin, options.fill);
        try {
            const Placement placed = PlaceHexRecords(*lines, options.input, image, placement);
            if (placed.belowOrigin != 0) {
                placement.reportedThrough = placed.belowOrigin;
                origin = lowestAddress(input);
                lines.emplace(input);
                if (!file.resize(0))
                    fail(file.fileName(), file.errorString());
                continue;
            }
            if (!options.quiet)
                LogSummary(log, placed.counts);
        } catch (const HexLineError& e) {
            StderrLog::print(ErrorText(e));
            exitCode = 1;
        }
        image.finish();
        break;
    }
    if (!direct)
        copyOut(temporary, options.output);
    return exitCode;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("hex2bin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVIK_VERSION));
    try {
        return run(parseOptions(app));
    } catch (const std::exception& e) {
        StderrLog::print(QStringLiteral("hex2bin: %1").arg(ErrorText(e)));
        return 1;
    }
}
