#include "crc.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// clang-format off
constexpr CrcPreset kPresets[] = {
    {"crc32",             "CRC-32/ISO-HDLC", 32, 0x04C11DB7, 0xFFFFFFFF, true,  true,  0xFFFFFFFF, 1, 0xCBF43926},
    {"crc32c",            "CRC-32/ISCSI",    32, 0x1EDC6F41, 0xFFFFFFFF, true,  true,  0xFFFFFFFF, 1, 0xE3069283},
    {"crc32-mpeg2",       "CRC-32/MPEG-2",   32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0x00000000, 1, 0x0376E6E7},
    {"crc32-bzip2",       "CRC-32/BZIP2",    32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0xFFFFFFFF, 1, 0xFC891918},
    {"crc16-ccitt-false", "CRC-16/IBM-3740", 16, 0x1021,     0xFFFF,     false, false, 0x0000,     1, 0x29B1},
    {"crc16-xmodem",      "CRC-16/XMODEM",   16, 0x1021,     0x0000,     false, false, 0x0000,     1, 0x31C3},
    {"crc16-kermit",      "CRC-16/KERMIT",   16, 0x1021,     0x0000,     true,  true,  0x0000,     1, 0x2189},
    {"crc16-modbus",      "CRC-16/MODBUS",   16, 0x8005,     0xFFFF,     true,  true,  0x0000,     1, 0x4B37},
    {"crc16-arc",         "CRC-16/ARC",      16, 0x8005,     0x0000,     true,  true,  0x0000,     1, 0xBB3D},
    {"crc8",              "CRC-8/SMBUS",     8,  0x07,       0x00,       false, false, 0x00,       1, 0xF4},
    {"stm32",             "CRC-32/MPEG-2",   32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0x00000000, 4, 0xFEFC54F9},
};
// clang-format on

uint32_t reflect(uint32_t value, int width) {
    uint32_t reflected = 0;
    for (int bit = 0; bit < width; ++bit, value >>= 1)
        reflected = reflected << 1 | (value & 1);
    return reflected;
}

uint32_t load32(const uint8_t* p, bool little) {
    uint32_t value;
    std::memcpy(&value, p, 4);
    if (little != (std::endian::native == std::endian::little))
        value = __builtin_bswap32(value);
    return value;
}

} // namespace

std::span<const CrcPreset> CrcPresets() {
    return kPresets;
}

const CrcPreset* FindCrcPreset(std::string_view name) {
    const auto it = std::find_if(std::begin(kPresets), std::end(kPresets),
                                 [&](const CrcPreset& p) { return name == p.name; });
    return it == std::end(kPresets) ? nullptr : &*it;
}

std::string_view CrcCheckText(const CrcPreset& preset) {
    return std::string_view("123456789").substr(0, preset.wordSize == 4 ? 8 : 9);
}

Crc::Crc(const CrcPreset& preset) : preset_(preset), shift_(32 - preset.width) {
    // Reflected, the register holds its bits lowest first; else highest first, at the top.
    const uint32_t poly = preset.refin ? reflect(preset.poly, preset.width) : preset.poly << shift_;
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t r = preset.refin ? byte : byte << 24;
        for (int bit = 0; bit < 8; ++bit) {
            if (preset.refin)
                r = r & 1 ? r >> 1 ^ poly : r >> 1;
            else
                r = r & 0x80000000 ? r << 1 ^ poly : r << 1;
        }
        table_[0][byte] = r;
    }
    for (int k = 1; k < 8; ++k) {
        for (int byte = 0; byte < 256; ++byte) {
            const uint32_t r = table_[k - 1][byte];
            table_[k][byte] =
                preset.refin ? r >> 8 ^ table_[0][r & 0xFF] : r << 8 ^ table_[0][r >> 24];
        }
    }
    register_ = preset.refin ? reflect(preset.init, preset.width) : preset.init << shift_;
}

// A word-fed unit takes each word's highest byte first: the bytes of a word go in
// reversed.
void Crc::addBytes(const uint8_t* data, size_t size) {
    const bool words = preset_.wordSize == 4;
    const bool little = preset_.refin != words;
    const auto& t = table_;
    uint32_t r = register_;
    for (; size >= 8; data += 8, size -= 8) {
        const uint32_t one = r ^ load32(data, little);
        const uint32_t two = load32(data + 4, little);
        if (preset_.refin)
            r = t[7][one & 0xFF] ^ t[6][one >> 8 & 0xFF] ^ t[5][one >> 16 & 0xFF] ^
                t[4][one >> 24] ^ t[3][two & 0xFF] ^ t[2][two >> 8 & 0xFF] ^
                t[1][two >> 16 & 0xFF] ^ t[0][two >> 24];
        else
            r = t[7][one >> 24] ^ t[6][one >> 16 & 0xFF] ^ t[5][one >> 8 & 0xFF] ^
                t[4][one & 0xFF] ^ t[3][two >> 24] ^ t[2][two >> 16 & 0xFF] ^
                t[1][two >> 8 & 0xFF] ^ t[0][two & 0xFF];
    }
    for (size_t i = 0; i < size; ++i) {
        const uint8_t byte = words ? data[(i & ~size_t(3)) + 3 - (i & 3)] : data[i];
        r = preset_.refin ? t[0][(r ^ byte) & 0xFF] ^ r >> 8 : t[0][r >> 24 ^ byte] ^ r << 8;
    }
    register_ = r;
}

void Crc::add(const uint8_t* data, size_t size) {
    if (preset_.wordSize == 1)
        return addBytes(data, size);
    for (; pending_ != 0 && size > 0; ++data, --size) {
        word_[pending_] = *data;
        pending_ = (pending_ + 1) % 4;
        if (pending_ == 0)
            addBytes(word_, 4);
    }
    const size_t whole = size & ~size_t(3);
    addBytes(data, whole);
    for (size_t i = whole; i < size; ++i)
        word_[pending_++] = data[i];
}

void Crc::addFill(uint8_t byte, uint64_t count) {
    uint8_t block[4096];
    std::memset(block, byte, sizeof block);
    for (; count > 0; count -= std::min<uint64_t>(count, sizeof block))
        add(block, size_t(std::min<uint64_t>(count, sizeof block)));
}

uint32_t Crc::value() const {
    uint32_t r = preset_.refin ? register_ : register_ >> shift_;
    if (preset_.refin != preset_.refout)
        r = reflect(r, preset_.width);
    const uint32_t mask = preset_.width == 32 ? 0xFFFFFFFF : (uint32_t(1) << preset_.width) - 1;
    return (r ^ preset_.xorout) & mask;
}

std::optional<uint32_t> ImageCrc(const CrcPreset& preset, std::span<const uint8_t> image,
                                 uint64_t origin, uint64_t begin, uint64_t end, uint8_t fill) {
    if ((end - begin) % uint64_t(preset.wordSize) != 0)
        return std::nullopt;
    Crc crc(preset);
    const uint64_t imageEnd = origin + image.size();
    const uint64_t inImage = begin < imageEnd ? std::min(end, imageEnd) - begin : 0;
    if (inImage > 0)
        crc.add(image.data() + (begin - origin), size_t(inImage));
    crc.addFill(fill, end - begin - inImage);
    return crc.value();
}
