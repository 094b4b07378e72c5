#include "hexplacement.h"

#include "addressimage.h"
#include "hexlinereader.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <memory>
#include <optional>

namespace {

std::string atLine(const std::string& name, uint32_t lineNumber, const std::string& text) {
    return name + ':' + std::to_string(lineNumber) + ": " + text;
}

[[noreturn]] void failAt(const std::string& name, uint32_t lineNumber, const std::string& reason) {
    throw HexLineError(atLine(name, lineNumber, reason));
}

std::string decoderError(uint8_t result) {
    switch (result) {
    case hrNoStartCode:
        return "a record must begin with ':'";
    case hrBadChecksum:
        return "checksum error";
    default:
        return "invalid record: not all hex digits, or a length that differs from its count";
    }
}

// A line of hex digits shorter than its byte count asks for was cut in the middle:
// say so rather than name the checksum or the length the cut upsets.
std::optional<std::string> cutShort(std::string_view line) {
    if (line.size() < 3 || line[0] != ':' || !std::all_of(line.begin() + 1, line.end(), [](char c) {
            const char lower = char(c | 0x20);
            return (c >= '0' && c <= '9') || (lower >= 'a' && lower <= 'f');
        }))
        return std::nullopt;
    unsigned count = 0;
    std::from_chars(line.data() + 1, line.data() + 3, count, 16);
    const size_t needed = 11 + 2 * size_t(count);
    if (line.size() >= needed)
        return std::nullopt;
    return "the record is cut short: " + std::to_string(line.size()) + " characters where its " +
           std::to_string(count) + " bytes need " + std::to_string(needed);
}

// The byte count each address record type must state.
int32_t requiredSize(int type) {
    return type == 2 || type == 4 ? 2 : 4;
}

bool isBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r\f\v") == std::string_view::npos;
}

std::string byteDump(const uint8_t* data, int32_t size) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string dump;
    dump.reserve(size_t(size) * 3);
    for (int32_t i = 0; i < size; ++i) {
        dump += ' ';
        dump += digits[data[i] >> 4];
        dump += digits[data[i] & 15];
    }
    return dump;
}

constexpr uint64_t k4GiB = uint64_t(1) << 32;

// The record's bytes inside `keep`; those outside are counted where they lie.
DataRecord keptPart(const DataRecord& record, const AddressRange& keep, LeftOut& below,
                    LeftOut& above) {
    DataRecord kept = record;
    kept.count = 0;
    for (const DataRecord::Piece& piece : record.pieces()) {
        const uint64_t end = piece.address + piece.size;
        const uint64_t first = std::clamp(piece.address, keep.begin, keep.end);
        const uint64_t last = std::clamp(end, keep.begin, keep.end);
        const uint64_t belowEnd = std::min(end, keep.begin);
        const uint64_t aboveBegin = std::max(piece.address, keep.end);
        if (piece.address < belowEnd)
            below.add(piece.address, belowEnd - piece.address);
        if (aboveBegin < end)
            above.add(aboveBegin, end - aboveBegin);
        if (first < last)
            kept.storage[kept.count++] = {first, piece.data + (first - piece.address),
                                          size_t(last - first)};
    }
    return kept;
}

} // namespace

void LeftOut::add(uint64_t address, uint64_t size) {
    count += size;
    lowest = std::min(lowest, address);
    highest = std::max(highest, address + size - 1);
}

std::string HexAddress(uint64_t value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
    std::string text = "0x";
    std::transform(digits, end, std::back_inserter(text),
                   [](char c) { return c >= 'a' ? char(c - 'a' + 'A') : c; });
    return text;
}

