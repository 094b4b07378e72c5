/*
 * Makes a directory symbolic link from three texts and turns a failure into an error naming both
 * ends.
 */
#include "dirlink.h"

#include "common/error.h"

#include <QFile>
#include <filesystem>
#include <system_error>

namespace {

std::filesystem::path nativePath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

bool LinkFieldsFilled(const QString& name, const QString& location, const QString& target) {
    return !name.isEmpty() && !location.isEmpty() && !target.isEmpty();
}

QString LinkPath(const QString& location, const QString& name) {
    return location + u'/' + name;
}

void CreateDirectoryLink(const QString& name, const QString& location, const QString& target) {
    const QString link = LinkPath(location, name);
    // With an error code the call reports failure here instead of throwing its own exception.
    std::error_code ec;
    // The target comes first, the link second; a relative target is resolved from the link's
    // directory.
    std::filesystem::create_directory_symlink(nativePath(target), nativePath(link), ec);
    if (ec)
        ThrowError(QStringLiteral("Cannot create the symbolic link \"%1\" to \"%2\": %3")
                       .arg(link, target, QString::fromLocal8Bit(ec.message())));
}
