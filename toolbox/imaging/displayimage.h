#pragma once

// The "Display Image" tab's way to the img2c engine: Qt's strings and images in and out,
// the engine's text and bytes unchanged.

#include "toolbox/engine/imageoutput.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// The picture in a regular file; throws "PATH: reason".
PixelImage ReadPicture(const QString& path);

QImage ToQImage(const PixelImage& image);

// What the tab shows for a picture: the C text of a .c file and what a display shows of
// the bytes, decoded from them.
struct DisplayImageView {
    QString code;
    QImage shown;
    qsizetype bytes = 0;
};
DisplayImageView ConvertPicture(const PixelImage& image, const ImageOutputOptions& options);

// Exactly what img2c writes to `path` with these options: C source for .c and .h (static
// arrays in a header), raw bytes for .bin.
QByteArray OutputFor(const PixelImage& image, ImageOutputOptions options, const QString& path);

// The picture C text holds, at the size it declares or else `size`; throws "Line N:
// reason" for a fault in the text.
QImage ReadBack(const QString& text, const ImageOutputOptions& options, QSize size);
