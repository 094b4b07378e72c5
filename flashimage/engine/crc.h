#pragma once

// The CRCs a firmware image is stamped with, by the parameters of the public CRC
// catalogue (width, poly, init, refin, refout, xorout), and the STM32 CRC unit, which
// takes 32-bit words.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

struct CrcPreset {
    const char* name;      // as given to --crc
    const char* catalogue; // the catalogue's name for the parameters
    int width;             // 8, 16 or 32 bits
    uint32_t poly;
    uint32_t init;
    bool refin;
    bool refout;
    uint32_t xorout;
    // 4: the data goes in as 32-bit words, each read little-endian from the image;
    // a range must then hold whole words.
    int wordSize;
    uint32_t check; // of the bytes "123456789" ("12345678" when fed words)
};

// Every preset, in the order --crc-list shows them.
std::span<const CrcPreset> CrcPresets();
// The preset of that name, or null.
const CrcPreset* FindCrcPreset(std::string_view name);
// The ASCII bytes a preset's check value is computed over.
std::string_view CrcCheckText(const CrcPreset& preset);

// A CRC computed as its bytes stream by, eight at a time.
class Crc {
public:
    explicit Crc(const CrcPreset& preset);

    // A CRC of the bytes after the ones another took: it starts from an empty register,
    // so the two can be worked out at once and joined by followedBy().
    static Crc continuation(const CrcPreset& preset);

    void add(const uint8_t* data, size_t size);
    void addFill(uint8_t byte, uint64_t count);
    // False when the bytes added do not make whole words of a word-fed unit.
    bool whole() const { return pending_ == 0; }
    uint32_t value() const;
    // What `count` zero bytes do to the register: column i is the image of bit i.
    using Shift = std::array<uint32_t, 32>;
    Shift zeroBytes(uint64_t count) const;
    // As if the bytes `next` took (whole words, as many as `shift` was made for) had
    // been added here.
    void followedBy(const Crc& next, const Shift& shift);

private:
    void addBytes(const uint8_t* data, size_t size);

    const CrcPreset& preset_;
    uint32_t table_[8][256];
    uint32_t register_;
    int shift_; // a register of fewer than 32 bits is kept in the top bits unreflected
    uint8_t word_[4];
    int pending_ = 0; // bytes of a word not yet fed
    // The shift of the last length of stream, kept: the blocks are mostly alike.
    size_t streamSteps_ = 0;
    Shift streamShift_{};
};

// Up to `size` of the image's bytes from an offset (fewer at its end): read into
// `buffer`, which holds `size`, or wherever they already lie. Called from several
// threads at once.
using ImageReader =
    std::function<std::span<const uint8_t>(uint64_t offset, size_t size, uint8_t* buffer)>;

// The CRC of an image's bytes from `begin` up to `end` (addresses), the image beginning
// at `origin` <= begin; bytes past its end count as `fill`. Nothing when a word-fed unit
// would get a range that is not whole words. A large range is split among threads.
std::optional<uint32_t> ImageCrc(const CrcPreset& preset, const ImageReader& image, uint64_t origin,
                                 uint64_t begin, uint64_t end, uint8_t fill);
std::optional<uint32_t> ImageCrc(const CrcPreset& preset, std::span<const uint8_t> image,
                                 uint64_t origin, uint64_t begin, uint64_t end, uint8_t fill);
