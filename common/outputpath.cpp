#include "outputpath.h"

#include "bytefiles.h"
#include "filenames.h"

#include <QFile>
#include <filesystem>

QString ChangeFileExt(const QString& path, const QString& extension) {
    return QFile::decodeName(QByteArray::fromStdString(ChangeFileExt(
        QFile::encodeName(path).toStdString(), QFile::encodeName(extension).toStdString())));
}

void EnsureNotOwnInput(const QString& input, const QString& output) {
    EnsureNotOwnInput(std::filesystem::path(QFile::encodeName(input).toStdString()),
                      std::filesystem::path(QFile::encodeName(output).toStdString()));
}
