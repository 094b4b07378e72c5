/*
 * Turns an image and its placement options into the addresses an output covers, and fails or warns
 * when data would be dropped, replaced or surrounded by much fill. KeepRange() crops the image;
 * OutputSpan() chooses where the output begins and SpanFrom() where it ends; StampRuleCrc() takes
 * that span to find the bytes a CRC covers. FindCrcs() goes the other way and looks for the
 * presets that give a known value. The checks rely on Fail() throwing, as the code after them uses
 * what they tested.
 */
#include "placement.h"

#include "imagesteps.h"

#include "common/base/bytefiles.h"
#include "flashimage/engine/crc.h"
#include "flashimage/engine/filltally.h"
#include "flashimage/engine/hexrecord.h"

#include <algorithm>
#include <cstdio>

std::string RangeText(const AddressRange& range) {
    return HexAddress(range.begin) + ":" + HexAddress(range.end);
}

std::string CrcValueText(uint32_t value, int width) {
    char text[16];
    // One digit per four bits, with leading zeros: 0xABC at width 16 gives "0x0ABC". The buffer
    // has room for the 8 digits of a 32-bit value.
    std::snprintf(text, sizeof text, "0x%0*X", width / 4, value);
    return text;
}

uint32_t ByteSwapped(uint32_t value, int width) {
    // Moves the lowest byte across in each round: 0x1234 at width 16 becomes 0x34, then 0x3412. A
    // single byte comes back unchanged.
    uint32_t swapped = 0;
    for (int i = 0; i < width / 8; ++i, value >>= 8)
        swapped = swapped << 8 | (value & 0xFF);
    return swapped;
}

void ReportLeftOut(const AddressRange& range, const LeftOut& below, const LeftOut& above,
                   bool strict, const std::string& name, const Warn& warn) {
    const uint64_t count = below.count + above.count;
    if (count == 0)
        return;
    std::string text =
        std::to_string(count) + " bytes outside --range " + RangeText(range) + " left out:";
    // Turns into a comma only once a side has been written, so one side alone reads without a
    // stray separator.
    const char* separator = " ";
    for (const auto& [side, left] : {std::pair{"below", below}, {"above", above}}) {
        if (left.count == 0)
            continue;
        text += separator + std::to_string(left.count) + " " + side + " (" +
                HexAddress(left.lowest) + "-" + HexAddress(left.highest) + ")";
        separator = ", ";
    }
    // Strict ends here before any warning; otherwise the message is dropped quietly when no warn
    // function is set.
    if (strict)
        Fail(name + ": " + text);
    if (warn)
        warn(name + ": warning: " + text);
}

void KeepRange(MemoryImage& image, const PlacementRules& rules, const std::string& name,
               const Warn& warn) {
    if (!rules.range)
        return;
    const Cropped cropped = CropImage(image, rules.range->begin, rules.range->end);
    ReportLeftOut(*rules.range, cropped.below, cropped.above, rules.strict, name, warn);
    // Tested after the report, so the user first learns where the bytes lie that missed the range.
    if (image.empty())
        Fail(name + ": no data inside --range " + RangeText(*rules.range));
}

AddressRange SpanFrom(uint64_t begin, uint64_t dataEnd, const PlacementRules& rules,
                      const std::string& name) {
    // An empty image has its end at 0, which may lie below begin; taking the larger keeps the
    // unsigned end - begin from wrapping.
    uint64_t end = std::max(dataEnd, begin);
    if (rules.crc) {
        if (rules.crcAddress < begin)
            Fail(name + ": the CRC at " + HexAddress(rules.crcAddress) +
                 " lies below the image, which begins at " + HexAddress(begin));
        // The CRC field belongs to the output even beyond the data: with data up to 0x1000 and a
        // 32-bit CRC at 0x1FFC, the span ends at 0x2000.
        end = std::max(end, rules.crcAddress + uint64_t(rules.crc->width / 8));
    }
    if (rules.padTo) {
        // Compared after the CRC has extended the end, so padding can cut off neither data nor
        // CRC.
        if (end > *rules.padTo)
            Fail(name + ": the image already reaches up to " + HexAddress(end) +
                 ", past --pad-to " + HexAddress(*rules.padTo));
        end = *rules.padTo;
    }
    if (rules.maxSize && end - begin > *rules.maxSize)
        Fail(name + ": the image from " + HexAddress(begin) + " to " + HexAddress(end - 1) +
             " would be " + std::to_string(end - begin) + " bytes, above the limit of " +
             std::to_string(*rules.maxSize) + " (--max-size)");
    return {begin, end};
}

