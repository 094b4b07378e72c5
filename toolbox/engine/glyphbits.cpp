#include "glyphbits.h"

#include "common/base/bytefiles.h"

#include <algorithm>

namespace {

// After this many repetitions marked by single bits, a 6-bit count follows.
constexpr int kBitRepeats = 10;
constexpr int kCounterBits = 6;
constexpr uint32_t kMostCounted = (1u << kCounterBits) - 1;

class BitWriter {
public:
    void put(uint32_t value, int bits) {
        for (int b = bits - 1; b >= 0; --b) {
            if (used_ % 8 == 0)
                bytes.push_back(0);
            if ((value >> b) & 1)
                bytes.back() |= uint8_t(0x80 >> (used_ % 8));
            ++used_;
        }
    }
    std::vector<uint8_t> bytes;

private:
    size_t used_ = 0;
};

class BitReader {
public:
    explicit BitReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint32_t get(int bits) {
        uint32_t value = 0;
        for (int b = 0; b < bits; ++b, ++at_) {
            if (at_ / 8 >= bytes_.size())
                Fail("a compressed glyph ends early");
            value = (value << 1) | ((bytes_[at_ / 8] >> (7 - at_ % 8)) & 1);
        }
        return value;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

// Rows after the first as their difference from the row above, which turns the
// vertical strokes of a glyph into runs of zeros.
std::vector<uint8_t> rowDifferences(std::span<const uint8_t> values, int width) {
    std::vector<uint8_t> out(values.begin(), values.end());
    for (size_t i = out.size(); i-- > size_t(width);)
        out[i] ^= values[i - size_t(width)];
    return out;
}

} // namespace

std::vector<uint8_t> PackPixels(std::span<const uint8_t> values, int bpp) {
    BitWriter writer;
    for (const uint8_t v : values)
        writer.put(v, bpp);
    return writer.bytes;
}

std::vector<uint8_t> UnpackPixels(std::span<const uint8_t> bytes, int bpp, size_t count) {
    BitReader reader(bytes);
    std::vector<uint8_t> values(count);
    for (uint8_t& v : values)
        v = uint8_t(reader.get(bpp));
    return values;
}

// Both directions follow one state machine, one value a step: a value written as it
// is (Single); after the same value twice, one bit a step saying "the same again" or
// "a new value follows" (Repeat); after the eleventh such bit, a count of further
// repetitions (Counter).
enum class RunState { Single, Repeat, Counter };

std::vector<uint8_t> CompressPixels(std::span<const uint8_t> values, int width, int bpp) {
    const std::vector<uint8_t> v = rowDifferences(values, width);
    BitWriter out;
    RunState state = RunState::Single;
    uint8_t previous = 0;
    uint32_t count = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        switch (state) {
        case RunState::Single:
            out.put(v[i], bpp);
            if (i > 0 && v[i] == previous) {
                state = RunState::Repeat;
                count = 0;
            }
            previous = v[i];
            break;
        case RunState::Repeat:
            if (v[i] != previous) {
                out.put(0, 1);
                out.put(v[i], bpp);
                previous = v[i];
                state = RunState::Single;
                break;
            }
            out.put(1, 1);
            if (++count == kBitRepeats + 1) {
                size_t more = 0;
                while (i + 1 + more < v.size() && v[i + 1 + more] == previous)
                    ++more;
                count = uint32_t(std::min<size_t>(more + 1, kMostCounted));
                out.put(count, kCounterBits);
                state = RunState::Counter;
            }
            break;
        case RunState::Counter:
            // count - 1 repetitions, then a value written as it is.
            if (--count == 0) {
                out.put(v[i], bpp);
                previous = v[i];
                state = RunState::Single;
            }
            break;
        }
    }
    return out.bytes;
}

std::vector<uint8_t> DecompressPixels(std::span<const uint8_t> bytes, int width, int height,
                                      int bpp) {
    BitReader in(bytes);
    std::vector<uint8_t> v(size_t(width) * size_t(height));
    RunState state = RunState::Single;
    uint8_t previous = 0;
    uint32_t count = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        switch (state) {
        case RunState::Single:
            v[i] = uint8_t(in.get(bpp));
            if (i > 0 && v[i] == previous) {
                state = RunState::Repeat;
                count = 0;
            }
            break;
        case RunState::Repeat:
            if (in.get(1) == 0) {
                v[i] = uint8_t(in.get(bpp));
                state = RunState::Single;
                break;
            }
            v[i] = previous;
            if (++count == kBitRepeats + 1) {
                count = in.get(kCounterBits);
                if (count == 0) {
                    v[i] = uint8_t(in.get(bpp));
                    state = RunState::Single;
                } else {
                    state = RunState::Counter;
                }
            }
            break;
        case RunState::Counter:
            v[i] = previous;
            if (--count == 0) {
                v[i] = uint8_t(in.get(bpp));
                state = RunState::Single;
            }
            break;
        }
        previous = v[i];
    }
    // Undo the row differences, top to bottom.
    for (size_t i = size_t(width); i < v.size(); ++i)
        v[i] ^= v[i - size_t(width)];
    return v;
}
