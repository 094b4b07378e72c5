#pragma once

#include "common/base/filenames.h"

#include <QString>

// The input path with the part of the file name from its last "." on replaced by
// `extension` (appended when the name has no "."); a dot in a folder name never counts.
QString ChangeFileExt(const QString& path, const QString& extension,
                      LeadingDot leadingDot = LeadingDot::StartsExtension);

// Refuses to go on when `output` names the same file as `input` (also through links),
// before anything is written.
void EnsureNotOwnInput(const QString& input, const QString& output);
