#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>

class QIODevice;

// Writes a whole file through a temporary file beside it that replaces the target only
// when every write succeeded, so a failure never leaves a partial file where a good one
// was. A folder the user may not write to can still hold a file they may write: that
// file is written in place, and so is a device or a pipe. Errors read "<path>: <reason>".
void WriteWholeFile(const QString& path, const std::function<void(QIODevice&)>& write);
void WriteWholeFile(const QString& path, QByteArrayView data);
