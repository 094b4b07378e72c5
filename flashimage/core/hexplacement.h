#pragma once

#include "recordlog.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class AddressImage;
class HexLineReader;

// A data record with its absolute address, as the Intel HEX format defines it.
struct DataRecord {
    uint32_t lineNumber;
    uint64_t address;
    uint32_t base;
    int32_t offset; // the record's 16-bit address field
    const uint8_t* data;
    int32_t size;
};

// Walks the records of a HEX text by the Intel HEX rules: the record length must match
// its byte count, type 2 adds segment x 16 (the offset wraps inside the segment), type 4
// gives the upper 16 bits, type 1 ends the walk. A bad line throws "name:line: reason".
// Returns the counts; went-back counts records below the previous data record.
RecordCounts ForEachDataRecord(HexLineReader& lines, const QString& name, LogSink* debugLog,
                               const std::function<void(const DataRecord&)>& onData);

// The lowest data address up to the first bad line or the end; none without data.
std::optional<uint64_t> LowestDataAddress(HexLineReader& lines);

struct PlacementOptions {
    LogSink* debugLog = nullptr; // the window's per-record lines go here when set
    bool strict = false;         // overlapping bytes are an error, not a warning
    std::function<void(const QString&)> warn;
};

// Places every data record at its own address; bytes placed before a bad line stay.
RecordCounts PlaceHexRecords(HexLineReader& lines, const QString& name, AddressImage& image,
                             const PlacementOptions& options);