RecordCounts ForEachDataRecord(HexLineReader& lines, const std::string& name,
                               const WalkReports& reports,
                               const std::function<WalkOn(const DataRecord&)>& onData,
                               Prediction prediction) {
    RecordCounts counts;
    uint8_t data[kMaxRecordBytes];
    uint32_t base = 0;
    bool segmented = false;
    bool anyRecord = false;
    uint64_t previous = 0;
    std::string_view line;
    // The text is only made when someone listens: most runs have no debug lines.
    const auto debug = [&](uint32_t lineNumber, const auto& text) {
        if (reports.debug)
            reports.debug(atLine(name, lineNumber, text()));
    };

    // After a data record the next line most likely continues it: a run of such lines is
    // recognised without splitting lines and handed over in one piece. A run handed back
    // goes the general way, line by line.
    if (reports.debug)
        prediction = Prediction::Off;
    std::unique_ptr<uint8_t[]> runData;
    std::vector<RunPiece> runPieces;
    std::vector<DataRecord::Piece> pieces;
    if (prediction != Prediction::Off)
        runData = std::make_unique_for_overwrite<uint8_t[]>(kRunBufferSize);
    std::optional<uint32_t> nextOffset; // where the data record just walked ends
    uint32_t generalThrough = 0;        // lines of a split run
    for (;;) {
        if (nextOffset && lines.lineNumber() >= generalThrough) {
            // A run may also begin past a gap after the record before, and hold gaps, in
            // its segment: a piece each.
            const RecordRun run = DecodeRecordRun(lines.unsplit(), *nextOffset, runData.get(),
                                                  prediction, &runPieces);
            if (run.lines > 0) {
                const uint32_t first = lines.lineNumber() + 1;
                pieces.resize(runPieces.size());
                const uint8_t* at = runData.get();
                for (size_t i = 0; i < runPieces.size(); ++i) {
                    pieces[i] = {uint64_t(base) + runPieces[i].offset, at, runPieces[i].size};
                    at += runPieces[i].size;
                }
                DataRecord record{first, {pieces[0], {}}, 1, false, run.lines};
                if (pieces.size() > 1)
                    record.gapped = pieces;
                switch (onData(record)) {
                case WalkOn::Stop:
                    ++counts.type0;
                    return counts;
                case WalkOn::Split:
                    generalThrough = first + run.lines - 1;
                    break;
                case WalkOn::Next:
                    lines.skipLines(run.chars, run.lines);
                    counts.type0 += run.lines;
                    previous = uint64_t(base) + run.lastOffset;
                    *nextOffset = runPieces.back().offset + runPieces.back().size;
                    continue;
                }
            }
        }
        if (!lines.next(line))
            break;
        const uint32_t lineNumber = lines.lineNumber();
        if (isBlank(line))
            continue;
        anyRecord = true;
        nextOffset.reset();
        int32_t size = 0;
        int32_t offset = 0;
        const uint8_t type = DecodeHexRecord(line, size, offset, data);
        // The decoder reads fixed positions; a correct record is exactly this long.
        if (type >= hrBadContent || line.size() != 11 + 2 * size_t(size)) {
            if (type != hrNoStartCode)
                if (const std::optional<std::string> cut = cutShort(line))
                    failAt(name, lineNumber, *cut);
            failAt(name, lineNumber, decoderError(type >= hrBadContent ? type : hrBadContent));
        }
        if (type >= 2 && type <= 5 && size != requiredSize(type))
            failAt(name, lineNumber,
                   "a record of type " + std::to_string(type) + " must hold " +
                       std::to_string(requiredSize(type)) + " bytes");
        switch (type) {
        case 0: {
            ++counts.type0;
            const uint64_t address = uint64_t(base) + uint32_t(offset);
            if (address < previous) {
                ++counts.wentBack;
                debug(lineNumber, [&] {
                    return "address went back from " + HexAddress(previous) + " to " +
                           HexAddress(address);
                });
            }
            previous = address;
            debug(lineNumber, [&] {
                return "at " + HexAddress(address) + " (base " + HexAddress(base) + " + offset " +
                       HexAddress(uint32_t(offset)) + "):" + byteDump(data, size);
            });
            // Inside a segment the offset wraps at 64 KiB; linear addresses wrap at 4 GiB.
            const uint64_t room = segmented ? uint64_t(0x10000 - offset) : k4GiB - address;
            const size_t first = size_t(std::min<uint64_t>(uint64_t(size), room));
            const size_t rest = size_t(size) - first;
            const bool wrapped = rest > 0 && !segmented;
            if (wrapped && reports.warn)
                reports.warn(lineNumber, "the record crosses 4 GiB; its bytes from there on wrap "
                                         "to address 0");
            if (onData({lineNumber,
                        {{address, data, first}, {wrapped ? 0 : base, data + first, rest}},
                        rest ? 2 : 1,
                        wrapped,
                        1}) == WalkOn::Stop)
                return counts;
            if (prediction != Prediction::Off && rest == 0)
                nextOffset = uint32_t(offset + size);
            break;
        }
        case 1:
            ++counts.type1;
            if (size != 0 && reports.warn)
                reports.warn(lineNumber, "the end-of-file record carries data; it is ignored");
            debug(lineNumber, [&] { return "end of file"; });
            return counts;
        case 2:
        case 4:
            base = type == 2 ? uint32_t(data[0] * 256 + data[1]) * 16
                             : uint32_t(data[0] * 256 + data[1]) << 16;
            segmented = type == 2;
            ++(type == 2 ? counts.type2 : counts.type4);
            debug(lineNumber, [&] {
                return std::string(type == 2 ? "segment" : "linear") + " base address " +
                       HexAddress(base);
            });
            break;
        case 3: // the start address of a real-mode program means nothing in an image
            ++counts.type3;
            if (reports.start)
                reports.start(3, uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 |
                                     uint32_t(data[2]) << 8 | data[3]);
            debug(lineNumber, [&] {
                return "start segment address " + HexAddress(uint32_t(data[0]) << 8 | data[1]) +
                       ":" + HexAddress(uint32_t(data[2]) << 8 | data[3]);
            });
            break;
        case 5:
            ++counts.type5;
            if (reports.start)
                reports.start(5, uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 |
                                     uint32_t(data[2]) << 8 | data[3]);
            debug(lineNumber, [&] {
                return "start address " + HexAddress(uint32_t(data[0]) << 24 |
                                                     uint32_t(data[1]) << 16 |
                                                     uint32_t(data[2]) << 8 | data[3]);
            });
            break;
        default:
            failAt(name, lineNumber, "unknown record type " + std::to_string(type));
        }
    }
    if (!anyRecord)
        throw HexLineError(name + ": no Intel HEX records");
    return counts;
}

