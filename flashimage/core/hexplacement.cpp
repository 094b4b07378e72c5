/*
 * Turns the lines of a HEX text into bytes at absolute addresses. One walk decodes each line,
 * keeps the current base address and passes every data record to a callback; the search for the
 * lowest address and the placing into an AddressImage are both callbacks on that walk. A walk
 * reads on from where the reader stands, so a second pass over the same text needs the reader back
 * at its start. Bad lines leave the walk as HexLineError, while a callback that returns false ends
 * it quietly with the counts so far.
 */
#include "hexplacement.h"

#include "addressimage.h"
#include "hexlinereader.h"
#include "hexrecord.h"

#include "common/error.h"

namespace {

// One substitution pass: a "%1" in a file name stays as it is.
QString atLine(const QString& name, uint32_t lineNumber, const QString& text) {
    return QStringLiteral("%1:%2: %3").arg(name, QString::number(lineNumber), text);
}

[[noreturn]] void failAt(const QString& name, uint32_t lineNumber, const QString& reason) {
    throw HexLineError(atLine(name, lineNumber, reason).toStdString());
}

// Passes on the debug lines of the lines no earlier pass reported.
class NewLinesLog : public LogSink {
public:
    NewLinesLog(LogSink& log, const HexLineReader& lines, uint32_t reportedThrough)
        : log_(log), lines_(lines), reportedThrough_(reportedThrough) {}
    // The line number is read from the reader at the moment of the call, so this relies on the
    // walk logging a record before it asks for the next line.
    void appendLine(LogColor colour, const QString& text) override {
        if (lines_.lineNumber() > reportedThrough_)
            log_.appendLine(colour, text);
    }

private:
    LogSink& log_;
    const HexLineReader& lines_;
    uint32_t reportedThrough_;
};

// The byte count each address record type must state.
int32_t requiredSize(int type) {
    return type == 2 || type == 4 ? 2 : 4;
}

} // namespace

RecordCounts ForEachDataRecord(HexLineReader& lines, const QString& name, LogSink* debugLog,
                               const std::function<bool(const DataRecord&)>& onData) {
    RecordCounts counts;
    // Reused for every line: the pieces given to onData point in here and hold only until it
    // returns.
    uint8_t data[kMaxRecordBytes];
    uint32_t base = 0;
    bool segmented = false;
    // Start address of the previous data record, not its end: a record that overlaps the one
    // before but starts higher is not counted as going back.
    uint64_t previous = 0;
    std::string_view line;
    while (lines.next(line)) {
        const uint32_t lineNumber = lines.lineNumber();
        int32_t size = 0;
        int32_t offset = 0;
        const uint8_t type = DecodeHexRecord(line, size, offset, data);
        // Error codes and record types share one return value. On an error, size and offset may
        // not be set, so this test comes before any use of them.
        if (type >= hrBadContent)
            failAt(name, lineNumber, HexErrorText(type));
        // The decoder reads fixed positions; a correct record is exactly this long.
        if (line.size() != 11 + 2 * size_t(size))
            failAt(name, lineNumber, HexErrorText(hrBadContent));
        // The base address cases read data[0] and data[1]; a shorter record would leave bytes of
        // an earlier line there.
        if (type >= 2 && type <= 5 && size != requiredSize(type))
            failAt(name, lineNumber,
                   QStringLiteral("record of type %1 must hold %2 bytes")
                       .arg(QString::number(type), QString::number(requiredSize(type))));
        switch (type) {
        case 0: {
            ++counts.type0;
            const uint64_t address = uint64_t(base) + uint32_t(offset);
            if (address < previous) {
                ++counts.wentBack;
                if (debugLog)
                    LogWentBack(*debugLog, uint32_t(previous), uint32_t(address));
            }
            previous = address;
            if (debugLog)
                LogDataRecord(*debugLog, size, uint32_t(address), base, offset, data);
            // Inside a segment the offset wraps at 64 KiB.
            const size_t first = size_t(segmented ? std::min(size, 0x10000 - offset) : size);
            // With offset 0xFFF8 and 16 bytes in a segment, first is 8 and the other 8 go to the
            // segment's base. Outside a segment rest is 0 and the record runs on past 64 KiB.
            const size_t rest = size_t(size) - first;
            if (!onData({lineNumber,
                         {{address, data, first}, {base, data + first, rest}},
                         rest ? 2 : 1}))
                return counts;
            break;
        }
        case 1:
            ++counts.type1;
            if (debugLog)
                LogEndOfFile(*debugLog);
            return counts;
        case 2:
        case 4:
            // Each base record replaces the base, whichever type set it before. Bytes 12 34 give
            // 0x12340 as type 2 and 0x12340000 as type 4.
            base = type == 2 ? uint32_t(data[0] * 256 + data[1]) * 16
                             : uint32_t(data[0] * 256 + data[1]) << 16;
            segmented = type == 2;
            ++(type == 2 ? counts.type2 : counts.type4);
            if (debugLog)
                LogBaseAddress(*debugLog, type, lineNumber, base);
            break;
        case 3:
            break; // the start address of a real-mode program means nothing in an image
        case 5:
            ++counts.type5;
            if (debugLog)
                LogStartAddress(*debugLog, lineNumber);
            break;
        default:
            failAt(name, lineNumber, QStringLiteral("unknown record type %1").arg(type));
        }
    }
    // Reached only when the lines ran out without an end-of-file record; type1 is then still 0.
    return counts;
}

