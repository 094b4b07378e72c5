// libFuzzer target for the GPOS kerning reader: any bytes as a font's GPOS table. It
// must stay inside the table and answer every pair.
#include "toolbox/engine/gposkerning.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const GposKerning kerning(std::vector<uint8_t>(data, data + size));
    if (kerning.empty())
        return 0;
    for (uint16_t left = 0; left < 8; ++left)
        for (uint16_t right = 0; right < 8; ++right)
            kerning.value(left, right);
    return 0;
}