std::optional<uint64_t> LowestDataAddress(HexLineReader& lines, Prediction prediction) {
    std::optional<uint64_t> lowest;
    try {
        ForEachDataRecord(
            lines, std::string(), {},
            [&](const DataRecord& record) {
                for (const DataRecord::Piece& piece : record.pieces()) {
                    if (piece.size > 0 && (!lowest || piece.address < *lowest))
                        lowest = piece.address;
                }
                return WalkOn::Next;
            },
            prediction);
    } catch (const HexLineError&) {
        // The placing pass reports the bad line; the image ends before it anyway.
    }
    return lowest;
}

Placement PlaceHexRecords(HexLineReader& lines, const std::string& name, AddressImage& image,
                          const PlacementOptions& options) {
    const auto isNew = [&] { return lines.lineNumber() > options.reportedThrough; };
    WalkReports reports;
    if (options.debug) {
        reports.debug = [&](const std::string& text) {
            if (isNew())
                options.debug(text);
        };
    }
    reports.warn = [&](uint32_t lineNumber, const std::string& text) {
        if (options.warn && lineNumber > options.reportedThrough)
            options.warn(atLine(name, lineNumber, "warning: " + text));
    };

    Placement placement;
    reports.start = [&](uint8_t type, uint32_t address) {
        (type == 5 ? placement.linearStart : placement.segmentStart) = address;
    };
    placement.lowest = UINT64_MAX;
    uint64_t mergedGap = 0;
    const auto onData = [&](const DataRecord& whole) {
        // A run names its first line: what would be said of one of its records is said
        // by the record itself.
        const bool run = whole.records > 1;
        // Runs with gaps make a range each: where they may reach the limit of ranges, the
        // records go one by one, so a merge is named at its own record. A range to keep
        // takes them one by one too.
        if (!whole.gapped.empty() &&
            (options.keep || image.rangeCount() + whole.gapped.size() > image.maxRanges()))
            return WalkOn::Split;
        // Counted once the record is placed, not when a run is handed back. Without a
        // range to keep the record is taken as it is: no copies on the way of every
        // record.
        LeftOut below;
        LeftOut above;
        DataRecord kept;
        if (options.keep) {
            below = placement.below;
            above = placement.above;
            kept = keptPart(whole, *options.keep, below, above);
        }
        const DataRecord& record = options.keep ? kept : whole;
        uint64_t lowest = placement.lowest;
        uint64_t end = placement.end;
        std::optional<RecordBytes> reservedFound; // set on the placement once it is placed
        // A run with gaps that lies where nothing was placed is asked about as the one
        // stretch from its first byte to its last: whatever else that stretch meets
        // splits the run anyway.
        const std::span<const DataRecord::Piece> pieces = record.pieces();
        const DataRecord::Piece hull =
            record.gapped.empty()
                ? DataRecord::Piece{}
                : DataRecord::Piece{
                      pieces.front().address, nullptr,
                      size_t(pieces.back().address + pieces.back().size - pieces.front().address)};
        const bool asHull = hull.size > 0 && !image.overlap(hull.address, hull.size);
        for (const DataRecord::Piece& piece : asHull ? std::span(&hull, 1) : pieces) {
            if (piece.size == 0)
                continue;
            lowest = std::min(lowest, piece.address);
            end = std::max(end, piece.address + piece.size);
            if (options.reserved && !placement.reservedData && !reservedFound) {
                const uint64_t first = std::max(piece.address, options.reserved->begin);
                const uint64_t last = std::min(piece.address + piece.size, options.reserved->end);
                if (first < last && run)
                    return WalkOn::Split;
                if (first < last)
                    reservedFound = RecordBytes{record.lineNumber, first, last - 1};
            }
            if (asHull)
                continue;
            const auto overlap = image.overlap(piece.address, piece.size);
            if (!overlap)
                continue;
            if (run)
                return WalkOn::Split;
            const std::string text = "bytes " + HexAddress(overlap->first) + "-" +
                                     HexAddress(overlap->last) + " were already written";
            if (options.strict)
                failAt(name, record.lineNumber, text);
            reports.warn(record.lineNumber, text);
        }
        const bool tooLarge =
            lowest != UINT64_MAX && end - image.originWith(lowest) > options.maxSize;
        if (tooLarge && run)
            return WalkOn::Split;
        if (tooLarge)
            failAt(name, record.lineNumber,
                   "records from " + HexAddress(lowest) + " to " + HexAddress(end - 1) +
                       " make an image of " + std::to_string(end - image.originWith(lowest)) +
                       " bytes, above the limit of " + std::to_string(options.maxSize) +
                       " (--max-size)");
        const bool placed =
            record.gapped.empty()
                ? std::all_of(pieces.begin(), pieces.end(),
                              [&](const DataRecord::Piece& piece) {
                                  return image.place(piece.address, piece.data, piece.size);
                              })
                : image.placeAscending(pieces);
        if (!placed) {
            placement.belowOrigin = record.lineNumber;
            return WalkOn::Stop;
        }
        placement.lowest = lowest;
        placement.end = end;
        if (options.keep) {
            placement.below = below;
            placement.above = above;
        }
        if (reservedFound)
            placement.reservedData = reservedFound;
        if (image.mergedGap() != mergedGap) {
            mergedGap = image.mergedGap();
            reports.warn(record.lineNumber, "too many separate ranges to track; gaps of up to " +
                                                std::to_string(mergedGap) +
                                                " bytes now count as written");
        }
        return WalkOn::Next;
    };
    placement.counts = ForEachDataRecord(lines, name, reports, onData, options.prediction);
    if (placement.lowest == UINT64_MAX)
        placement.lowest = 0;
    return placement;
}
