/*
 * Computes CRCs of 8, 16 or 32 bits with one table-driven register, and the CRC of an address
 * range of an image. Crc::add() cuts word-fed input into whole words, addBytes() moves the
 * register eight bytes at a time, and value() turns the register into the published form without
 * changing it. Long input is worked out as separate stretches that start from an empty register.
 * They are joined by shifting the earlier result past the length of the later stretch and XORing
 * the two. ImageCrc() uses the same joining to share a large range among threads, each with its
 * own Crc.
 */
#include "crc.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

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
    // Bit 0 ends at bit width - 1, so 0x1021 at width 16 becomes 0x8408; bits from width up are
    // dropped.
    uint32_t reflected = 0;
    for (int bit = 0; bit < width; ++bit, value >>= 1)
        reflected = reflected << 1 | (value & 1);
    return reflected;
}

uint32_t load32(const uint8_t* p, bool little) {
    uint32_t value;
    // The data may lie at any alignment, which memcpy allows and a cast pointer would not.
    std::memcpy(&value, p, 4);
    if (little != (std::endian::native == std::endian::little))
        value = __builtin_bswap32(value);
    return value;
}

// A linear map of 32-bit registers over GF(2): column i is the image of bit i.
using BitMatrix = std::array<uint32_t, 32>;

uint32_t times(const BitMatrix& m, uint32_t v) {
    // XORs the columns picked by the set bits of v, which is matrix times vector where addition is
    // XOR.
    uint32_t result = 0;
    for (int bit = 0; v != 0; ++bit, v >>= 1) {
        if (v & 1)
            result ^= m[size_t(bit)];
    }
    return result;
}

// a after b.
BitMatrix product(const BitMatrix& a, const BitMatrix& b) {
    // Column i is where bit i ends up: b moves it first, then a moves the result.
    BitMatrix result;
    for (size_t i = 0; i < 32; ++i)
        result[i] = times(a, b[i]);
    return result;
}

// Below this much a range is not worth a thread.
// Below this many steps a stream costs more to join than it saves.
constexpr size_t kMinStreamSteps = 256;
constexpr uint64_t kMinThreadBytes = uint64_t(1) << 20;
constexpr unsigned kMaxThreads = 12;
constexpr size_t kReadBlock = 1 << 16;

} // namespace

std::span<const CrcPreset> CrcPresets() {
    return kPresets;
}

// The match is exact, case included. The result points into the static table, so a Crc, which
// keeps only a reference to its preset, can outlive the caller's lookup.
const CrcPreset* FindCrcPreset(std::string_view name) {
    const auto it = std::find_if(std::begin(kPresets), std::end(kPresets),
                                 [&](const CrcPreset& p) { return name == p.name; });
    return it == std::end(kPresets) ? nullptr : &*it;
}

std::string_view CrcCheckText(const CrcPreset& preset) {
    // A word-fed preset gets eight characters, two whole words, since a ninth would stay pending
    // and never reach the register.
    return std::string_view("123456789").substr(0, preset.wordSize == 4 ? 8 : 9);
}

Crc::Crc(const CrcPreset& preset) : preset_(preset), shift_(32 - preset.width) {
    // Reflected, the register holds its bits lowest first; else highest first, at the top.
    const uint32_t poly = preset.refin ? reflect(preset.poly, preset.width) : preset.poly << shift_;
    // table_[0][b] is the register after byte b has gone through an empty one. For crc8 the
    // polynomial sits at 0x07000000, and byte 1 starts as 0x01000000, reaches the top bit after
    // seven shifts and leaves 0x07000000 after the eighth.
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
    // table_[k][b] is byte b followed by k zero bytes, made by pushing one more zero byte through
    // the entry for k - 1. This lets eight bytes be looked up independently and XORed.
    for (int k = 1; k < 8; ++k) {
        for (int byte = 0; byte < 256; ++byte) {
            const uint32_t r = table_[k - 1][byte];
            table_[k][byte] =
                preset.refin ? r >> 8 ^ table_[0][r & 0xFF] : r << 8 ^ table_[0][r >> 24];
        }
    }
    register_ = preset.refin ? reflect(preset.init, preset.width) : preset.init << shift_;
}

