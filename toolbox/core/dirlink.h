#pragma once

#include <QString>

// Shown when one of the three fields of the link is empty.
inline const QString kLinkFieldsMissing =
    QStringLiteral("Todos os três campos devem estar preenchidos");

// Only the empty text counts as missing; blanks are content.
bool LinkFieldsFilled(const QString& name, const QString& location, const QString& target);

// Where the link is made: the location, a separator and the name.
QString LinkPath(const QString& location, const QString& name);

// Creates the directory symbolic link LinkPath(location, name) pointing to `target`,
// straight through the file system (no shell sees the texts). Throws the system's
// reason when the link cannot be made.
void CreateDirectoryLink(const QString& name, const QString& location, const QString& target);
