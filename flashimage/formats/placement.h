#pragma once

#include "memoryimage.h"

#include "flashimage/engine/hexplacement.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct CrcPreset;

// How an image is placed in its output: the bytes a range keeps, the addresses a binary
// covers, the CRC stamped into it. Errors throw "NAME: reason" and warnings go to `warn`
// as "NAME: warning: ...", NAME being the input messages name.
struct PlacementRules {
    std::optional<AddressRange> range; // keep these bytes; the output begins at its start
    bool fromLowest = false;           // else the output begins at 0
    std::optional<uint64_t> padTo;     // the output reaches up to here, filled
    const CrcPreset* crc = nullptr;    // stamped at crcAddress
    uint64_t crcAddress = 0;
    std::optional<AddressRange> crcRange; // what the CRC covers; else the output up to it
    bool crcBigEndian = false;
    bool crcReplace = false;         // the CRC may replace data bytes, with a warning
    bool strict = false;             // bytes left out by the range are an error
    uint8_t fill = 0;                // bytes no input gave, under a CRC too
    std::optional<uint64_t> maxSize; // the most bytes the output may cover
};

using Warn = std::function<void(const std::string&)>;

// Bytes a range left out: one warning naming how many lie below and above it and their
// addresses, or an error under `strict`.
void ReportLeftOut(const AddressRange& range, const LeftOut& below, const LeftOut& above,
                   bool strict, const std::string& name, const Warn& warn);

// Keeps the bytes inside rules.range, reporting those left out. No bytes inside is an
// error.
void KeepRange(MemoryImage& image, const PlacementRules& rules, const std::string& name,
               const Warn& warn);

// The addresses an output that begins at `begin` covers: up to the data's end (`dataEnd`),
// the CRC's or the padding's, within the size limit.
AddressRange SpanFrom(uint64_t begin, uint64_t dataEnd, const PlacementRules& rules,
                      const std::string& name);
// The same for the image: from the range's start, the lowest address or 0 on.
AddressRange OutputSpan(const MemoryImage& image, const PlacementRules& rules,
                        const std::string& name);

// A CRC covers no bytes below the image: no input gave them, and none is the fill.
void EnsureCrcInImage(const AddressRange& range, uint64_t begin, const std::string& name);

// Stamps rules.crc of its range (by default the span up to the CRC) into the image.
void StampRuleCrc(MemoryImage& image, const PlacementRules& rules, const AddressRange& span,
                  const std::string& name, const Warn& warn);

// A warning for more than kWideFill bytes of fill below the data (from `origin`), and one
// for fill between its ranges that adds up to more, naming the widest gaps: a stray
// section makes a huge binary.
void WarnWideFill(const std::vector<MemoryImage::Range>& ranges, uint64_t origin,
                  const std::string& name, const Warn& warn);

// The image from begin up to end as one range, gaps holding the fill: a padded or stamped
// image is whole in every format.
MemoryImage Flattened(const MemoryImage& image, uint64_t begin, uint64_t end, uint8_t fill);

// A line "NAME VALUE" for each CRC preset whose value is `value`, and "NAME VALUE
// reversed" for each whose value has its bytes the other way round; `crcOf` computes a
// preset's value (nothing: it does not apply).
using CrcOf = std::function<std::optional<uint32_t>(const CrcPreset&)>;
std::string FindCrcs(uint32_t value, const CrcOf& crcOf);
// The same over `range` of the image, bytes no input gave counting as `fill`.
std::string FindCrcs(const MemoryImage& image, uint32_t value, const AddressRange& range,
                     uint8_t fill);

// Prints what FindCrcs found over `range` to standard output and is true; when it found
// nothing, says so to `report` and is false.
bool ReportFoundCrcs(const std::string& found, uint32_t value, const AddressRange& range,
                     const std::string& name, const Warn& report);

// "START:END" as the options take a range.
std::string RangeText(const AddressRange& range);

// "0x" and as many hex digits as the CRC's width.
std::string CrcValueText(uint32_t value, int width);
// The value's `width` bits with their bytes the other way round.
uint32_t ByteSwapped(uint32_t value, int width);
