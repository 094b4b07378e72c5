/*
 * Writes a memory image as UF2 blocks or as a flat binary, and builds the 16-byte suffix of a DFU
 * file. Both image writers put bytes at computed positions in a ByteTarget and end with a resize
 * to the exact length. The UF2 and DFU fields go through putLittle into a string already at full
 * size, so their byte order is the same on every machine.
 */
#include "imagewriters.h"

#include "common/base/bytefiles.h"
#include "flashimage/engine/crc.h"
#include "flashimage/engine/hexplacement.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr uint32_t kUf2Magic0 = 0x0A324655;
constexpr uint32_t kUf2Magic1 = 0x9E5D5157;
constexpr uint32_t kUf2MagicEnd = 0x0AB16F30;
constexpr uint32_t kUf2FamilyPresent = 0x00002000;
constexpr uint64_t kUf2Page = 256;

constexpr std::array kFamilies = {
    Uf2Family{"rp2040", 0xE48BFF56},       Uf2Family{"rp2350-arm-s", 0xE48BFF59},
    Uf2Family{"rp2350-riscv", 0xE48BFF5A}, Uf2Family{"rp2350-arm-ns", 0xE48BFF5B},
    Uf2Family{"samd21", 0x68ED2B88},       Uf2Family{"samd51", 0x55114460},
    Uf2Family{"nrf52840", 0xADA52840},     Uf2Family{"stm32f1", 0x5EE21072},
    Uf2Family{"stm32f4", 0x57755A57},      Uf2Family{"esp32s2", 0xBFDD4EEE},
    Uf2Family{"esp32s3", 0xC47E5767},      Uf2Family{"esp32c3", 0xD42BA06C},
};

// Stores the low `size` bytes, lowest first: 0x0100 with size 2 becomes 00 01. `out` must already
// reach at + size.
void putLittle(std::string& out, size_t at, uint32_t value, int size = 4) {
    for (int i = 0; i < size; ++i)
        out[at + size_t(i)] = char(value >> (8 * i));
}

} // namespace

std::span<const Uf2Family> Uf2Families() {
    return kFamilies;
}

void WriteUf2(const MemoryImage& image, uint32_t family, uint8_t fill, ByteTarget& target) {
    // The end is exclusive, so an image ending exactly at 4 GiB passes: its last page, 0xFFFFFF00,
    // still fits the 32-bit field.
    if (image.end() > (uint64_t(1) << 32))
        Fail("UF2 holds addresses below 4 GiB; the image reaches " + HexAddress(image.end() - 1));
    // The pages that hold data, in address order, each once.
    std::vector<uint64_t> pages;
    // Starts are rounded down to a page: data from 0x1080 to 0x1210 gives 0x1000, 0x1100 and
    // 0x1200. Comparing with the last entry alone relies on ascending ranges.
    for (const MemoryImage::Range& range : image.ranges())
        for (uint64_t page = range.begin / kUf2Page * kUf2Page; page < range.end; page += kUf2Page)
            if (pages.empty() || pages.back() != page)
                pages.push_back(page);
    // Reused for every block; bytes 288 to 507 are never written and stay zero.
    std::string out(512, '\0');
    for (size_t i = 0; i < pages.size(); ++i) {
        const size_t at = 0;
        putLittle(out, at, kUf2Magic0);
        putLittle(out, at + 4, kUf2Magic1);
        putLittle(out, at + 8, kUf2FamilyPresent);
        putLittle(out, at + 12, uint32_t(pages[i]));
        putLittle(out, at + 16, uint32_t(kUf2Page));
        putLittle(out, at + 20, uint32_t(i));
        putLittle(out, at + 24, uint32_t(pages.size()));
        putLittle(out, at + 28, family);
        const std::vector<uint8_t> page = image.flat(pages[i], pages[i] + kUf2Page, fill);
        std::copy(page.begin(), page.end(), out.begin() + ptrdiff_t(at + 32));
        putLittle(out, at + 508, kUf2MagicEnd);
        target.writeAt(i * 512, out.data(), out.size());
    }
    target.resize(pages.size() * 512);
}

std::string DfuSuffix(std::string_view firmware, uint16_t vendor, uint16_t product,
                      uint16_t device) {
    std::string suffix(16, '\0');
    putLittle(suffix, 0, device, 2);
    putLittle(suffix, 2, product, 2);
    putLittle(suffix, 4, vendor, 2);
    putLittle(suffix, 6, 0x0100, 2); // the DFU version the suffix follows
    suffix[8] = 'U';
    suffix[9] = 'F';
    suffix[10] = 'D';
    suffix[11] = 16;
    // The CRC-32 register as it stands, without the final inversion.
    Crc crc(*FindCrcPreset("crc32"));
    crc.add(reinterpret_cast<const uint8_t*>(firmware.data()), firmware.size());
    crc.add(reinterpret_cast<const uint8_t*>(suffix.data()), 12);
    // Inverting again undoes the preset's final inversion. The CRC covers the first 12 suffix
    // bytes but not itself.
    putLittle(suffix, 12, ~crc.value());
    return suffix;
}

void WriteBinary(const MemoryImage& image, uint64_t begin, uint64_t end, uint8_t fill,
                 ByteTarget& target) {
    // With a zero fill the block is empty, and the `fill` test in the loop keeps it from stepping
    // by 0 forever; such gaps are not written.
    const std::vector<uint8_t> block(fill ? size_t(1) << 20 : 0, fill);
    const auto fillGap = [&](uint64_t from, uint64_t to) {
        for (uint64_t at = from; fill && at < to; at += block.size())
            target.writeAt(at - begin, reinterpret_cast<const char*>(block.data()),
                           size_t(std::min<uint64_t>(block.size(), to - at)));
    };
    uint64_t written = begin;
    // The chunk before the first one above `begin` may reach into the range: with chunks at 0x100
    // and 0x400 and begin 0x180, the walk starts at 0x100. One that ends too early is skipped
    // below.
    auto it = image.chunks().upper_bound(begin);
    if (it != image.chunks().begin())
        --it;
    for (; it != image.chunks().end() && it->first < end; ++it) {
        const uint64_t first = std::max(begin, it->first);
        const uint64_t last = std::min(end, it->first + it->second.size());
        if (first >= last)
            continue;
        fillGap(written, first);
        target.writeAt(first - begin,
                       reinterpret_cast<const char*>(it->second.data() + (first - it->first)),
                       size_t(last - first));
        written = last;
    }
    fillGap(written, end);
    target.resize(end - begin);
}
