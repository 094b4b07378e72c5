/*
 * Adapts Qt devices to the byte-stream interfaces, turning read errors and incomplete writes into
 * exceptions.
 */
#include "qtbytes.h"

#include "error.h"

#include <QFileDevice>

namespace {

[[noreturn]] void fail(const QIODevice& device) {
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    // Both values go into one arg() call, so a "%2" inside a file name is not replaced.
    ThrowError(file ? QStringLiteral("%1: %2").arg(file->fileName(), device.errorString())
                    : device.errorString());
}

} // namespace

size_t QtByteSource::read(char* data, size_t size) {
    const qint64 n = device_.read(data, qint64(size));
    // Only a negative count is an error; zero or a short count goes back to the caller.
    if (n < 0)
        fail(device_);
    return size_t(n);
}

void QtByteTarget::writeAt(uint64_t offset, const char* data, size_t size) {
    if ((file_.pos() != qint64(offset) && !file_.seek(qint64(offset))) ||
        file_.write(data, qint64(size)) != qint64(size))
        fail(file_);
}

void QtByteTarget::resize(uint64_t size) {
    // The flush pushes out Qt's buffered writes, so their failure is reported here too.
    if (!file_.resize(qint64(size)) || !file_.flush())
        fail(file_);
}