AddressRange OutputSpan(const MemoryImage& image, const PlacementRules& rules,
                        const std::string& name) {
    // A range takes precedence over fromLowest. With neither, data at 0x08000000 gives a span that
    // begins at 0 and includes the 128 MiB below it.
    const uint64_t begin = rules.range ? rules.range->begin : rules.fromLowest ? image.lowest() : 0;
    return SpanFrom(begin, image.end(), rules, name);
}

void EnsureCrcInImage(const AddressRange& range, uint64_t begin, const std::string& name) {
    // Only the start is tested: a CRC range may run on past the data.
    if (range.begin < begin)
        Fail(name + ": the CRC range " + RangeText(range) + " begins below the image at " +
             HexAddress(begin));
}

void StampRuleCrc(MemoryImage& image, const PlacementRules& rules, const AddressRange& span,
                  const std::string& name, const Warn& warn) {
    const CrcPreset& preset = *rules.crc;
    // The default stops just before the CRC, so the CRC does not cover itself: a span from 0x8000
    // with the CRC at 0x8FFC checks 4092 bytes.
    const AddressRange range = rules.crcRange.value_or(AddressRange{span.begin, rules.crcAddress});
    EnsureCrcInImage(range, span.begin, name);
    // With the default range this happens when the CRC sits at the very start of the span.
    if (range.begin >= range.end)
        Fail(name + ": no bytes before the CRC at " + HexAddress(rules.crcAddress) +
             " to check; give --crc-range");
    // Computed before the stamp. When --crc-range takes in the CRC's own address, the bytes there
    // count as they were before it.
    const std::optional<uint32_t> value =
        CrcOver(image, preset, range.begin, range.end, rules.fill);
    if (!value)
        Fail(name + ": " + preset.name + " takes whole 32-bit words, and " + RangeText(range) +
             " holds " + std::to_string(range.end - range.begin) + " bytes");
    // A CRC stamped over data would hide a typo in its address (it lands on a vector,
    // say), so only a placeholder the user names as such is replaced.
    const uint64_t size = uint64_t(preset.width / 8);
    // The slice holds just the placed bytes under the CRC field: for 4 bytes at 0x1FFC and data up
    // to 0x1FFE, the message names 0x1FFC-0x1FFD.
    const MemoryImage under = image.slice(rules.crcAddress, rules.crcAddress + size);
    if (!under.empty()) {
        const std::string what = "the CRC at " + HexAddress(rules.crcAddress) +
                                 (rules.crcReplace ? " replaces" : " would replace") +
                                 " data bytes " + HexAddress(under.lowest()) + "-" +
                                 HexAddress(under.end() - 1);
        if (!rules.crcReplace)
            Fail(name + ": " + what + " (--crc-replace allows it)");
        if (warn)
            warn(name + ": warning: " + what);
    }
    StampCrc(image, preset, rules.crcAddress, *value, rules.crcBigEndian);
}

