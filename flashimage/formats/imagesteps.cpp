/*
 * Works on loaded images between reading and writing: merging inputs, cropping to a range, and
 * computing and storing a CRC. MergeImages compares each input with the image built so far,
 * applies the overlap rule, and only then places the bytes. It records each input's ranges
 * alongside, so that messages can name the files involved. Ranges are half-open throughout: the
 * end address is not part of them.
 */
#include "imagesteps.h"

#include "common/base/bytefiles.h"
#include "flashimage/engine/crc.h"
#include "flashimage/engine/hexplacement.h"

#include <algorithm>

namespace {

// True when any byte of [begin, end) is covered, not only when all are. The ranges must be sorted
// and disjoint for the binary search, which finds the first one ending after begin. With [0, 10)
// and [20, 30), asking for [10, 20) finds the second, whose begin 20 is not below 20, so the
// answer is false.
bool holds(const std::vector<MemoryImage::Range>& ranges, uint64_t begin, uint64_t end) {
    auto it = std::upper_bound(ranges.begin(), ranges.end(), begin,
                               [](uint64_t at, const MemoryImage::Range& r) { return at < r.end; });
    return it != ranges.end() && it->begin < end;
}

std::string clashText(const std::string& later, uint64_t count, const std::string& what,
                      const std::string& earlier, uint64_t first, const char* hint) {
    return later + ": " + std::to_string(count) + (count == 1 ? " byte " : " bytes ") + what + " " +
           earlier + ", the first at " + HexAddress(first) + hint;
}

// "a", "a and b", "a, b and c".
std::string joinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

} // namespace

std::vector<std::string> MergedImage::sourcesOf(uint64_t begin, uint64_t end) const {
    std::vector<std::string> names;
    for (const Source& source : sources)
        if (holds(source.ranges, begin, end))
            names.push_back(source.name);
    return names;
}

std::string MergedImage::sourceAt(uint64_t address) const {
    for (const Source& source : sources)
        if (holds(source.ranges, address, address + 1))
            return source.name;
    return {};
}

MergedImage MergeImages(std::vector<NamedImage> inputs, OverlapRule rule,
                        const std::function<void(const std::string&)>& warn) {
    MergedImage merged;
    // One input is its own image: no copy.
    if (inputs.size() == 1) {
        // The ranges are read before the next line moves the image away.
        merged.sources.push_back({inputs[0].name, inputs[0].loaded.image.ranges()});
        merged.image = std::move(inputs[0].loaded.image);
        merged.entry = inputs[0].loaded.entry;
        return merged;
    }
    std::string entryFrom;
    for (const NamedImage& input : inputs) {
        MemoryImage::Clash total;
        for (const auto& [address, bytes] : input.loaded.image.chunks()) {
            // The merged image still holds only earlier inputs here, so an input is never compared
            // with its own bytes.
            const MemoryImage::Clash c = merged.image.clash(address, bytes.data(), bytes.size());
            // A zero count marks total.first as not yet set; without that test its initial value
            // could pass for the lowest address.
            if (c.count && (total.count == 0 || c.first < total.first))
                total.first = c.first;
            if (c.differing && (total.differing == 0 || c.firstDiffering < total.firstDiffering))
                total.firstDiffering = c.firstDiffering;
            total.count += c.count;
            total.differing += c.differing;
        }
        if (total.count && rule == OverlapRule::Refuse) {
            // The count covers every earlier input hit, so all of them are named.
            const std::vector<MemoryImage::Range> ranges = input.loaded.image.ranges();
            std::vector<std::string> hit;
            for (const MergedImage::Source& source : merged.sources)
                for (const MemoryImage::Range& range : ranges)
                    if (holds(source.ranges, range.begin, range.end)) {
                        // One overlapping range is enough; stopping here keeps a source from being
                        // named twice.
                        hit.push_back(source.name);
                        break;
                    }
            Fail(clashText(input.name, total.count, "clash with", joinedNames(hit), total.first,
                           " (--overlap identical or last allows it)"));
        }
        if (total.differing && rule == OverlapRule::Identical)
            Fail(clashText(input.name, total.differing, "differ from",
                           merged.sourceAt(total.firstDiffering), total.firstDiffering,
                           " (--overlap last lets the later input win)"));
        if (total.count && rule == OverlapRule::Last && warn)
            warn(clashText(input.name + ": warning", total.count, "replace those of",
                           merged.sourceAt(total.first), total.first, ""));
        // Placed only after the rule has let the input through. Later bytes replace earlier ones,
        // which is what makes the last input win.
        for (const auto& [address, bytes] : input.loaded.image.chunks())
            merged.image.place(address, bytes.data(), bytes.size());
        merged.sources.push_back({input.name, input.loaded.image.ranges()});
        if (!input.loaded.entry)
            continue;
        if (!merged.entry) {
            // Only the first entry found is stored, with its file's name for the warning about a
            // later, different one.
            merged.entry = input.loaded.entry;
            entryFrom = input.name;
        } else if (*merged.entry != *input.loaded.entry && warn) {
            warn(input.name + ": warning: its entry " + HexAddress(*input.loaded.entry) +
                 " differs from " + entryFrom + "'s " + HexAddress(*merged.entry) +
                 ", which is kept");
        }
    }
    return merged;
}

