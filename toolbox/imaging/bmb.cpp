#include "bmb.h"

#include "common/base/bytefiles.h"
#include "common/error.h"
#include "common/outputpath.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <cstdlib>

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

// Qt's BMP decoder takes a file whose pixels end early and leaves the rest of the
// image unset, so the header's own count of pixel bytes is checked against the file,
// and run-length data must set every pixel.
bool bmpEndsEarly(const QByteArray& bytes) {
    const auto at16 = [&](int offset) { return qFromLittleEndian<quint16>(bytes.data() + offset); };
    const auto at32 = [&](int offset) { return qFromLittleEndian<quint32>(bytes.data() + offset); };
    if (!bytes.startsWith("BM") || bytes.size() < 26)
        return false;                 // not a BMP, or one whose header the decoder refuses itself
    const bool core = at32(14) == 12; // the old OS/2 header: 16-bit sizes, no compression
    if (!core && bytes.size() < 38)
        return false;
    const int64_t width = core ? at16(18) : qint32(at32(18));
    const int64_t height = core ? at16(20) : qint32(at32(22));
    const int64_t bits = core ? at16(24) : at16(28);
    const quint32 compression = core ? 0 : at32(30);
    const bool runLength = compression == 1 || compression == 2;
    const int64_t pixelBytes =
        runLength ? int64_t(at32(34)) : (width * bits + 31) / 32 * 4 * std::llabs(height);
    if (bytes.size() < int64_t(at32(10)) + pixelBytes)
        return true;
    return runLength && !runsSetEveryPixel(QByteArrayView(bytes).sliced(at32(10)), width,
                                           std::llabs(height), bits == 4);
}

} // namespace

const QString kBmbSizeMessage = QString::fromUtf8("Imagem deve estar no padrão 48x48");

QImage LoadBmbSheet(const QString& path) {
    QByteArray bytes =
        QByteArray::fromStdString(ReadRegularFile(QFile::encodeName(path).toStdString()));
    if (bmpEndsEarly(bytes))
        ThrowError(QStringLiteral("%1: the file ends before its pixels do").arg(path));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull())
        ThrowError(QStringLiteral("%1: %2").arg(path, reader.errorString()));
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
