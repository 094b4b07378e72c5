#pragma once

#include <QFile>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

// Fonts the tests render with, from the Debian package fonts-dejavu-core, loaded by
// file so that results do not depend on the fonts a machine has installed.
inline QString testFontFile(const char* name) {
    return QStringLiteral("/usr/share/fonts/truetype/dejavu/") + QLatin1String(name);
}

// Loads the file and returns its family, or an empty text when it cannot be loaded;
// the log then says whether the file itself could not be read, and why.
inline QString loadTestFont(const char* name) {
    const QString path = testFontFile(name);
    const QStringList families =
        QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(path));
    if (families.isEmpty()) {
        QFile file(path);
        qWarning("%s: %s", qPrintable(path),
                 file.open(QIODevice::ReadOnly) ? "reads, yet Qt found no font in it"
                                                : qPrintable(file.errorString()));
        return {};
    }
    return families.first();
}
