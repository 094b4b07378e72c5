#include "outputpath.h"

#include "bytefiles.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>

QString ChangeFileExt(const QString& path, const QString& extension) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot < 0 ? name : name.left(dot);
    return path.left(path.size() - name.size()) + stem + extension;
}

void EnsureNotOwnInput(const QString& input, const QString& output) {
    EnsureNotOwnInput(std::filesystem::path(QFile::encodeName(input).toStdString()),
                      std::filesystem::path(QFile::encodeName(output).toStdString()));
}
