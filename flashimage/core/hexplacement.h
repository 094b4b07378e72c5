#pragma once

#include "recordlog.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>

class AddressImage;
class HexLineReader;

// A bad line: "name:line: reason". Input and output errors are plain runtime errors.
class HexLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A data record's bytes at their absolute addresses, as the Intel HEX format defines
// them: one piece, or two when the offset wraps at the end of a 64 KiB segment.
struct DataRecord {
    struct Piece {
        uint64_t address;
        const uint8_t* data;
        size_t size;
    };
    uint32_t lineNumber;
    Piece storage[2];
    int count;

    std::span<const Piece> pieces() const { return {storage, size_t(count)}; }
};

// Walks the records of a HEX text by the Intel HEX rules: the record length must match
// its byte count, type 2 adds segment x 16 (the offset wraps inside the segment), type 4
// gives the upper 16 bits, type 1 ends the walk, and so does onData returning false. A
// bad line throws HexLineError. Returns the counts; went-back counts records below the
// previous data record.
RecordCounts ForEachDataRecord(HexLineReader& lines, const QString& name, LogSink* debugLog,
                               const std::function<bool(const DataRecord&)>& onData);

// The lowest data address up to the first bad line or the end; none without data.
std::optional<uint64_t> LowestDataAddress(HexLineReader& lines);

struct PlacementOptions {
    LogSink* debugLog = nullptr; // the window's per-record lines go here when set
    bool strict = false;         // overlapping bytes are an error, not a warning
    std::function<void(const QString&)> warn;
    // Lines up to this one were reported by an earlier pass: no debug lines or warnings.
    uint32_t reportedThrough = 0;
};

struct Placement {
    RecordCounts counts;
    // When the image takes its origin from the first data, the line of a record that
    // lies lower, where the walk stopped; else 0.
    uint32_t belowOrigin = 0;
};

// Places every data record at its own address; bytes placed before a bad line stay.
// Under `strict` an overlapping record is refused before any of its bytes is written.
Placement PlaceHexRecords(HexLineReader& lines, const QString& name, AddressImage& image,
                          const PlacementOptions& options);
