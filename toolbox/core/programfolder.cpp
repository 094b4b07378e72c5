#include "programfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString ChooseProgramFilePath(const QString& programFolder, const QString& fileName) {
    const QString beside = QDir(programFolder).filePath(fileName);
    if (QFileInfo::exists(beside) || QFileInfo(programFolder).isWritable())
        return beside;
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(userFolder);
    return QDir(userFolder).filePath(fileName);
}
