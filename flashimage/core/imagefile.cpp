#include "imagefile.h"

#include "common/error.h"

namespace {
// Shorter zero runs are cheaper to write than to seek over.
constexpr uint64_t kMinHole = 64 * 1024;

[[noreturn]] void fail(const QFile& file) {
    ThrowError(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
}
} // namespace

ImageFile::ImageFile(const QString& path) : file_(path), target_(file_), writer_(target_) {
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        fail(file_);
}

ImageFile::~ImageFile() {
    if (!file_.isOpen())
        return;
    // Already on an error path: the first error is the one reported, but the size
    // still ends at the bytes written.
    try {
        writer_.flush();
    } catch (const std::exception&) {
    }
    file_.resize(qint64(position_));
    file_.close();
}

void ImageFile::write(const uint8_t* data, size_t size) {
    writer_.write(position_, data, size);
    position_ += size;
}

void ImageFile::fillZeros(uint64_t count) {
    if (count < kMinHole)
        writer_.fill(position_, 0, count);
    position_ += count;
}

void ImageFile::close() {
    writer_.flush();
    // A trailing hole only exists once the size is set.
    if (!file_.resize(qint64(position_)))
        fail(file_);
    file_.close();
    if (file_.error() != QFileDevice::NoError)
        fail(file_);
}
