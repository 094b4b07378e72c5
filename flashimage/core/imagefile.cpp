#include "imagefile.h"

#include "common/error.h"

#include <cstring>

namespace {
constexpr size_t kBufferSize = 1 << 20;
// Shorter zero runs are cheaper to write than to seek over.
constexpr uint64_t kMinHole = 64 * 1024;

[[noreturn]] void fail(const QFile& file) {
    ThrowError(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
}
} // namespace

ImageFile::ImageFile(const QString& path) : file_(path) {
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        fail(file_);
    buffer_.reserve(kBufferSize);
}

ImageFile::~ImageFile() {
    if (!file_.isOpen())
        return;
    // Already on an error path: the first error is the one reported, but the size
    // still ends at the bytes written.
    try {
        flush();
    } catch (const std::exception&) {
    }
    file_.resize(qint64(position_));
    file_.close();
}

void ImageFile::flush() {
    if (buffer_.empty())
        return;
    if (file_.pos() != qint64(filePos_) && !file_.seek(qint64(filePos_)))
        fail(file_);
    if (file_.write(reinterpret_cast<const char*>(buffer_.data()), qint64(buffer_.size())) !=
        qint64(buffer_.size()))
        fail(file_);
    filePos_ += buffer_.size();
    buffer_.clear();
}

void ImageFile::write(const uint8_t* data, size_t size) {
    position_ += size;
    while (size > 0) {
        const size_t n = std::min(size, kBufferSize - buffer_.size());
        buffer_.insert(buffer_.end(), data, data + n);
        data += n;
        size -= n;
        if (buffer_.size() == kBufferSize)
            flush();
    }
}

void ImageFile::fillZeros(uint64_t count) {
    position_ += count;
    if (count >= kMinHole) {
        flush();
        filePos_ += count;
        return;
    }
    buffer_.resize(buffer_.size() + size_t(count), 0);
    if (buffer_.size() >= kBufferSize)
        flush();
}

void ImageFile::close() {
    flush();
    // A trailing hole only exists once the size is set.
    if (!file_.resize(qint64(position_)))
        fail(file_);
    file_.close();
    if (file_.error() != QFileDevice::NoError)
        fail(file_);
}
