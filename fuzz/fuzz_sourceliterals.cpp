// libFuzzer target for the scanner of C and C++ literals: any bytes as a source file.
// It may reject the source, but what it keeps must be characters, each with a line of
// the source.
#include "toolbox/engine/sourceliterals.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
    CharacterSet set;
    try {
        AddSourceLiterals(set, text, "fuzz.c");
    } catch (const std::exception&) {
        return 0;
    }
    for (const auto& [code, origin] : set) {
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F) || code > 0x10FFFF)
            std::abort();
        if (origin.line < 1 || origin.line > lines)
            std::abort();
    }
    return 0;
}
