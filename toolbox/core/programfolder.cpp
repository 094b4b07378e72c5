#include "programfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// An installed program (its prefix holds our desktop entry) never writes beside itself,
// even where it could (run as root): a package must leave nothing behind in /usr/bin.
bool isInstalled(const QString& programFolder) {
    return QFileInfo::exists(
        QDir(programFolder)
            .filePath(QStringLiteral("../share/applications/org.tarvik.TarvikTools.desktop")));
}

} // namespace

QString ChooseProgramFilePath(const QString& programFolder, const QString& fileName) {
    const QString beside = QDir(programFolder).filePath(fileName);
    if (!isInstalled(programFolder) &&
        (QFileInfo::exists(beside) || QFileInfo(programFolder).isWritable()))
        return beside;
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(userFolder);
    return QDir(userFolder).filePath(fileName);
}
