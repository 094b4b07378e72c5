#pragma once

// Pair kerning from a font's GPOS table: the lookups of the default script's "kern"
// feature, pair adjustment by glyph pairs (format 1) and by classes (format 2), through
// extension lookups too. Fonts made today carry their kerning there rather than in the
// old "kern" table FreeType reads.

#include <cstddef>
#include <cstdint>
#include <vector>

class GposKerning {
public:
    // The table's bytes as the font holds them; a damaged table reads as no kerning.
    explicit GposKerning(std::vector<uint8_t> table);

    // Whether the default script has kerning lookups at all.
    bool empty() const { return subtables_.empty(); }
    // The first glyph's advance adjustment, in font units, from the first subtable that
    // covers the pair.
    int value(uint16_t left, uint16_t right) const;

private:
    uint32_t u16(size_t at) const;
    uint32_t u32(size_t at) const;
    int coverageIndex(size_t coverage, uint16_t glyph) const;
    uint32_t glyphClass(size_t classDef, uint16_t glyph) const;
    void addLookup(size_t lookup);

    std::vector<uint8_t> t_;
    std::vector<size_t> subtables_; // pair adjustment subtables, in lookup order
};
