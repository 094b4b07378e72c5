#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Results of DecodeHexRecord that are not a record type. Read as signed 8-bit values
// they are -1, -2 and -3.
constexpr uint8_t hrNoStartCode = 255;
constexpr uint8_t hrBadChecksum = 254;
constexpr uint8_t hrBadContent = 253;

// The largest byte count a record can state: the size of a record buffer.
constexpr int kMaxRecordBytes = 255;

// Decodes one Intel HEX line (without its terminator) read by fixed positions. Returns
// the record type (0..252) or one of the errors above. `data` must hold kMaxRecordBytes.
// On an error the outputs may hold partial values.
uint8_t DecodeHexRecord(std::string_view line, int32_t& byteCount, int32_t& address, uint8_t* data);

// The rest of a long line from the start of a pair on, folded as it streams by into
// what DecodeHexRecord's checksum pass makes of it. Cut after the fields of the longest
// record (521 characters) and followed by text(), the line decodes as the whole one.
class HexLineTail {
public:
    void add(std::string_view chars);
    // Nothing when nothing was added; a non-digit when one was; else the two digits of
    // the sum of the pairs (a final single digit counts as one digit).
    std::string text() const;

private:
    unsigned sum_ = 0;
    int pendingDigit_ = -1;
    bool bad_ = false;
    bool empty_ = true;
};

// Records of each kind processed in a run, and data records that went below the
// previous one.
struct RecordCounts {
    uint32_t type0 = 0;
    uint32_t type1 = 0;
    uint32_t type2 = 0;
    uint32_t type3 = 0; // only hex2bin reads them; the window skips them as unknown lines
    uint32_t type4 = 0;
    uint32_t type5 = 0;
    uint32_t wentBack = 0;

    uint32_t interpreted() const { return type0 + type1 + type2 + type3 + type4 + type5; }
};

// Fill between an image's data (or below it) wider than this is worth a word in both
// converters: an image begun at 0 under data at 0x08000000, or a stray section such as
// option bytes far above the rest.
constexpr uint64_t kWideFill = uint64_t(16) << 20;
