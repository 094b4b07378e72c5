#pragma once

#include <QFontDatabase>
#include <QString>
#include <QStringList>

// Fonts the tests render with, from the Debian package fonts-dejavu-core, loaded by
// file so that results do not depend on the fonts a machine has installed.
inline QString testFontFile(const char* name) {
    return QStringLiteral("/usr/share/fonts/truetype/dejavu/") + QLatin1String(name);
}

// Loads the file and returns its family, or an empty text when it cannot be loaded.
inline QString loadTestFont(const char* name) {
    const QStringList families = QFontDatabase::applicationFontFamilies(
        QFontDatabase::addApplicationFont(testFontFile(name)));
    return families.isEmpty() ? QString() : families.first();
}