std::optional<uint64_t> LowestDataAddress(HexLineReader& lines) {
    std::optional<uint64_t> lowest;
    try {
        // No name is needed, as the text of a HexLineError is dropped below; other exceptions
        // still reach the caller.
        ForEachDataRecord(lines, QString(), nullptr, [&](const DataRecord& record) {
            for (const DataRecord::Piece& piece : record.pieces()) {
                // An empty data record has an address but places nothing, so it must not lower the
                // result.
                if (piece.size > 0 && (!lowest || piece.address < *lowest))
                    lowest = piece.address;
            }
            return true;
        });
    } catch (const HexLineError&) {
        // The placing pass reports the bad line; the image ends before it anyway.
    }
    return lowest;
}

Placement PlaceHexRecords(HexLineReader& lines, const QString& name, AddressImage& image,
                          const PlacementOptions& options) {
    std::optional<NewLinesLog> debugLog;
    if (options.debugLog)
        debugLog.emplace(*options.debugLog, lines, options.reportedThrough);
    const auto warn = [&](uint32_t lineNumber, const QString& text) {
        if (options.warn && lineNumber > options.reportedThrough)
            options.warn(atLine(name, lineNumber, QStringLiteral("warning: ") + text));
    };

    Placement placement;
    uint64_t mergedGap = 0;
    // Without a debug log the walk gets a null pointer and skips building the log texts.
    placement.counts = ForEachDataRecord(
        lines, name, debugLog ? &*debugLog : nullptr, [&](const DataRecord& record) {
            // All pieces are checked before the first is written, so a strict failure on the
            // second piece leaves none of the record in the image.
            for (const DataRecord::Piece& piece : record.pieces()) {
                const auto overlap = image.overlap(piece.address, piece.size);
                if (!overlap)
                    continue;
                const QString text = Format(u"bytes 0x%x-0x%x were already written",
                                            {overlap->first, overlap->last});
                if (options.strict)
                    failAt(name, record.lineNumber, text);
                warn(record.lineNumber, text);
            }
            for (const DataRecord::Piece& piece : record.pieces()) {
                // A record that wraps can fail here on its second piece, with its first already
                // written.
                if (!image.place(piece.address, piece.data, piece.size)) {
                    placement.belowOrigin = record.lineNumber;
                    return false;
                }
            }
            // The image's merged gap only grows, so this warns once for each wider value. Bytes in
            // a merged gap count as written from then on, and overlap() reports them too, which
            // under strict stops the run.
            if (image.mergedGap() != mergedGap) {
                mergedGap = image.mergedGap();
                warn(record.lineNumber, Format(u"too many separate ranges to track; gaps of up "
                                               u"to %u bytes now count as written",
                                               {mergedGap}));
            }
            return true;
        });
    return placement;
}
