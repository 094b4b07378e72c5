#include "hexstream.h"

#include "common/base/bytefiles.h"
#include "flashimage/engine/addressimage.h"
#include "flashimage/engine/crc.h"
#include "flashimage/engine/hexlinereader.h"

#include <cstdio>
#include <span>
#include <vector>

namespace {

void summary(const std::string& input, const std::string& output, const Placement& placed,
             uint64_t origin, uint64_t end, const Warn& report) {
    const RecordCounts& c = placed.counts;
    report(input + ": " + std::to_string(c.interpreted()) + " records: " + std::to_string(c.type0) +
           " data, " + std::to_string(c.type1) + " end of file, " + std::to_string(c.type2) +
           " segment base, " + std::to_string(c.type3) + " start segment address, " +
           std::to_string(c.type4) + " linear base, " + std::to_string(c.type5) +
           " start address; the address went back " + std::to_string(c.wentBack) +
           (c.wentBack == 1 ? " time" : " times"));
    const uint64_t size = end - origin;
    report(output + ": " + std::to_string(size) + " bytes" +
           (size ? " from " + HexAddress(origin) + " to " + HexAddress(end - 1) : ""));
}

// --info only looks at where the bytes go.
class NoImage : public ByteTarget {
public:
    void writeAt(uint64_t, const char*, size_t) override {}
    void resize(uint64_t) override {}
};

// A file cut short at a line end still parses: only the missing end record shows it.
void reportNoEnd(const HexStreamJob& job, const std::string& name, uint32_t lastLine,
                 const Warn& report) {
    const std::string text = name + ":" + std::to_string(lastLine) + ": ";
    const char* what = "the file ends without an end-of-file record; it may be cut short";
    if (job.rules.strict)
        throw HexLineError(text + what);
    report(text + "warning: " + what);
}

// One line for each wide gap of fill, below the data or between its ranges; an image
// whose --range was chosen holds what it was asked to.
void reportWideFill(const std::string& name, const AddressImage& image, uint64_t origin,
                    const Warn& report) {
    std::vector<MemoryImage::Range> ranges;
    for (const AddressImage::Range& range : image.ranges())
        ranges.push_back({range.first, range.last + 1});
    WarnWideFill(ranges, origin, name, report);
}

void printInfo(const AddressImage& image, const Placement& placed) {
    std::string text;
    char line[64];
    for (const AddressImage::Range& range : image.ranges()) {
        std::snprintf(line, sizeof line, "0x%08llX-0x%08llX %llu\n",
                      static_cast<unsigned long long>(range.first),
                      static_cast<unsigned long long>(range.last),
                      static_cast<unsigned long long>(range.last - range.first + 1));
        text += line;
    }
    if (placed.linearStart) {
        std::snprintf(line, sizeof line, "entry 0x%08X\n", *placed.linearStart);
        text += line;
    }
    if (placed.segmentStart) {
        std::snprintf(line, sizeof line, "entry %04X:%04X\n", *placed.segmentStart >> 16,
                      *placed.segmentStart & 0xFFFF);
        text += line;
    }
    WriteStandardOutput(text);
}

bool findCrc(const HexStreamJob& job, const std::string& name, const MemoryTarget& image,
             uint64_t origin, const AddressRange& range, const Warn& report) {
    EnsureCrcInImage(range, origin, name);
    return ReportFoundCrcs(FindCrcs(*job.crcFind,
                                    [&](const CrcPreset& preset) {
                                        return ImageCrc(preset, image.bytes, origin, range.begin,
                                                        range.end, job.rules.fill);
                                    }),
                           *job.crcFind, range, name, report);
}

// A CRC stamped over data would hide a typo in its address (it lands on a vector, say),
// so only a placeholder the user names as such is replaced.
void checkCrcPlace(const PlacementRules& rules, const std::string& name,
                   const std::optional<RecordBytes>& data, const Warn& report) {
    if (!data)
        return;
    const std::string text = name + ":" + std::to_string(data->lineNumber) + ": ";
    const std::string what = "the CRC at " + HexAddress(rules.crcAddress) +
                             (rules.crcReplace ? " replaces" : " would replace") + " data bytes " +
                             HexAddress(data->first) + "-" + HexAddress(data->last) +
                             " of this record";
    if (!rules.crcReplace)
        Fail(text + what + " (--crc-replace allows it)");
    report(text + "warning: " + what);
}

// Writes the CRC into the image at its address. The image is read back from the output,
// where it lies whole, in the page cache: no second copy of it is held.
void stampCrc(const PlacementRules& rules, const std::string& name, OutputFile& image,
              uint64_t origin, const std::optional<RecordBytes>& replaced, const Warn& report) {
    const CrcPreset& preset = *rules.crc;
    const AddressRange range = rules.crcRange.value_or(AddressRange{origin, rules.crcAddress});
    EnsureCrcInImage(range, origin, name);
    if (range.begin >= range.end)
        Fail(name + ": no bytes before the CRC at " + HexAddress(rules.crcAddress) +
             " to check; give --crc-range");
    const ImageReader reader = [&image](uint64_t offset, size_t size, uint8_t* buffer) {
        return std::span<const uint8_t>(
            buffer, image.readAt(offset, reinterpret_cast<char*>(buffer), size));
    };
    const std::optional<uint32_t> value =
        ImageCrc(preset, reader, origin, range.begin, range.end, rules.fill);
    if (!value)
        Fail(name + ": " + preset.name + " takes whole 32-bit words, and " + RangeText(range) +
             " holds " + std::to_string(range.end - range.begin) + " bytes");
    checkCrcPlace(rules, name, replaced, report);
    const int size = preset.width / 8;
    char stamp[4];
    for (int i = 0; i < size; ++i) {
        const int shift = 8 * (rules.crcBigEndian ? size - 1 - i : i);
        stamp[i] = char(*value >> shift);
    }
    image.writeAt(rules.crcAddress - origin, stamp, size_t(size));
}

} // namespace

