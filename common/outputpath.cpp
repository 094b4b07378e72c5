#include "outputpath.h"

#include "common/base/bytefiles.h"

#include <QFile>
#include <filesystem>

QString ChangeFileExt(const QString& path, const QString& extension, LeadingDot leadingDot) {
    return QFile::decodeName(QByteArray::fromStdString(
        ChangeFileExt(QFile::encodeName(path).toStdString(),
                      QFile::encodeName(extension).toStdString(), leadingDot)));
}

void EnsureNotOwnInput(const QString& input, const QString& output) {
    EnsureNotOwnInput(std::filesystem::path(QFile::encodeName(input).toStdString()),
                      std::filesystem::path(QFile::encodeName(output).toStdString()));
}
