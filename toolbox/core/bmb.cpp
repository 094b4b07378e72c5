/*
 * Reads an image sheet and cuts it into square tiles, written one after another as raw RGB bytes.
 * Loading checks a BMP for missing pixels before decoding it; conversion checks the sheet's size
 * itself, so it can be called with an image from elsewhere. Failures are reported through
 * ThrowError.
 */
#include "bmb.h"

#include "common/bytefiles.h"
#include "common/error.h"
#include "common/outputpath.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <cstdlib>

namespace {

// Qt's BMP decoder takes a file whose pixels end early and leaves the rest of the
// image unset, so the header's own count of pixel bytes is checked against the file.
bool bmpEndsEarly(const QByteArray& bytes) {
    const auto at16 = [&](int offset) { return qFromLittleEndian<quint16>(bytes.data() + offset); };
    const auto at32 = [&](int offset) { return qFromLittleEndian<quint32>(bytes.data() + offset); };
    // 26 bytes cover the last field read for the old header, the 16-bit depth at offset 24.
    if (!bytes.startsWith("BM") || bytes.size() < 26)
        return false;                 // not a BMP, or one whose header the decoder refuses itself
    const bool core = at32(14) == 12; // the old OS/2 header: 16-bit sizes, no compression
    // The longer header is read up to the 32-bit size at offset 34, so 38 bytes must be there.
    if (!core && bytes.size() < 38)
        return false;
    const int64_t width = core ? at16(18) : qint32(at32(18));
    const int64_t height = core ? at16(20) : qint32(at32(22));
    const int64_t bits = core ? at16(24) : at16(28);
    const quint32 compression = core ? 0 : at32(30);
    const bool runLength = compression == 1 || compression == 2;
    // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 * 4 =
    // 12 bytes. A negative height means rows stored top down, so its magnitude counts. Run-length
    // data has no fixed row size and uses the header's figure.
    const int64_t pixelBytes =
        runLength ? int64_t(at32(34)) : (width * bits + 31) / 32 * 4 * std::llabs(height);
    return bytes.size() < int64_t(at32(10)) + pixelBytes;
}

} // namespace

const QString kBmbSizeMessage = QString::fromUtf8("Imagem deve estar no padrão 48x48");

QImage LoadBmbSheet(const QString& path) {
    QByteArray bytes =
        QByteArray::fromStdString(ReadRegularFile(QFile::encodeName(path).toStdString()));
    if (bmpEndsEarly(bytes))
        ThrowError(QStringLiteral("%1: the file ends before its pixels do").arg(path));
    // The buffer reads from `bytes` without copying, so the array must outlive the reader.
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
        // Tiles run left to right, then down: with 3 columns, tile 4 is in column 1 of row 1.
        const int left = k % columns * kBmbTile;
        const int top = k / columns * kBmbTile;
        for (int r = 0; r < kBmbTile; ++r) {
            // Fetched per row because QImage may pad its rows; the padding must not reach the
            // output.
            const auto* line = reinterpret_cast<const char*>(rgb.constScanLine(top + r));
            bmb.append(line + left * 3, kBmbTile * 3);
        }
    }
    return bmb;
}

QString BmbOutputPath(const QString& sheetPath) {
    return ChangeFileExt(sheetPath, QStringLiteral(".bmb"));
}
