/*
 * Finds the pair kerning in a GPOS table and answers look-ups by glyph number. The constructor
 * walks from the default script through its kern features to their lookups, and addLookup stores
 * the offsets of the pair adjustment subtables found there. value() then searches those subtables
 * in order, using the coverage and class helpers, and reads straight from the table's bytes. Reads
 * go through u16, which gives 0 past the end, so offsets need no check of their own before use.
 */
#include "gposkerning.h"

#include <algorithm>
#include <bit>

namespace {

// Lookup types of the GPOS table; the third constant is a bit in a value record's format.
constexpr uint32_t kPairAdjustment = 2;
constexpr uint32_t kExtension = 9;
constexpr uint32_t kXAdvance = 0x0004;
// Far more than any font has; a damaged table cannot make each pair's look-up endless.
constexpr size_t kMostSubtables = 1024;

// Packs four characters high byte first, as u32 reads them: "kern" is 0x6B65726E.
uint32_t tag(const char* text) {
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 |
           uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3]));
}

// The bytes of a value record of that format.
size_t valueSize(uint32_t format) {
    // Each set bit of the low byte stands for one 16-bit field: format 0x0005 has two, so 4 bytes.
    return 2 * size_t(std::popcount(format & 0xFF));
}

} // namespace

uint32_t GposKerning::u16(size_t at) const {
    return at + 2 <= t_.size() ? uint32_t(t_[at]) << 8 | t_[at + 1] : 0;
}

uint32_t GposKerning::u32(size_t at) const {
    return u16(at) << 16 | u16(at + 2);
}

GposKerning::GposKerning(std::vector<uint8_t> table) : t_(std::move(table)) {
    if (u16(0) != 1)
        return;
    // These three offsets count from the start of the table; those found further in count from the
    // structure that holds them.
    const size_t scripts = u16(4), features = u16(6), lookups = u16(8);
    size_t script = 0;
    // A script record is 6 bytes: a 4-byte tag and a 2-byte offset.
    for (uint32_t i = 0, n = u16(scripts); i < n; ++i)
        if (u32(scripts + 2 + 6 * i) == tag("DFLT"))
            script = scripts + u16(scripts + 2 + 6 * i + 4);
    // Without a default script, or without a default language system in it, subtables_ stays empty
    // and empty() is true.
    if (script == 0 || u16(script) == 0)
        return;
    const size_t langSys = script + u16(script);
    std::vector<uint32_t> featureIndexes;
    // The required feature stands apart from the list, and 0xFFFF means there is none.
    if (u16(langSys + 2) != 0xFFFF)
        featureIndexes.push_back(u16(langSys + 2));
    for (uint32_t i = 0, n = u16(langSys + 4); i < n; ++i)
        featureIndexes.push_back(u16(langSys + 6 + 2 * i));
    // Each kern feature once and each of its lookups once, however often a damaged table
    // names them, and no more lookup indexes than its bytes hold: its size bounds the work.
    std::vector<bool> featureSeen(u16(features)), lookupSeen(u16(lookups));
    for (const uint32_t f : featureIndexes) {
        if (f >= featureSeen.size() || featureSeen[f] || u32(features + 2 + 6 * f) != tag("kern"))
            continue;
        featureSeen[f] = true;
        const size_t feature = features + u16(features + 2 + 6 * f + 4);
        // How many 2-byte indexes fit between the feature's 4-byte head and the table's end.
        const size_t held = feature + 4 < t_.size() ? (t_.size() - feature - 4) / 2 : 0;
        for (size_t i = 0, n = std::min<size_t>(u16(feature + 2), held); i < n; ++i) {
            const uint32_t l = u16(feature + 4 + 2 * i);
            if (l < lookupSeen.size())
                lookupSeen[l] = true;
        }
    }
    // Lookups apply in the order of the lookup list.
    for (size_t l = 0; l < lookupSeen.size(); ++l)
        if (lookupSeen[l])
            addLookup(lookups + u16(lookups + 2 + 2 * l));
}

void GposKerning::addLookup(size_t lookup) {
    // A lookup starts with its type, flags and subtable count, followed by the subtable offsets
    // from byte 6.
    const uint32_t type = u16(lookup);
    const size_t held = lookup + 6 < t_.size() ? (t_.size() - lookup - 6) / 2 : 0;
    for (size_t i = 0, n = std::min<size_t>(u16(lookup + 4), held);
         i < n && subtables_.size() < kMostSubtables; ++i) {
        size_t subtable = lookup + u16(lookup + 6 + 2 * i);
        uint32_t subtableType = type;
        // An extension subtable names the real type and a 32-bit offset, counted from the
        // extension itself, to the real subtable.
        if (type == kExtension && u16(subtable) == 1) {
            subtableType = u16(subtable + 2);
            subtable += u32(subtable + 4);
        }
        const uint32_t format = u16(subtable);
        // value() treats whatever is not format 1 as format 2, so other formats must not get into
        // subtables_.
        if (subtableType == kPairAdjustment && (format == 1 || format == 2) && subtable < t_.size())
            subtables_.push_back(subtable);
    }
}

