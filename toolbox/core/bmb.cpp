#include "bmb.h"

#include "common/error.h"
#include "common/outputpath.h"

#include <QImageReader>

const QString kBmbSizeMessage = QString::fromUtf8("Imagem deve estar no padrão 48x48");

QImage LoadBmbSheet(const QString& path) {
    QImageReader reader(path);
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
