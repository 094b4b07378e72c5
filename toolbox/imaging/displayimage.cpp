/*
 * Carries pictures between Qt and the img2c engine both ways. Going out, a file is decoded to RGBA
 * pixels and encoded, and both the C text and the preview are made from the encoded bytes. Coming
 * back, C text is parsed to bytes, checked against a size and a format, and decoded by the same
 * engine call. No state is kept between calls.
 */
#include "displayimage.h"

#include "common/base/bytefiles.h"
#include "toolbox/engine/arraytext.h"
#include "toolbox/engine/imagefiles.h"

#include <QFile>
#include <stdexcept>

namespace {

// The span points into the string and owns nothing. In ReadPicture the temporary string lives to
// the end of the return statement, long enough for the decoding.
std::span<const uint8_t> asBytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// How much of a file the tab reads as a picture, as img2c.
constexpr size_t kMaxPictureFile = size_t(1) << 30;

} // namespace

PixelImage ReadPicture(const QString& path) {
    const std::filesystem::path file = QFile::encodeName(path).toStdString();
    return DecodeImage(asBytes(ReadRegularFile(file, kMaxPictureFile)), path.toStdString());
}

QImage ToQImage(const PixelImage& image) {
    QImage out(image.width, image.height, QImage::Format_RGBA8888);
    // Source rows are packed at four bytes a pixel: with a width of 10, row 2 starts at byte 80.
    // The size_t casts keep the product out of int.
    for (int y = 0; y < image.height; ++y)
        std::copy_n(&image.rgba[size_t(y) * size_t(image.width) * 4], size_t(image.width) * 4,
                    out.scanLine(y));
    return out;
}

DisplayImageView ConvertPicture(const PixelImage& image, const ImageOutputOptions& options) {
    const std::vector<uint8_t> bytes = EncodeImage(image, options);
    DisplayImageView view;
    view.code = QString::fromLatin1(PixelSourceText(bytes, image.width, image.height, options));
    // Decoded from the encoded bytes, not from the input, so what the format loses shows.
    view.shown = ToQImage(DecodeImageBytes(bytes, image.width, image.height, options));
    view.bytes = qsizetype(bytes.size());
    return view;
}

QByteArray OutputFor(const PixelImage& image, ImageOutputOptions options, const QString& path) {
    if (path.endsWith(QStringLiteral(".bin"), Qt::CaseInsensitive)) {
        const std::vector<uint8_t> bytes = EncodeImage(image, options);
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }
    // Set on the by-value copy: a .h path turns the flag on and another ending turns it off,
    // whatever the caller had.
    options.header = path.endsWith(QStringLiteral(".h"), Qt::CaseInsensitive);
    return QByteArray::fromStdString(ImageSourceText(image, options));
}

QImage ReadBack(const QString& text, const ImageOutputOptions& options, QSize size) {
    ArrayText array;
    try {
        array = ReadArrayText(text.toStdString());
    } catch (const ArrayTextError& e) {
        throw std::runtime_error("Line " + std::to_string(e.line()) + ": " + e.what());
    }
    // A size declared in the text wins over the caller's.
    if (array.size)
        size = QSize(array.size->first, array.size->second);
    if (size.isEmpty())
        throw std::runtime_error("The text declares no size (NAME_width and NAME_height) and no "
                                 "picture is open to take it from");
    if (size.width() > kMaxImageSide || size.height() > kMaxImageSide)
        throw std::runtime_error("The text declares a picture larger than " +
                                 std::to_string(kMaxImageSide) + " pixels a side");
    if (const std::string problem = SizeProblem(size.width(), size.height(), options);
        !problem.empty())
        throw std::runtime_error(problem);
    const size_t wanted = ImageBytes(size.width(), size.height(), options);
    // The count must match exactly, since the decoder below is told the size and not asked to find
    // it.
    if (array.bytes.size() != wanted)
        throw std::runtime_error(
            "The text holds " + std::to_string(array.bytes.size()) + " bytes; a " +
            std::to_string(size.width()) + "x" + std::to_string(size.height()) + " " +
            FormatInfo(options.format).name + " picture takes " + std::to_string(wanted));
    return ToQImage(DecodeImageBytes(array.bytes, size.width(), size.height(), options));
}