// The glyph's position in the coverage table, which picks its pair set in format 1 subtables, or
// -1 when it is not covered.
int GposKerning::coverageIndex(size_t coverage, uint16_t glyph) const {
    const uint32_t format = u16(coverage), n = u16(coverage + 2);
    if (format == 1) {
        // Glyphs in ascending order.
        uint32_t low = 0, high = n;
        // In a damaged, unsorted list the search can miss a glyph, but it still ends, since the
        // interval shrinks at each step.
        while (low < high) {
            const uint32_t mid = (low + high) / 2;
            const uint32_t g = u16(coverage + 4 + 2 * mid);
            if (g == glyph)
                return int(mid);
            if (g < glyph)
                low = mid + 1;
            else
                high = mid;
        }
    } else if (format == 2) {
        for (uint32_t i = 0; i < n; ++i) {
            const size_t range = coverage + 4 + 6 * i;
            // A range holds its first glyph, last glyph and first index: for 40 to 50 starting at
            // index 7, glyph 43 gives 10.
            if (glyph >= u16(range) && glyph <= u16(range + 2))
                return int(u16(range + 4) + glyph - u16(range));
        }
    }
    return -1;
}

// Glyphs that the definition does not list belong to class 0, which is a class with kerning values
// of its own.
uint32_t GposKerning::glyphClass(size_t classDef, uint16_t glyph) const {
    const uint32_t format = u16(classDef);
    if (format == 1) {
        const uint32_t first = u16(classDef + 2), n = u16(classDef + 4);
        // Format 1 is one array of classes starting at glyph `first`; the >= test comes first so
        // that the subtraction cannot wrap.
        return glyph >= first && glyph - first < n ? u16(classDef + 6 + 2 * (glyph - first)) : 0;
    }
    if (format == 2) {
        for (uint32_t i = 0, n = u16(classDef + 2); i < n; ++i) {
            const size_t range = classDef + 4 + 6 * i;
            if (glyph >= u16(range) && glyph <= u16(range + 2))
                return u16(range + 4);
        }
    }
    return 0;
}

int GposKerning::value(uint16_t left, uint16_t right) const {
    for (const size_t s : subtables_) {
        const int covered = coverageIndex(s + u16(s + 2), left);
        if (covered < 0)
            continue;
        const uint32_t format1 = u16(s + 4), format2 = u16(s + 6);
        const size_t size1 = valueSize(format1), size2 = valueSize(format2);
        // The first value record's X advance, when it has one.
        auto advance = [&](size_t record) {
            // Fields lie in bit order, so the X and Y placements, bits 0x1 and 0x2, come before
            // the advance when present. The cast restores the sign: 0xFFCE is -50.
            return format1 & kXAdvance
                       ? int(int16_t(uint16_t(u16(record + valueSize(format1 & 0x3)))))
                       : 0;
        };
        if (u16(s) == 1) {
            if (uint32_t(covered) >= u16(s + 8))
                continue;
            const size_t set = s + u16(s + 10 + 2 * size_t(covered));
            // The second glyph's number, then both value records; with formats 4 and 0 that makes
            // 4 bytes.
            const size_t record = 2 + size1 + size2;
            for (uint32_t i = 0, n = u16(set); i < n; ++i)
                if (u16(set + 2 + record * i) == right)
                    return advance(set + 2 + record * i + 2);
            continue; // left covered, right not: the next subtable may hold the pair
        }
        // Class subtables give an answer for each covered left glyph, even 0, so the search ends
        // here and later subtables are not asked.
        const uint32_t class1 = glyphClass(s + u16(s + 8), left);
        const uint32_t class2 = glyphClass(s + u16(s + 10), right);
        const uint32_t count1 = u16(s + 12), count2 = u16(s + 14);
        if (class1 >= count1 || class2 >= count2)
            return 0;
        // The records form a class1 by class2 matrix in row order. With count2 5 and 2-byte
        // records, classes 2 and 3 select record 13, at s + 42.
        return advance(s + 16 + (size_t(class1) * count2 + class2) * (size1 + size2));
    }
    return 0;
}
