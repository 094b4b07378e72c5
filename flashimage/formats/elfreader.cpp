#include "imagereaders.h"

#include "common/bytefiles.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kLoad = 1;     // PT_LOAD
constexpr uint32_t kNoBits = 8;   // SHT_NOBITS: takes memory, has no bytes in the file
constexpr uint64_t kAllocate = 2; // SHF_ALLOC

// The header fields at their offsets for either class and byte order.
class ElfFields {
public:
    ElfFields(std::string_view file, const std::string& name)
        : file_(file), name_(name), wide_(file[4] == 2), big_(file[5] == 2) {}

    bool wide() const { return wide_; }
    uint64_t get(uint64_t offset, int size) const {
        if (offset > file_.size() || file_.size() - offset < uint64_t(size))
            Fail(name_ + ": the ELF file is cut short (a header at " + std::to_string(offset) +
                 " lies past its end)");
        uint64_t value = 0;
        for (int i = 0; i < size; ++i) {
            const uint8_t byte = uint8_t(file_[offset + uint64_t(big_ ? i : size - 1 - i)]);
            value = value << 8 | byte;
        }
        return value;
    }
    // A field that is 4 bytes in 32-bit files and 8 in 64-bit ones.
    uint64_t word(uint64_t offset) const { return get(offset, wide_ ? 8 : 4); }

private:
    std::string_view file_;
    const std::string& name_;
    bool wide_;
    bool big_;
};

struct Part {
    uint64_t offset; // in the file
    uint64_t size;
};

} // namespace

LoadedImage ReadElf(std::string_view file, const ReadContext& context) {
    const std::string& name = context.name;
    if (file.size() < 16 || (file[4] != 1 && file[4] != 2) || (file[5] != 1 && file[5] != 2))
        Fail(name + ": not an ELF file of a class and byte order known here");
    const ElfFields f(file, name);
    const bool w = f.wide();
    LoadedImage result;
    result.entry = f.word(24);
    const uint64_t phoff = f.word(w ? 32 : 28);
    const uint64_t shoff = f.word(w ? 40 : 32);
    const uint64_t phentsize = f.get(w ? 54 : 42, 2);
    const uint64_t phnum = f.get(w ? 56 : 44, 2);
    const uint64_t shentsize = f.get(w ? 58 : 46, 2);
    const uint64_t shnum = f.get(w ? 60 : 48, 2);

    // The bytes in the file that allocated sections with contents hold.
    std::vector<Part> sections;
    for (uint64_t i = 0; shoff != 0 && i < shnum; ++i) {
        const uint64_t at = shoff + i * shentsize;
        const uint64_t type = f.get(at + 4, 4);
        const uint64_t flags = f.word(at + 8);
        const uint64_t offset = f.word(at + (w ? 24 : 16));
        const uint64_t size = f.word(at + (w ? 32 : 20));
        if ((flags & kAllocate) && type != kNoBits && size != 0)
            sections.push_back({offset, size});
    }

    for (uint64_t i = 0; i < phnum; ++i) {
        const uint64_t at = phoff + i * phentsize;
        if (f.get(at, 4) != kLoad)
            continue;
        const uint64_t offset = f.word(at + (w ? 8 : 4));
        const uint64_t physical = f.word(at + (w ? 24 : 12));
        const uint64_t fileSize = f.word(at + (w ? 32 : 16));
        if (fileSize == 0)
            continue;
        if (offset > file.size() || file.size() - offset < fileSize)
            Fail(name + ": segment " + std::to_string(i) + "'s bytes lie past the end of the file");
        std::vector<Part> parts;
        if (sections.empty())
            parts.push_back({offset, fileSize});
        for (const Part& s : sections) {
            const uint64_t begin = std::max(s.offset, offset);
            const uint64_t end = std::min(s.offset + s.size, offset + fileSize);
            if (begin < end)
                parts.push_back({begin, end - begin});
        }
        for (const Part& part : parts)
            PlaceRead(result, context, 0, physical + (part.offset - offset),
                      reinterpret_cast<const uint8_t*>(file.data() + part.offset),
                      size_t(part.size));
    }
    if (result.image.empty())
        Fail(name + ": the ELF file has no loadable bytes");
    return result;
}
