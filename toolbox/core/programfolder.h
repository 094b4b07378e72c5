#pragma once

#include <QString>

// Where the program keeps a file of its own: beside the executable when the file
// already exists there or that folder is writable; otherwise (a system-wide install)
// in the user's configuration folder, created if needed. An installed program always
// uses the configuration folder.
QString ChooseProgramFilePath(const QString& programFolder, const QString& fileName);
