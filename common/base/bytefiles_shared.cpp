// The parts of the file layer that are the same on every system.
#include "bytefiles.h"

#include <cstring>

std::string_view InputFile::peek(size_t size) {
    if (peekedAt_ >= peeked_.size()) {
        std::string head(size, '\0');
        size_t used = 0;
        for (size_t n; used < size && (n = read(head.data() + used, size - used)) > 0;)
            used += n;
        head.resize(used);
        peeked_ = std::move(head);
        peekedAt_ = 0;
    }
    return std::string_view(peeked_).substr(peekedAt_);
}

size_t InputFile::takePeeked(char* data, size_t size) {
    const size_t n = std::min(size, peeked_.size() - peekedAt_);
    std::memcpy(data, peeked_.data() + peekedAt_, n);
    peekedAt_ += n;
    return n;
}