namespace {

std::string mibText(uint64_t bytes) {
    return std::to_string(MiBRoundedUp(bytes)) + " MiB";
}

std::string gapText(const FillGap& gap) {
    return "from " + HexAddress(gap.first) + " to " + HexAddress(gap.last);
}

// The fill between the data, once it adds up to more than kWideFill: its widest gaps
// by name, the rest counted.
std::string betweenText(const FillTally& between) {
    const std::vector<FillGap>& named = between.named();
    const uint64_t unnamed = between.unnamed();
    const char* gaps = unnamed == 1 ? " gap" : " gaps";
    if (named.size() == 1 && unnamed == 0)
        return "the image holds " + mibText(named[0].size()) + " of fill " + gapText(named[0]) +
               " between its data";
    std::string text = "the image holds " + mibText(between.total()) + " of fill ";
    if (named.empty())
        return text + "in " + std::to_string(unnamed) + gaps + " between its data";
    text += "between its data:";
    // The "more" tail counts as one part, which decides between comma and "and". Two named gaps
    // alone read "A and B"; with three unnamed ones they read "A, B and 3 more gaps".
    const size_t parts = named.size() + (unnamed != 0);
    for (size_t i = 0; i < named.size(); ++i)
        text += (i == 0          ? " "
                 : i + 1 < parts ? ", "
                                 : " and ") +
                mibText(named[i].size()) + " " + gapText(named[i]);
    if (unnamed != 0)
        text += " and " + std::to_string(unnamed) + " more" + gaps;
    return text;
}

} // namespace

void WarnWideFill(const std::vector<MemoryImage::Range>& ranges, uint64_t origin,
                  const std::string& name, const Warn& warn) {
    FillTally between;
    // Still equal to origin only before the first range, which tells the fill below the data from
    // the gaps between. The ranges must come in ascending order. With origin 0 and ranges
    // 0x1000-0x2000 and 0x5000-0x6000 (ends exclusive), 0-0xFFF is judged alone and 0x2000-0x4FFF
    // goes to the tally.
    uint64_t gapBegin = origin;
    for (const MemoryImage::Range& range : ranges) {
        if (range.begin > gapBegin) {
            const FillGap gap{gapBegin, range.begin - 1};
            if (gapBegin != origin)
                between.add(gap);
            else if (gap.size() > kWideFill)
                warn(name + ": warning: the image begins with " + mibText(gap.size()) +
                     " of fill below the lowest address " + HexAddress(range.begin) +
                     " (--from-lowest leaves it out)");
        }
        gapBegin = range.end;
    }
    // Judged on the sum, so many gaps that are each below the limit can still bring the warning.
    if (between.total() > kWideFill)
        warn(name + ": warning: " + betweenText(between) + " (--range keeps one part)");
}

MemoryImage Flattened(const MemoryImage& image, uint64_t begin, uint64_t end, uint8_t fill) {
    MemoryImage whole;
    const std::vector<uint8_t> bytes = image.flat(begin, end, fill);
    // With begin equal to end nothing is placed and the result is an empty image.
    whole.place(begin, bytes.data(), bytes.size());
    return whole;
}

std::string FindCrcs(uint32_t value, const CrcOf& crcOf) {
    std::string text;
    for (const CrcPreset& preset : CrcPresets()) {
        const std::optional<uint32_t> crc = crcOf(preset);
        if (!crc)
            continue;
        // The line shows the preset's own value, not the one searched: looking for 0x3412 can
        // print 0x1234 with "reversed". A value that is the same both ways, such as 0x5A5A, is
        // listed once, as a plain match.
        if (*crc == value)
            text += std::string(preset.name) + " " + CrcValueText(*crc, preset.width) + "\n";
        else if (ByteSwapped(*crc, preset.width) == value)
            text +=
                std::string(preset.name) + " " + CrcValueText(*crc, preset.width) + " reversed\n";
    }
    return text;
}

std::string FindCrcs(const MemoryImage& image, uint32_t value, const AddressRange& range,
                     uint8_t fill) {
    return FindCrcs(value, [&](const CrcPreset& preset) {
        return CrcOver(image, preset, range.begin, range.end, fill);
    });
}

bool ReportFoundCrcs(const std::string& found, uint32_t value, const AddressRange& range,
                     const std::string& name, const Warn& report) {
    if (found.empty()) {
        report(name + ": no CRC gives " + HexAddress(value) + " over " + RangeText(range) +
               " in either byte order");
        return false;
    }
    WriteStandardOutput(found);
    return true;
}
