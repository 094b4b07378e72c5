#include "jpegsegments.h"

namespace {

// The file's bytes as the decoder reads them: zeros past the end.
class Stream {
public:
    explicit Stream(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    int byte() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
    int word() {
        const int high = byte();
        return high << 8 | byte();
    }
    void skip(int n) { at_ = size_t(n) < bytes_.size() - at_ ? at_ + size_t(n) : bytes_.size(); }
    bool atEnd() const { return at_ >= bytes_.size(); }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

constexpr int kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kDht = 0xC4;

bool isRestart(int marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

// The byte after the next 0xFF and its fill bytes; stray bytes before it are passed over.
int nextMarker(Stream& in) {
    while (!in.atEnd() && in.byte() != 0xFF) {
    }
    int marker = in.byte();
    while (marker == 0xFF && !in.atEnd())
        marker = in.byte();
    return marker;
}

// The marker that ends a scan's coded data: 0xFF 0x00 is a stuffed data byte and the
// restart markers belong to the scan.
int markerAfterScan(Stream& in) {
    for (;;) {
        const int marker = nextMarker(in);
        if (in.atEnd() || (marker != 0 && !isRestart(marker)))
            return marker;
    }
}

enum class Tables { Fit, TooManyCodes, DecoderRefuses };

// A DHT segment's tables. The decoder lays out one table's codes in 256 places before
// it checks them, so more than 256 codes would write past its arrays.
Tables huffmanTables(Stream& in) {
    int left = in.word() - 2;
    while (left > 0) {
        const int kind = in.byte();
        if (kind >> 4 > 1 || (kind & 15) > 3)
            return Tables::DecoderRefuses;
        int codes = 0;
        for (int length = 0; length < 16; ++length)
            codes += in.byte();
        if (codes > 256)
            return Tables::TooManyCodes;
        in.skip(codes);
        left -= 17 + codes;
    }
    return left == 0 ? Tables::Fit : Tables::DecoderRefuses;
}

} // namespace

std::string JpegSegmentFault(std::span<const uint8_t> bytes) {
    Stream in(bytes);
    if (in.byte() != 0xFF)
        return {};
    int marker = in.byte();
    while (marker == 0xFF && !in.atEnd())
        marker = in.byte();
    if (marker != kSoi)
        return {};
    marker = nextMarker(in);
    while (!in.atEnd() && marker != kEoi) {
        if (marker == kDht) {
            const Tables tables = huffmanTables(in);
            if (tables == Tables::TooManyCodes)
                return "the JPEG's Huffman table is corrupt (more than 256 codes)";
            if (tables == Tables::DecoderRefuses)
                return {};
        } else if (marker == 0 || isRestart(marker)) {
            return {}; // the decoder stops here with its own message
        } else {
            const int length = in.word();
            if (length < 2)
                return {};
            in.skip(length - 2);
        }
        marker = marker == kSos ? markerAfterScan(in) : nextMarker(in);
    }
    return {};
}
