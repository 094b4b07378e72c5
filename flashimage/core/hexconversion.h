#pragma once

#include "recordlog.h"

#include <QString>
#include <functional>
#include <vector>

class HexLineReader;
class ImageSink;

// How the window takes part in a run.
struct RunHooks {
    // The run flag, checked after every line that goes on, or run of data records that
    // continue each other (a few thousand at most) while there are no debug lines.
    std::function<bool()> running;
    std::function<bool()> debug; // read once per data record or run
    // Lets the window handle its pending messages; gets the input bytes up to the end
    // of the line (or run) just done.
    std::function<void(qint64 position)> processMessages;
};

struct ConversionResult {
    RecordCounts counts;
    // The lines ran out before an end-of-file record, as in a file cut short.
    bool cutShort = false;
    // Every zero fill of the image, below the data and between it.
    FillTally fills;
};

// Decodes the lines in order and writes the flat image the window's way: from address
// 0, gaps zero-filled, a record below the output position appended there. Stops at
// the end-of-file record, a bad line (after its red line) or a cleared run flag.
ConversionResult ConvertHexLines(HexLineReader& lines, ImageSink& image, LogSink& log,
                                 const RunHooks& hooks);

// The run on files: the image goes to hexPath with ".bin", the summary and its red lines
// close the log. The input's first block is read before the output is created, so an
// unreadable file leaves no image; an image that would replace its own input is refused.
// File errors throw (no summary then), after the image file is closed.
ConversionResult ConvertHexFile(const QString& hexPath, LogSink& log, const RunHooks& hooks);
