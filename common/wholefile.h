#pragma once

#include "common/base/bytefiles.h"

#include <QByteArrayView>
#include <QString>
#include <functional>

class QIODevice;

// The windows' way to OutputFile: a whole file written through a temporary file beside
// it that replaces the target only when every write, the flush and the close succeeded.
// A file the user may write in a folder they may not is written in place, and so is a
// device; "-" is standard output. Errors read "<path>: <reason>", the system's reason
// where the system gave one.
void WriteWholeFile(const QString& path, const std::function<void(QIODevice&)>& write,
                    Durability durability = Durability::Cached);
void WriteWholeFile(const QString& path, QByteArrayView data,
                    Durability durability = Durability::Cached);
