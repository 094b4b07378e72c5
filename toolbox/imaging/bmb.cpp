#include "bmb.h"

#include "common/base/bytefiles.h"
#include "common/error.h"
#include "common/outputpath.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// Whether 8-bit (or 4-bit) run-length data sets each of the width x height pixels in
// turn: an end of line, an end of bitmap or the data's end before a row is full, or a
// delta that skips pixels, leaves some unset.
bool runsSetEveryPixel(QByteArrayView runs, int64_t width, int64_t height, bool fourBit) {
    int64_t x = 0, rowsDone = 0;
    qsizetype at = 0;
    while (at + 1 < runs.size() && rowsDone < height) {
        const auto count = uint8_t(runs[at]);
        const auto code = uint8_t(runs[at + 1]);
        at += 2;
        if (count > 0) {
            x += count; // an encoded run
        } else if (code == 0 || code == 1) {
            if (x < width) // an end of line or of the bitmap inside a row
                return false;
            ++rowsDone;
            x = 0;
            if (code == 1)
                break;
        } else if (code == 2) {
            return false; // a delta
        } else {
            x += code; // an absolute run, padded to a whole 16-bit word
            const int64_t dataBytes = fourBit ? (code + 1) / 2 : code;
            at += (dataBytes + 1) / 2 * 2;
        }
    }
    return rowsDone == height || (rowsDone == height - 1 && x >= width);
}

// What a BMP's header says of its pixels.
struct BmpHeader {
    int64_t width;
    int64_t height; // negative: top row first
    int64_t bits;
    bool runLength;
    int64_t pixelsAt;
    int64_t pixelBytes;
};

// Nothing for a file that is not a BMP, or one whose header the decoder refuses itself.
std::optional<BmpHeader> bmpHeader(const QByteArray& bytes) {
    const auto at16 = [&](int offset) { return qFromLittleEndian<quint16>(bytes.data() + offset); };
    const auto at32 = [&](int offset) { return qFromLittleEndian<quint32>(bytes.data() + offset); };
    if (!bytes.startsWith("BM") || bytes.size() < 26)
        return std::nullopt;
    const bool core = at32(14) == 12; // the old OS/2 header: 16-bit sizes, no compression
    if (!core && bytes.size() < 38)
        return std::nullopt;
    BmpHeader header;
    header.width = core ? at16(18) : qint32(at32(18));
    header.height = core ? at16(20) : qint32(at32(22));
    header.bits = core ? at16(24) : at16(28);
    const quint32 compression = core ? 0 : at32(30);
    header.runLength = compression == 1 || compression == 2;
    header.pixelsAt = at32(10);
    header.pixelBytes =
        header.runLength ? int64_t(at32(34))
                         : (header.width * header.bits + 31) / 32 * 4 * std::llabs(header.height);
    return header;
}

// Qt's BMP decoder takes a file whose pixels end early and leaves the rest of the
// image unset, so the header's own count of pixel bytes is checked against the file,
// and run-length data must set every pixel.
bool bmpEndsEarly(const QByteArray& bytes, const BmpHeader& header) {
    if (bytes.size() < header.pixelsAt + header.pixelBytes)
        return true;
    return header.runLength &&
           !runsSetEveryPixel(QByteArrayView(bytes).sliced(header.pixelsAt), header.width,
                              std::llabs(header.height), header.bits == 4);
}

// Qt's BMP reader takes no more pixels than this, whatever the shape.
constexpr int64_t kBmpSide = 16384;

// Qt refuses a picture whose pixels would take more memory than its allocation limit,
// counting at least 4 bytes a pixel, or a BMP of more pixels than it reads, and says only
// that it could not read the data: the reason is named here. Empty when it is neither.
QString tooLargeReason(const QImageReader& reader, const std::optional<BmpHeader>& bmp) {
    const auto pictureOf = [](int64_t width, int64_t height) {
        return QStringLiteral("the picture is %1 x %2 pixels").arg(width).arg(height);
    };
    if (bmp && bmp->width * std::llabs(bmp->height) > kBmpSide * kBmpSide)
        return pictureOf(bmp->width, std::llabs(bmp->height)) +
               QStringLiteral(", more than the %1 x %1 that a BMP is read up to").arg(kBmpSide);
    const QSize size = reader.size();
    const int bits = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
    const int limit = QImageReader::allocationLimit();
    if (!size.isValid() || bits == 0 || limit == 0)
        return {};
    const int64_t bytes =
        (int64_t(size.width()) * std::max(bits, 32) + 31) / 32 * 4 * size.height();
    if (bytes <= int64_t(limit) << 20)
        return {};
    return pictureOf(size.width(), size.height()) +
           QStringLiteral(", %1 MiB counted at 4 bytes a pixel or more, above the limit of %2 "
                          "MiB for one picture")
               .arg((bytes + (1 << 20) - 1) >> 20)
               .arg(limit);
}

} // namespace

const QString kBmbSizeMessage = QString::fromUtf8("Imagem deve estar no padrão 48x48");

QImage LoadBmbSheet(const QString& path) {
    QByteArray bytes =
        QByteArray::fromStdString(ReadRegularFile(QFile::encodeName(path).toStdString()));
    const std::optional<BmpHeader> bmp = bmpHeader(bytes);
    if (bmp && bmpEndsEarly(bytes, *bmp))
        ThrowError(QStringLiteral("%1: the file ends before its pixels do").arg(path));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // Asked before the read, which leaves the reader without the header's answers.
    const QString tooLarge = tooLargeReason(reader, bmp);
    QImage image = reader.read();
    if (image.isNull())
        ThrowError(QStringLiteral("%1: %2").arg(path, tooLarge.isEmpty() ? reader.errorString()
                                                                         : tooLarge));
    return image;
}

bool IsBmbSheet(const QImage& image) {
    return image.width() % kBmbTile == 0 && image.height() % kBmbTile == 0;
}

QByteArray ConvertToBmb(const QImage& image) {
    if (!IsBmbSheet(image))
        ThrowError(kBmbSizeMessage);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int columns = rgb.width() / kBmbTile;
    const int tiles = columns * (rgb.height() / kBmbTile);
    QByteArray bmb;
    bmb.reserve(qsizetype(tiles) * kBmbTileBytes);
    for (int k = 0; k < tiles; ++k) {
        const int left = k % columns * kBmbTile;
        const int top = k / columns * kBmbTile;
        for (int r = 0; r < kBmbTile; ++r) {
            const auto* line = reinterpret_cast<const char*>(rgb.constScanLine(top + r));
            bmb.append(line + left * 3, kBmbTile * 3);
        }
    }
    return bmb;
}

QString BmbOutputPath(const QString& sheetPath) {
    return ChangeFileExt(sheetPath, QStringLiteral(".bmb"));
}