bool ConvertHexStream(InputFile& input, const HexStreamJob& job, const Warn& report) {
    std::optional<HexLineReader> lines(input);
    lines->readFirstBlock(); // a file that cannot be read leaves no image
    // --info and --crc-find print to standard output.
    const bool writesImage = !job.info && !job.crcFind;
    EnsureNotOwnInput(job.input, writesImage ? job.output : "-");
    std::optional<OutputFile> output;
    if (writesImage)
        output.emplace(job.output);
    NoImage noImage;
    MemoryTarget memory;
    ByteTarget* target = &memory;
    if (job.info)
        target = &noImage;
    else if (!job.crcFind)
        target = &*output;

    PlacementOptions placement;
    const PlacementRules& rules = job.rules;
    if (job.debug)
        placement.debug = report;
    placement.strict = rules.strict;
    placement.maxSize = job.info ? UINT64_MAX : rules.maxSize.value_or(UINT64_MAX);
    placement.warn = report;
    placement.prediction = Prediction::Best;
    placement.keep = rules.range;
    if (rules.crc)
        placement.reserved =
            AddressRange{rules.crcAddress, rules.crcAddress + uint64_t(rules.crc->width / 8)};

    // From the lowest address: in most files that is the first record's, so the image
    // begins there at once. A record that lies lower is rare: then the lowest is looked
    // up and the image built again, quiet for the lines already reported.
    std::optional<uint64_t> origin;
    if (!rules.fromLowest)
        origin = rules.range ? rules.range->begin : 0;
    const std::string& name = input.name();
    for (;;) {
        // --info lists every range, however many.
        AddressImage image(*target, origin, rules.fill,
                           job.info ? SIZE_MAX : AddressImage::kMaxRanges);
        const Placement placed = PlaceHexRecords(*lines, name, image, placement);
        if (placed.belowOrigin != 0) {
            placement.reportedThrough = placed.belowOrigin;
            input.rewind();
            origin = LowestDataAddress(lines.emplace(input), Prediction::Best);
            input.rewind();
            lines.emplace(input);
            target->resize(0);
            continue;
        }
        // Like the peers: a file of records without a single data byte is no image.
        if (placed.counts.type0 == 0)
            throw HexLineError(name + ": no data records");
        if (placed.counts.type1 == 0)
            reportNoEnd(job, name, lines->lineNumber(), report);
        if (rules.range) {
            ReportLeftOut(*rules.range, placed.below, placed.above, rules.strict, name, report);
            if (placed.end == 0)
                throw HexLineError(name + ": no data inside --range " + RangeText(*rules.range));
        }
        if (job.info) {
            printInfo(image, placed);
            return true;
        }

        const AddressRange span = SpanFrom(origin.value_or(placed.lowest), placed.end, rules, name);
        const uint64_t begin = span.begin;
        const uint64_t end = span.end;
        image.extendTo(end);
        image.finish();
        if (job.crcFind)
            return findCrc(job, name, memory, begin,
                           rules.crcRange.value_or(AddressRange{begin, end}), report);
        if (rules.crc)
            stampCrc(rules, name, *output, begin, placed.reservedData, report);
        if (!rules.range)
            reportWideFill(name, image, begin, report);
        output->commit();
        if (job.verbose)
            summary(name, output->name(), placed, begin, end, report);
        return true;
    }
}
