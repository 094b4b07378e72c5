#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

// Buffers that file data is read into or written from begin on a page boundary: the
// kernel copies the page cache to and from such memory several times faster than to
// memory a few bytes past a boundary, where malloc puts large blocks. Not zeroed, so a
// short file touches only the pages it fills.
// The Windows C runtime has no aligned_alloc; its aligned blocks need their own free.
#ifdef _WIN32
#include <malloc.h>
inline void* AllocateAligned(size_t alignment, size_t bytes) {
    return _aligned_malloc(bytes, alignment);
}
inline void FreeAligned(void* memory) {
    _aligned_free(memory);
}
#else
inline void* AllocateAligned(size_t alignment, size_t bytes) {
    return std::aligned_alloc(alignment, bytes);
}
inline void FreeAligned(void* memory) {
    std::free(memory);
}
#endif

struct PageBufferFree {
    void operator()(void* memory) const { FreeAligned(memory); }
};
template <typename T> using PageBuffer = std::unique_ptr<T[], PageBufferFree>;

constexpr size_t kPageSize = 4096;

template <typename T> PageBuffer<T> AllocatePageBuffer(size_t count) {
    const size_t bytes = (count * sizeof(T) + kPageSize - 1) / kPageSize * kPageSize;
    void* memory = AllocateAligned(kPageSize, bytes ? bytes : kPageSize);
    if (!memory)
        throw std::bad_alloc();
    return PageBuffer<T>(static_cast<T*>(memory));
}
