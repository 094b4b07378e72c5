// libFuzzer target for the record decoder: any bytes as one line. The decoder must not
// read or write out of bounds, a success must hold what the line says, and a long line
// cut after the longest record and followed by its folded rest must decode alike.
#include "flashimage/engine/hexrecord.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Decoded {
    uint8_t result;
    int32_t byteCount = 0;
    int32_t address = 0;
    uint8_t* data;
};

// Exactly the largest record on the heap, so ASan sees any write past it.
Decoded decode(std::string_view line) {
    Decoded d{0, 0, 0, static_cast<uint8_t*>(std::malloc(kMaxRecordBytes))};
    d.result = DecodeHexRecord(line, d.byteCount, d.address, d.data);
    if (d.result < hrBadContent &&
        (d.byteCount < 0 || d.byteCount > kMaxRecordBytes || d.address < 0 || d.address > 0xFFFF))
        std::abort();
    return d;
}

bool same(const Decoded& a, const Decoded& b) {
    return a.result == b.result &&
           (a.result >= hrBadContent || (a.byteCount == b.byteCount && a.address == b.address &&
                                         std::equal(a.data, a.data + a.byteCount, b.data)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(bytes), size);
    const Decoded whole = decode(line);
    constexpr size_t kCut = 521; // odd: the rest starts at a pair
    if (line.size() > kCut) {
        HexLineTail tail;
        tail.add(line.substr(kCut));
        const Decoded folded = decode(std::string(line.substr(0, kCut)) + tail.text());
        if (!same(whole, folded))
            std::abort();
        std::free(folded.data);
    }
    std::free(whole.data);
    return 0;
}