// Counts what falls outside, then cuts. A range may straddle a limit, so only its outer part
// counts: [0x100, 0x200) cropped at begin 0x180 adds 0x80 bytes from 0x100 to below. One range can
// add to both sides.
Cropped CropImage(MemoryImage& image, uint64_t begin, uint64_t end) {
    Cropped result;
    for (const MemoryImage::Range& r : image.ranges()) {
        if (r.begin < begin)
            result.below.add(r.begin, std::min(r.end, begin) - r.begin);
        if (r.end > end) {
            const uint64_t first = std::max(r.begin, end);
            result.above.add(first, r.end - first);
        }
    }
    // With nothing outside, the image is left as it is and no slice is built.
    if (result.below.count || result.above.count)
        image = image.slice(begin, end);
    return result;
}

// Feeds the CRC in address order, with `at` marking the first address not yet fed. For [0x100,
// 0x110) and one chunk at 0x104-0x107, that is 4 fill bytes, 4 data bytes, then 8 fill bytes.
std::optional<uint32_t> CrcOver(const MemoryImage& image, const CrcPreset& preset, uint64_t begin,
                                uint64_t end, uint8_t fill) {
    Crc crc(preset);
    uint64_t at = begin;
    // upper_bound gives the first chunk starting after begin; the one before it may still reach
    // into the range, hence the step back.
    auto it = image.chunks().upper_bound(begin);
    if (it != image.chunks().begin())
        --it;
    for (; it != image.chunks().end() && it->first < end; ++it) {
        const uint64_t first = std::max(begin, it->first);
        const uint64_t last = std::min(end, it->first + it->second.size());
        // The chunk stepped back to may end at or before begin; it adds nothing and `at` must stay
        // put.
        if (first >= last)
            continue;
        crc.addFill(fill, first - at);
        crc.add(it->second.data() + (first - it->first), size_t(last - first));
        at = last;
    }
    // Covers the gap after the last chunk, or the whole range when no chunk lies in it.
    crc.addFill(fill, end - at);
    if (!crc.whole())
        return std::nullopt;
    return crc.value();
}

// Stores the value byte by byte, independent of the host's byte order. For a 16-bit preset 0x1234
// becomes 12 34 when bigEndian, else 34 12. The width must be at most 32 bits to fit the buffer.
// Bytes already at the address are replaced without a report, so a caller that cares must look
// first.
void StampCrc(MemoryImage& image, const CrcPreset& preset, uint64_t address, uint32_t value,
              bool bigEndian) {
    const int size = preset.width / 8;
    uint8_t bytes[4];
    for (int i = 0; i < size; ++i)
        bytes[i] = uint8_t(value >> (8 * (bigEndian ? size - 1 - i : i)));
    image.place(address, bytes, size_t(size));
}
