// fontmap: renders a font into the C font-map header that the toolbox's "Fonts" page
// writes, for build scripts.

#include "toolbox/core/fontmap.h"
#include "common/bytefiles.h"
#include "common/error.h"
#include "common/numbertext.h"
#include "common/outputpath.h"
#include "common/wholefile.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRawFont>
#include <cstdio>
#include <optional>

namespace {

enum ExitCode { Success = 0, Failure = 1, Usage = 2 };

// Far beyond any display font; a map that size is already tens of megabytes of text.
constexpr int kMaxPoints = 500;

// How to use the header: it names a type it does not define.
const char kHeaderUse[] = R"(
The header is C (C99 or later), not C++: each character's string fills its
place in the array exactly, with no room for a terminating NUL, which C allows
and C++ does not. It defines its objects, so include it in one .c file, after a
definition of tFONTBIN:

typedef struct {
    int bpc;           /* bytes per character */
    int width;         /* cell width in pixels */
    int height;        /* rows per character */
    int first;         /* first character code */
    int last;          /* last character code */
    const char *pfont; /* bpc bytes per character, from first to last */
} tFONTBIN;

#include "fontmap0.h"

Character c begins at pfont + (c - first) * bpc: height rows of (width + 7) / 8
bytes, the leftmost pixel in the highest bit. With -pedantic, add
-Wno-overlength-strings: the array is one string, longer than the 4095
characters a C compiler must accept.
)";

struct UsageError {
    QString text;
};

struct Options {
    QString font;
    int size = 0;
    int id = 0;
    QString output;
    QString debugImage;
    bool strict = false;
};

void printError(const QString& text) {
    std::fprintf(stderr, "fontmap: %s\n", qPrintable(text));
}

// Qt's own chatter (a missing runtime folder, font-database notes) is not ours to
// print: a tool stays silent on success.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "fontmap: %s\n", qPrintable(text));
}

int wholeNumber(const QString& text, int low, int high, const QString& what) {
    const std::optional<int32_t> value = ParseInt32(text);
    if (!value || *value < low || *value > high)
        throw UsageError{QStringLiteral("%1 must be a whole number from %2 to %3, not \"%4\"")
                             .arg(what)
                             .arg(low)
                             .arg(high)
                             .arg(text)};
    return *value;
}

// Nothing when --help or --version was answered. Their text is written like any output:
// a failed write is an error. -v is no version here, as in the other tools.
std::optional<Options> parseOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Renders the characters 0 to 255 of FONT at SIZE points (96 dpi, no smoothing) into a "
        "C header holding a bitmap font: one string of bytes per character, one bit per "
        "pixel, and a tFONTBIN descriptor."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this help."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Print the version."));
    parser.addOptions({help, version});
    const QCommandLineOption id(QStringLiteral("id"),
                                QStringLiteral("Font number in the file name and the C names "
                                               "fontmapN and fontbinN (default 0)."),
                                QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption output(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Write to FILE, or to standard output with -. Default: fontmapN.h in the "
                       "current folder."),
        QStringLiteral("FILE|-"));
    const QCommandLineOption debugImage(
        QStringLiteral("debug-image"),
        QStringLiteral("Also save the union of the glyphs, with red marks on the blank rows, as "
                       "an 8-bit BMP."),
        QStringLiteral("FILE"));
    const QCommandLineOption strict(
        QStringLiteral("strict"),
        QStringLiteral("Fail (exit 1, nothing written) when a glyph is cut by its cell or the "
                       "font lacks a printable character; without it they are warnings."));
    parser.addOptions({id, output, debugImage, strict});
    parser.addPositionalArgument(
        QStringLiteral("FONT"),
        QStringLiteral("A font family name (its regular face), or a font file (.ttf, .otf) "
                       "for the face it holds."));
    parser.addPositionalArgument(QStringLiteral("SIZE"),
                                 QStringLiteral("The size in points, 1 to %1.").arg(kMaxPoints));

    if (!parser.parse(arguments)) {
        // The parser takes "-1" for an option; it is a SIZE out of range.
        for (const QString& argument : arguments.mid(1)) {
            if (argument.size() > 1 && argument[0] == u'-' && argument[1].isDigit())
                wholeNumber(argument, 1, kMaxPoints, QStringLiteral("SIZE"));
        }
        throw UsageError{parser.errorText()};
    }
    if (parser.isSet(help) || parser.isSet(version)) {
        WriteStandardOutput(parser.isSet(help) ? parser.helpText().toStdString() + kHeaderUse
                                               : "fontmap " PROJECT_VERSION "\n");
        return std::nullopt;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2)
        throw UsageError{QStringLiteral("give a FONT and a SIZE (see --help)")};
    Options options;
    options.font = positional[0];
    options.size = wholeNumber(positional[1], 1, kMaxPoints, QStringLiteral("SIZE"));
    // Negative numbers would make C names such as fontmap-1.
    options.id = wholeNumber(parser.value(id), 0, INT32_MAX, QStringLiteral("--id"));
    options.output = parser.isSet(output) ? parser.value(output) : FontMapFileName(options.id);
    options.debugImage = parser.value(debugImage);
    options.strict = parser.isSet(strict);
    return options;
}