// Eight bytes a step, through the eight tables; compiled for each bit order, so the
// loop holds no branch but its own.
template <bool Reflected, bool Little>
inline uint32_t eightBytes(const uint32_t (&t)[8][256], uint32_t r, const uint8_t* data) {
    // The register is four bytes wide, so it mixes with the first four bytes only. The first byte
    // fed has seven more behind it and uses t[7]; the last has none and uses t[0].
    const uint32_t one = r ^ load32(data, Little);
    const uint32_t two = load32(data + 4, Little);
    if constexpr (Reflected)
        return t[7][one & 0xFF] ^ t[6][one >> 8 & 0xFF] ^ t[5][one >> 16 & 0xFF] ^ t[4][one >> 24] ^
               t[3][two & 0xFF] ^ t[2][two >> 8 & 0xFF] ^ t[1][two >> 16 & 0xFF] ^ t[0][two >> 24];
    else
        return t[7][one >> 24] ^ t[6][one >> 16 & 0xFF] ^ t[5][one >> 8 & 0xFF] ^ t[4][one & 0xFF] ^
               t[3][two >> 24] ^ t[2][two >> 16 & 0xFF] ^ t[1][two >> 8 & 0xFF] ^ t[0][two & 0xFF];
}

// Three streams at once, each `steps` eight-byte steps long, the second and third from
// an empty register: a step waits for the one before in its own stream only, so the
// three hide each other's table lookups.
template <bool Reflected, bool Little>
void addEights(const uint32_t (&t)[8][256], uint32_t (&r)[3], const uint8_t* data, size_t steps) {
    // The streams lie back to back, so data must hold 24 * steps bytes.
    const uint8_t* const second = data + 8 * steps;
    const uint8_t* const third = second + 8 * steps;
    for (size_t at = 0; at < 8 * steps; at += 8) {
        r[0] = eightBytes<Reflected, Little>(t, r[0], data + at);
        r[1] = eightBytes<Reflected, Little>(t, r[1], second + at);
        r[2] = eightBytes<Reflected, Little>(t, r[2], third + at);
    }
}

template <bool Reflected, bool Little>
uint32_t addEights(const uint32_t (&t)[8][256], uint32_t r, const uint8_t* data, size_t steps) {
    for (; steps > 0; data += 8, --steps)
        r = eightBytes<Reflected, Little>(t, r, data);
    return r;
}

// A word-fed unit takes each word's highest byte first: the bytes of a word go in
// reversed.
void Crc::addBytes(const uint8_t* data, size_t size) {
    const bool words = preset_.wordSize == 4;
    // The byte fed first must land where the lookup takes its first byte: lowest when reflected,
    // highest when not. Feeding words reverses that, so stm32, unreflected and word-fed, loads
    // little-endian and thereby takes byte 3 of each word first.
    const bool little = preset_.refin != words;
    const auto& t = table_;
    uint32_t r = register_;
    // Long stretches go as three streams, joined by the shift of a stream's length.
    if (const size_t third = size / 24; third >= kMinStreamSteps) {
        // Only the first stream carries the register so far; the others start at zero so that it
        // is counted once. A block of 65536 bytes gives 2730 steps a stream, takes 65520 bytes and
        // leaves 16 for the single stream below.
        uint32_t streams[3] = {r, 0, 0};
        if (preset_.refin)
            little ? addEights<true, true>(t, streams, data, third)
                   : addEights<true, false>(t, streams, data, third);
        else
            little ? addEights<false, true>(t, streams, data, third)
                   : addEights<false, false>(t, streams, data, third);
        // Building the shift takes many matrix products, so it is redone only when the stream
        // length changes.
        if (streamSteps_ != third) {
            streamSteps_ = third;
            streamShift_ = zeroBytes(8 * third);
        }
        // The first stream has two streams after it and is shifted twice, the second once, the
        // third not at all.
        r = times(streamShift_, times(streamShift_, streams[0]) ^ streams[1]) ^ streams[2];
        data += 24 * third;
        size -= 24 * third;
    }
    const size_t steps = size / 8;
    if (preset_.refin)
        r = little ? addEights<true, true>(t, r, data, steps)
                   : addEights<true, false>(t, r, data, steps);
    else
        r = little ? addEights<false, true>(t, r, data, steps)
                   : addEights<false, false>(t, r, data, steps);
    data += steps * 8;
    size -= steps * 8;
    // At most seven bytes are left. For words the index runs 3, 2, 1, 0, then 7, 6, 5, 4, which
    // stays within the data only because add() passes whole words.
    for (size_t i = 0; i < size; ++i) {
        const uint8_t byte = words ? data[(i & ~size_t(3)) + 3 - (i & 3)] : data[i];
        r = preset_.refin ? t[0][(r ^ byte) & 0xFF] ^ r >> 8 : t[0][r >> 24 ^ byte] ^ r << 8;
    }
    register_ = r;
}

