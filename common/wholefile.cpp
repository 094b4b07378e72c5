#include "wholefile.h"

#include "error.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

[[noreturn]] void fail(const QString& path, const QString& reason) {
    ThrowError(QStringLiteral("%1: %2").arg(path, reason));
}

void openAndWrite(QFileDevice& file, const QString& path,
                  const std::function<void(QIODevice&)>& write) {
    if (!file.open(QIODevice::WriteOnly))
        fail(path, file.errorString());
    try {
        write(file);
    } catch (const std::exception& e) {
        fail(path, ErrorText(e));
    }
}

} // namespace

void WriteWholeFile(const QString& path, const std::function<void(QIODevice&)>& write) {
    // A device or a pipe (/dev/null, /dev/stdout) is written to, never replaced by a file.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        QFile file(path);
        openAndWrite(file, path, write);
        if (!file.flush())
            fail(path, file.errorString());
        return;
    }
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    openAndWrite(file, path, write);
    if (!file.commit())
        fail(path, file.errorString());
}

void WriteWholeFile(const QString& path, QByteArrayView data) {
    WriteWholeFile(path, [data](QIODevice& file) {
        if (file.write(data.data(), data.size()) != data.size())
            ThrowError(file.errorString());
    });
}
