// libFuzzer target for the record decoder: any bytes as one line. The decoder must not
// read or write out of bounds, and a success must hold what the line says.
#include "flashimage/core/hexrecord.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(bytes), size);
    // Exactly the largest record on the heap, so ASan sees any write past it.
    auto* data = static_cast<uint8_t*>(std::malloc(kMaxRecordBytes));
    int32_t byteCount = 0;
    int32_t address = 0;
    const uint8_t result = DecodeHexRecord(line, byteCount, address, data);
    if (result < hrBadContent &&
        (byteCount < 0 || byteCount > kMaxRecordBytes || address < 0 || address > 0xFFFF))
        std::abort();
    std::free(data);
    return 0;
}