void Crc::add(const uint8_t* data, size_t size) {
    if (preset_.wordSize == 1)
        return addBytes(data, size);
    // Completes a word begun by an earlier call before anything else, to keep the byte order.
    // Adding 6 bytes and then 3 feeds one word and holds 2 bytes, then feeds the second word and
    // holds 1.
    for (; pending_ != 0 && size > 0; ++data, --size) {
        word_[pending_] = *data;
        pending_ = (pending_ + 1) % 4;
        if (pending_ == 0)
            addBytes(word_, 4);
    }
    const size_t whole = size & ~size_t(3);
    addBytes(data, whole);
    // Bytes remain here only if the loop above ended with pending_ at 0, so at most three go in,
    // from word_[0] on.
    for (size_t i = whole; i < size; ++i)
        word_[pending_++] = data[i];
}

void Crc::addFill(uint8_t byte, uint64_t count) {
    uint8_t block[4096];
    std::memset(block, byte, sizeof block);
    for (; count > 0; count -= std::min<uint64_t>(count, sizeof block))
        add(block, size_t(std::min<uint64_t>(count, sizeof block)));
}

Crc Crc::continuation(const CrcPreset& preset) {
    Crc crc(preset);
    // The preset's initial value belongs to the first stretch alone; here it would be counted
    // again when the two are joined.
    crc.register_ = 0;
    return crc;
}

// The register is linear in its bits and the bytes added: zero bytes move it by a fixed
// map (squared for each doubling of their count), and the bytes' own part adds on.
BitMatrix Crc::zeroBytes(uint64_t count) const {
    BitMatrix power;
    BitMatrix result;
    // power starts as the map of one zero byte and result as the identity, which is also the
    // answer for a count of 0.
    for (int bit = 0; bit < 32; ++bit) {
        const uint32_t r = uint32_t(1) << bit;
        power[size_t(bit)] =
            preset_.refin ? table_[0][r & 0xFF] ^ r >> 8 : table_[0][r >> 24] ^ r << 8;
        result[size_t(bit)] = r;
    }
    // Goes through the bits of count: for 5, result takes the map of 1 byte, skips that of 2 and
    // takes that of 4.
    for (; count != 0; count >>= 1) {
        if (count & 1)
            result = product(power, result);
        if (count > 1)
            power = product(power, power);
    }
    return result;
}

void Crc::followedBy(const Crc& next, const Shift& shift) {
    // Holds only if next came from continuation() with the same preset. Pending bytes of a partial
    // word are not carried over on either side.
    register_ = times(shift, register_) ^ next.register_;
}

