#pragma once

#include "recordlog.h"

#include <QString>
#include <functional>

class HexLineReader;
class ImageSink;

// How the window takes part in a run.
struct RunHooks {
    std::function<bool()> running; // the run flag, checked after every line that goes on
    std::function<bool()> debug;   // read once per data record
    // Lets the window handle its pending messages; gets the input bytes up to the end
    // of the line just done.
    std::function<void(qint64 position)> processMessages;
};

// Decodes the lines in order and writes the flat image the window's way: from address
// 0, gaps zero-filled, a record below the output position appended there. Stops at
// the end-of-file record, a bad line (after its red line) or a cleared run flag.
RecordCounts ConvertHexLines(HexLineReader& lines, ImageSink& image, LogSink& log,
                             const RunHooks& hooks);

// The run on files: the image goes to hexPath with ".bin", the summary closes the log.
// The input's first block is read before the output is created, so an unreadable file
// leaves no image; an image that would replace its own input is refused. File errors throw
// (no summary then), after the image file is closed.
RecordCounts ConvertHexFile(const QString& hexPath, LogSink& log, const RunHooks& hooks);
