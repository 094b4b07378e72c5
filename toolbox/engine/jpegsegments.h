#pragma once

// A look at a JPEG's marker segments before the picture decoder trusts them.

#include <cstdint>
#include <span>
#include <string>

// Why the JPEG in `bytes` may not be handed to the decoder, or empty when it may (or
// when the bytes are no JPEG, or a JPEG the decoder refuses by itself). Walks the
// markers the way the decoder does, entropy-coded data included.
std::string JpegSegmentFault(std::span<const uint8_t> bytes);
