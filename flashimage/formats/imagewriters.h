#pragma once

#include "memoryimage.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class ByteTarget;

// Each writer turns an image into a file's bytes in the target, which it sizes; holes stay
// holes unless the format has none. An address the format cannot hold throws the reason.
// The record writers format `threads` parts of a large image at once, each written at its
// own offset (the target must take writes from several threads at different offsets).

// Records of up to `recordSize` data bytes (1 to 255), none across a 64 KiB boundary, a
// type 04 record wherever the upper 16 address bits change, type 05 for the entry, 01 last.
void WriteIntelHex(const MemoryImage& image, std::optional<uint64_t> entry, int recordSize,
                   ByteTarget& target, int threads = 1);

// The smallest S-record type (1, 2 or 3) whose address holds the image's highest address
// and the entry.
int SRecordTypeFor(const MemoryImage& image, std::optional<uint64_t> entry);
// An S0 header holding `header`, data records of that type, an S5 or S6 count of them
// (none past 16M records) and the matching S9, S8 or S7 with the entry (0 when none).
void WriteSRecord(const MemoryImage& image, std::optional<uint64_t> entry, int type,
                  std::string_view header, int recordSize, ByteTarget& target, int threads = 1);
// The most data bytes a record of that type holds.
int SRecordMaxData(int type);

struct Uf2Family {
    const char* name;
    uint32_t id;
};
// The board families whose names --uf2-family takes.
std::span<const Uf2Family> Uf2Families();
// One 512-byte block for each 256-byte page at a 256-aligned address that holds data, the
// rest of the page `fill`, numbered from 0 with the total in each.
void WriteUf2(const MemoryImage& image, uint32_t family, uint8_t fill, ByteTarget& target);

// The 16 bytes a DFU loader looks for at the end of a firmware file, their CRC over the
// firmware and the first 12 of them.
std::string DfuSuffix(std::string_view firmware, uint16_t vendor, uint16_t product,
                      uint16_t device);

// The image from `begin` up to `end` as flat bytes at offset (address - begin), gaps
// holding `fill` (left as holes when the fill is 0).
void WriteBinary(const MemoryImage& image, uint64_t begin, uint64_t end, uint8_t fill,
                 ByteTarget& target);
