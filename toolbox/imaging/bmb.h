#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// A BMB file: the raw pixels of the 48 x 48 icons of a sheet, icon after icon, row by
// row of the sheet; each icon row by row from the top, each pixel red, green, blue.
constexpr int kBmbTile = 48;
constexpr int kBmbTileBytes = kBmbTile * kBmbTile * 3;

extern const QString kBmbSizeMessage; // "Imagem deve estar no padrão 48x48"

// Any BMP variant Qt reads (other image formats too); throws "<path>: <reason>", also
// for anything but a regular file, for a BMP whose pixels end before its header says and
// for run-length data that leaves pixels unset.
QImage LoadBmbSheet(const QString& path);
bool IsBmbSheet(const QImage& image);
// Throws kBmbSizeMessage unless both sides are multiples of 48. Alpha is dropped.
QByteArray ConvertToBmb(const QImage& image);
// The sheet's path with the extension ".bmb".
QString BmbOutputPath(const QString& sheetPath);