bool looksLikeFontFile(const QString& font) {
    const QString suffix = QFileInfo(font).suffix().toLower();
    return suffix == u"ttf" || suffix == u"otf" || suffix == u"ttc" || suffix == u"otc";
}

// What to render: a family and a style name (empty for the regular face), and how the
// header names it.
struct Face {
    QString family;
    QString style;
    QString name;
};

// A font file's own face, which may be one of several of its family (Bold, Oblique).
// Qt draws by family and style, so the face it then finds must be the file's one.
Face fileFace(const QString& file, int size) {
    const int loaded = QFontDatabase::addApplicationFont(file);
    const QStringList families = QFontDatabase::applicationFontFamilies(loaded);
    const QRawFont raw(file, size);
    if (loaded < 0 || families.isEmpty() || !raw.isValid())
        ThrowError(QStringLiteral("%1: not a font file that can be read").arg(file));
    const QString family = families.first();
    const QString style = raw.styleName();
    const QFontInfo found(GlyphFont(family, size, style));
    if (found.family() != family || found.styleName() != style)
        ThrowError(QStringLiteral("%1: its face \"%2 %3\" is drawn as \"%4 %5\"")
                       .arg(file, family, style, found.family(), found.styleName()));
    // The regular face goes by its family alone, as a family name given would.
    const bool regular = QFontInfo(GlyphFont(family, size)).styleName() == style;
    return {family, style, regular ? family : family + QLatin1Char(' ') + style};
}

// The face to render: the one a font file holds, or the regular face of the family
// named, which must be installed: Qt would otherwise quietly render another one.
Face fontFace(const QString& font, int size) {
    if (QFileInfo(font).isFile())
        return fileFace(font, size);
    if (looksLikeFontFile(font) || QFileInfo::exists(font))
        ThrowError(QStringLiteral("%1: %2").arg(font, QFileInfo::exists(font)
                                                          ? QStringLiteral("not a regular file")
                                                          : QStringLiteral("No such file")));
    const QString found = QFontInfo(GlyphFont(font, size)).family();
    if (found.compare(font, Qt::CaseInsensitive) != 0)
        ThrowError(
            QStringLiteral("%1: no such font family (the nearest is \"%2\")").arg(font, found));
    return {found, {}, found};
}

int run(const Options& options) {
    const Face face = fontFace(options.font, options.size);
    EnsureNotOwnInput(options.font, options.output);
    if (!options.debugImage.isEmpty())
        EnsureNotOwnInput(options.font, options.debugImage);

    ImageGlyphRaster raster(face.style);
    const FontMap map = BuildFontMap(raster, face.family, options.size, options.debugImage);
    const QStringList warnings = FontMapWarnings(map);
    for (const QString& warning : warnings)
        printError(QStringLiteral("%1: %2%3")
                       .arg(options.font, options.strict ? QString() : QStringLiteral("warning: "),
                            warning));
    if (options.strict && !warnings.isEmpty())
        return Failure;
    WriteWholeFile(options.output, [&](QIODevice& file) {
        WriteFontMapHeader(file, options.id, face.name, options.size, map);
    });
    return Success;
}

} // namespace

int main(int argc, char* argv[]) {
    StartCommandLineTool();
    // Rendering needs no display: without one named, draw off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQtMessages);
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fontmap"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));

    try {
        const std::optional<Options> options = parseOptions(app.arguments());
        return options ? run(*options) : Success;
    } catch (const UsageError& e) {
        printError(e.text);
        std::fputs("Try 'fontmap --help' for more information.\n", stderr);
        return Usage;
    } catch (const std::exception& e) {
        printError(ErrorText(e));
        return Failure;
    }
}
