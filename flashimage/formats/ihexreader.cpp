/*
 * Builds an in-memory image from Intel HEX text. The line reader feeds ForEachDataRecord, which
 * hands decoded data to the onData callback and start addresses to the start callback. Both
 * callbacks write into one result, returned once the record counts have been checked. Doubtful
 * input goes through WarnAtLine, so strict mode turns it into an error.
 */
#include "imagereaders.h"

#include "common/base/bytefiles.h"
#include "flashimage/engine/hexlinereader.h"
#include "flashimage/engine/hexplacement.h"

LoadedImage ReadIntelHex(ByteSource& source, const ReadContext& context) {
    LoadedImage result;
    result.image.expect(context.sizeHint / 2);
    HexLineReader lines(source);
    WalkReports reports;
    reports.debug = context.debug;
    reports.warn = [&](uint32_t line, const std::string& what) {
        if (context.warn)
            context.warn(AtLine(context, line, "warning: " + what));
    };
    // A segment start address (CS:IP) is the linear address CS * 16 + IP.
    reports.start = [&](uint8_t type, uint32_t address) {
        // Type 5 is taken as it stands. Otherwise 0x12340010 means 1234:0010 and gives 0x12340 +
        // 0x10 = 0x12350. A later start record overwrites an earlier one.
        result.entry = type == 5 ? address : (address >> 16) * 16 + (address & 0xFFFF);
    };
    const auto onData = [&](const DataRecord& record) {
        // A run is split so that a warning names its record.
        for (const DataRecord::Piece& piece : record.pieces())
            if (record.records > 1 &&
                result.image.clash(piece.address, piece.data, piece.size).count != 0)
                return WalkOn::Split;
        // Reached only by a single record or a run without clashes, so lineNumber is right for a
        // warning about these bytes.
        for (const DataRecord::Piece& piece : record.pieces())
            PlaceRead(result, context, record.lineNumber, piece.address, piece.data, piece.size);
        return WalkOn::Next;
    };
    const RecordCounts counts = ForEachDataRecord(
        lines, context.name, reports, onData, context.debug ? Prediction::Off : Prediction::Best);
    if (counts.type0 == 0)
        Fail(context.name + ": no data records");
    if (counts.type1 == 0)
        WarnAtLine(context, lines.lineNumber(),
                   "the file ends without an end-of-file record; it may be cut short");
    return result;
}
