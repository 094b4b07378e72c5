#include "wholefile.h"

#include "error.h"

#include <QSaveFile>

namespace {

[[noreturn]] void fail(const QString& path, const QString& reason) {
    ThrowError(QStringLiteral("%1: %2").arg(path, reason));
}

} // namespace

void WriteWholeFile(const QString& path, const std::function<void(QIODevice&)>& write) {
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        fail(path, file.errorString());
    try {
        write(file);
    } catch (const std::exception& e) {
        fail(path, ErrorText(e));
    }
    if (!file.commit())
        fail(path, file.errorString());
}

void WriteWholeFile(const QString& path, QByteArrayView data) {
    WriteWholeFile(path, [data](QIODevice& file) {
        if (file.write(data.data(), data.size()) != data.size())
            ThrowError(file.errorString());
    });
}