uint32_t Crc::value() const {
    uint32_t r = preset_.refin ? register_ : register_ >> shift_;
    if (preset_.refin != preset_.refout)
        r = reflect(r, preset_.width);
    // Width 32 is set apart because shifting a 32-bit value by 32 is undefined.
    const uint32_t mask = preset_.width == 32 ? 0xFFFFFFFF : (uint32_t(1) << preset_.width) - 1;
    return (r ^ preset_.xorout) & mask;
}

std::optional<uint32_t> ImageCrc(const CrcPreset& preset, const ImageReader& image, uint64_t origin,
                                 uint64_t begin, uint64_t end, uint8_t fill) {
    // The offsets are unsigned, so origin <= begin <= end must hold or the differences wrap.
    const uint64_t size = end - begin;
    if (size % uint64_t(preset.wordSize) != 0)
        return std::nullopt;
    // Pieces of whole words, one a thread; each reads its bytes in blocks that stay in
    // the cache.
    const unsigned threads = unsigned(std::clamp<uint64_t>(
        size / kMinThreadBytes, 1,
        std::min(kMaxThreads, std::max(1u, std::thread::hardware_concurrency()))));
    const uint64_t piece = (size / threads + 3) & ~uint64_t(3);
    std::vector<Crc> crcs;
    crcs.reserve(threads);
    crcs.push_back(Crc(preset));
    for (unsigned i = 1; i < threads; ++i)
        crcs.push_back(Crc::continuation(preset));
    // Each thread writes only its own slot here and in crcs, and both vectors have their full size
    // before a helper starts, so no lock is needed.
    std::vector<std::exception_ptr> errors(threads);
    const auto work = [&](unsigned i) {
        try {
            const uint64_t first = begin - origin + piece * i;
            const uint64_t last = std::min(first + piece, end - origin);
            const auto block = std::make_unique_for_overwrite<uint8_t[]>(kReadBlock);
            for (uint64_t at = first; at < last;) {
                const std::span<const uint8_t> bytes =
                    image(at, size_t(std::min<uint64_t>(kReadBlock, last - at)), block.get());
                // An empty read means the image has ended, so the rest of this piece is fill; a
                // short read just moves on.
                if (bytes.empty()) {
                    crcs[i].addFill(fill, last - at);
                    break;
                }
                crcs[i].add(bytes.data(), bytes.size());
                at += bytes.size();
            }
        } catch (...) {
            // An exception leaving a thread's function would end the program, so it is kept for
            // the caller's thread.
            errors[i] = std::current_exception();
        }
    };
    std::vector<std::jthread> helpers;
    for (unsigned i = 1; i < threads; ++i)
        helpers.emplace_back(work, i);
    // The calling thread works on piece 0 itself. If starting a helper throws, the destructor of
    // helpers joins those already running before the data they use goes away.
    work(0);
    // Destroying a jthread joins it, so errors and crcs are read only after all helpers are done.
    helpers.clear();
    for (const std::exception_ptr& error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
    // Every piece but the last is as long as the first.
    if (threads > 1) {
        const Crc::Shift whole = crcs[0].zeroBytes(piece);
        // The order matters: each join shifts everything gathered so far past the next piece.
        for (unsigned i = 1; i + 1 < threads; ++i)
            crcs[0].followedBy(crcs[i], whole);
        crcs[0].followedBy(crcs[threads - 1], crcs[0].zeroBytes(size - piece * (threads - 1)));
    }
    return crcs[0].value();
}

std::optional<uint32_t> ImageCrc(const CrcPreset& preset, std::span<const uint8_t> image,
                                 uint64_t origin, uint64_t begin, uint64_t end, uint8_t fill) {
    // Hands out views into the image and leaves the buffer unused, so nothing is copied; an offset
    // past the end gives the empty span that starts the fill.
    const ImageReader reader = [image](uint64_t offset, size_t size, uint8_t*) {
        return offset >= image.size()
                   ? std::span<const uint8_t>()
                   : image.subspan(size_t(offset),
                                   size_t(std::min<uint64_t>(size, image.size() - offset)));
    };
    return ImageCrc(preset, reader, origin, begin, end, fill);
}
