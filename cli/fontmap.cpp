// fontmap: renders a font into the C font-map header that the toolbox's "Fonts" page
// writes, for build scripts.

#include "toolmain.h"

#include "common/base/bytefiles.h"
#include "common/error.h"
#include "common/outputpath.h"
#include "common/qtnumbertext.h"
#include "common/wholefile.h"
#include "toolbox/imaging/fontmap.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRawFont>
#include <QScopeGuard>
#include <cctype>
#include <cstdio>
#include <getopt.h>
#include <optional>

namespace {

// Far beyond any display font; a map that size is already tens of megabytes of text.
constexpr int kMaxPoints = 500;

const char kHelp[] = R"(Usage: fontmap [OPTION]... FONT SIZE
Renders the characters 0 to 255 of FONT at SIZE points (96 dpi, no smoothing) into a
C header holding a bitmap font: one string of bytes per character, one bit per pixel,
and a tFONTBIN descriptor.

FONT is a font family name (its regular face), or a font file (.ttf, .otf) for the
face it holds; SIZE is the size in points, 1 to 500.

      --id=N           font number in the file name and the C names fontmapN and
                       fontbinN (default 0)
  -o, --output=FILE    write to FILE, or to standard output with -; default
                       fontmapN.h in the current folder
      --debug-image=FILE  also save the union of the glyphs, with red marks on the
                       blank rows, as an 8-bit BMP
      --strict         fail (exit 1, nothing written) when a glyph is cut by its
                       cell or the font lacks a printable character; without it
                       they are warnings
  -h, --help           print this help
      --version        print the version

Exit status: 0 success, 1 a font or file error, 2 wrong usage.
)";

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

struct Options {
    QString font;
    int size = 0;
    int id = 0;
    QString output;
    QString debugImage;
    bool strict = false;
};

// Qt's own chatter (a missing runtime folder, font-database notes) is not ours to
// print: a tool stays silent on success.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "fontmap: %s\n", qPrintable(text));
}

int wholeNumber(const QString& text, int low, int high, const QString& what) {
    const std::optional<int32_t> value = ParseInt32(text);
    if (!value || *value < low || *value > high)
        throw UsageError(QStringLiteral("%1 must be a whole number from %2 to %3, not \"%4\"")
                             .arg(what)
                             .arg(low)
                             .arg(high)
                             .arg(text)
                             .toStdString());
    return *value;
}

QString argumentText(const char* argument) {
    return QString::fromLocal8Bit(argument);
}

// The file a name stands for, through links where it exists, so "x.h" and "./x.h" meet.
QString resolvedPath(const QString& name) {
    const QFileInfo info(name);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((folder.isEmpty() ? info.absolutePath() : folder) + u'/' +
                           info.fileName());
}

// Nothing when --help or --version was answered. -v is no version here, as in the other
// tools.
std::optional<Options> parseOptions(int argc, char** argv) {
    enum { kId = 256, kDebugImage, kStrict };
    static const option longOptions[] = {
        {"id", required_argument, nullptr, kId},
        {"output", required_argument, nullptr, 'o'},
        {"debug-image", required_argument, nullptr, kDebugImage},
        {"strict", no_argument, nullptr, kStrict},
        kHelpEntry,
        kVersionEntry,
        kEndEntry,
    };
    const std::string help = std::string(kHelp) + kHeaderUse;
    Options options;
    QString id = QStringLiteral("0");
    std::optional<QString> output;
    for (int c; (c = getopt_long(argc, argv, ":o:h", longOptions, nullptr)) != -1;) {
        switch (c) {
        case kId:
            id = argumentText(optarg);
            break;
        case 'o':
            output = argumentText(optarg);
            break;
        case kDebugImage:
            options.debugImage = argumentText(optarg);
            break;
        case kStrict:
            options.strict = true;
            break;
        default:
            // "-1" reads as an option; it is a SIZE out of range.
            for (int i = 1; i < argc && c == '?'; ++i) {
                if (argv[i][0] == '-' && std::isdigit(static_cast<unsigned char>(argv[i][1])))
                    wholeNumber(argumentText(argv[i]), 1, kMaxPoints, QStringLiteral("SIZE"));
            }
            if (CommonOption(c, argv, help.c_str()))
                return std::nullopt;
        }
    }
    const std::span<char*> operands = Operands(argc, argv, 2, 2, "a FONT and a SIZE");
    options.font = argumentText(operands[0]);
    options.size = wholeNumber(argumentText(operands[1]), 1, kMaxPoints, QStringLiteral("SIZE"));
    // Negative numbers would make C names such as fontmap-1.
    options.id = wholeNumber(id, 0, INT32_MAX, QStringLiteral("--id"));
    options.output = output ? *output : FontMapFileName(options.id);
    if (!options.debugImage.isEmpty() && options.output != u"-" &&
        resolvedPath(options.output) == resolvedPath(options.debugImage))
        throw UsageError(QStringLiteral("-o and --debug-image name the same file, %1")
                             .arg(options.debugImage)
                             .toStdString());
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
        Report(QStringLiteral("%1: %2%3")
                   .arg(options.font, options.strict ? QString() : QStringLiteral("warning: "),
                        warning)
                   .toStdString());
    // The debug image is drawn before the header; a run that writes no header takes it
    // away again, so a failure leaves nothing behind.
    auto dropDebugImage = qScopeGuard([&] {
        if (!options.debugImage.isEmpty())
            QFile::remove(options.debugImage);
    });
    if (options.strict && !warnings.isEmpty())
        return kFailure;
    WriteWholeFile(options.output, [&](QIODevice& file) {
        WriteFontMapHeader(file, options.id, face.name, options.size, map);
    });
    dropDebugImage.dismiss();
    return kSuccess;
}

} // namespace

int main(int argc, char* argv[]) {
    std::vector<char*> toolkit = TakeToolkitOptions(argc, argv);
    return RunTool("fontmap", argc, argv, [&toolkit](int argc, char** argv) -> int {
        const std::optional<Options> options = parseOptions(argc, argv);
        if (!options)
            return kSuccess;
        // Rendering needs no display: without one named, draw off screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(quietQtMessages);
        int toolkitCount = int(toolkit.size()) - 1;
        QGuiApplication app(toolkitCount, toolkit.data());
        return run(*options);
    });
}
