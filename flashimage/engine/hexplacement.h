#pragma once

#include "addressimage.h"
#include "hexrecord.h"
#include "hexrun.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

class HexLineReader;

// A bad line: "name:line: reason". Input and output errors are plain runtime errors.
class HexLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A data record's bytes at their absolute addresses, as the Intel HEX format defines
// them: one piece, or two when the offset wraps at the end of a 64 KiB segment or the
// address at 4 GiB (`wrapped`).
struct DataRecord {
    using Piece = AddressImage::Piece;
    uint32_t lineNumber;
    Piece storage[2];
    int count;
    bool wrapped; // past 4 GiB
    // More than 1: the records of a run from lineNumber on, in one piece, or in
    // `gapped`, a piece for each part between gaps, in address order.
    uint32_t records;
    std::span<const Piece> gapped = {};

    std::span<const Piece> pieces() const {
        return gapped.empty() ? std::span<const Piece>(storage, size_t(count)) : gapped;
    }
};

// What a walk does after a data record. Split hands a run's records over again one
// by one (for the messages a single record may earn).
enum class WalkOn { Next, Stop, Split };

// What a walk reports besides the data; any may be empty.
struct WalkReports {
    std::function<void(const std::string&)> debug;               // a line per record
    std::function<void(uint32_t line, const std::string&)> warn; // a doubtful record
    // A start address record: type 5 with the linear address, type 3 with CS << 16 | IP.
    std::function<void(uint8_t type, uint32_t address)> start;
};

// Walks the records of a HEX text by the Intel HEX rules: the record length must match
// its byte count, type 2 adds segment x 16 (the offset wraps inside the segment), type 4
// gives the upper 16 bits (the address wraps at 4 GiB), type 1 ends the walk, and so
// does onData returning Stop. Blank lines are skipped. A bad line throws HexLineError,
// and so does an input without any record. Returns the counts; went-back counts
// records below the previous data record. With a prediction (and no debug lines) the
// data records that continue the one before come as runs of records.
RecordCounts ForEachDataRecord(HexLineReader& lines, const std::string& name,
                               const WalkReports& reports,
                               const std::function<WalkOn(const DataRecord&)>& onData,
                               Prediction prediction = Prediction::Off);

// The lowest data address up to the first bad line or the end; none without data.
std::optional<uint64_t> LowestDataAddress(HexLineReader& lines,
                                          Prediction prediction = Prediction::Off);

// Addresses from `begin` up to but not including `end`.
struct AddressRange {
    uint64_t begin;
    uint64_t end;
};

// Data bytes left out of an image on one side of its range.
struct LeftOut {
    uint64_t count = 0;
    uint64_t lowest = UINT64_MAX;
    uint64_t highest = 0;

    void add(uint64_t address, uint64_t size);
};

struct PlacementOptions {
    std::function<void(const std::string&)> debug; // a line per record when set
    bool strict = false;                           // overlapping bytes are an error
    // An image longer than this is refused before it is written.
    uint64_t maxSize = UINT64_MAX;
    std::function<void(const std::string&)> warn;
    // Lines up to this one were reported by an earlier pass: no debug lines or warnings.
    uint32_t reportedThrough = 0;
    // Bytes, warnings and errors are the same with every prediction.
    Prediction prediction = Prediction::Off;
    // Bytes outside this range are left out, counted in the placement.
    std::optional<AddressRange> keep;
    // Bytes a later step writes (a CRC): the first record that gives one of them is
    // named in the placement.
    std::optional<AddressRange> reserved;
};

// A record's bytes in a range: its line and the first and last address.
struct RecordBytes {
    uint32_t lineNumber;
    uint64_t first;
    uint64_t last;
};

struct Placement {
    RecordCounts counts;
    // When the image takes its origin from the first data, the line of a record that
    // lies lower, where the walk stopped; else 0.
    uint32_t belowOrigin = 0;
    // The placed data's lowest address and the address after its highest byte; 0 and
    // 0 without data.
    uint64_t lowest = 0;
    uint64_t end = 0;
    // Bytes left out below and above the range to keep.
    LeftOut below;
    LeftOut above;
    // The start address records, the last of each type.
    std::optional<uint32_t> linearStart;  // type 5
    std::optional<uint32_t> segmentStart; // type 3: CS << 16 | IP
    // The first placed record with bytes in the reserved range.
    std::optional<RecordBytes> reservedData;
};

// Places every data record at its own address; bytes placed before a bad line stay.
// Under `strict` an overlapping record is refused before any of its bytes is written.
Placement PlaceHexRecords(HexLineReader& lines, const std::string& name, AddressImage& image,
                          const PlacementOptions& options);

// "0x" and upper-case hex digits, as every address is written.
std::string HexAddress(uint64_t value);
