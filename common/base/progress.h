#pragma once

// How a long run tells how far it got, and how the user stops it.

#include <cstdint>
#include <functional>

// Told how many of `total` bytes are done; returns false once the user cancelled.
using ProgressCallback = std::function<bool(uint64_t done, uint64_t total)>;

// Thrown where a run stops because its progress callback said so. Not an error: the run
// ends silently, as a cancelled dialog does.
struct Cancelled {};
