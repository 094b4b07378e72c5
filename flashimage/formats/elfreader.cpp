/*
 * Reads the loadable bytes of a 32-bit or 64-bit ELF file, in either byte order, into a memory
 * image at their physical addresses. The header gives the places of the section and program
 * tables; the sections are gathered first, because each loadable segment is then cut down to the
 * parts that they cover. A file held in memory takes the same path through MemoryAccess. Header
 * and table reads go through ElfTable, which checks its extent once when it is built.
 */
#include "imagereaders.h"

#include "common/base/bytefiles.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kLoad = 1;     // PT_LOAD
constexpr uint32_t kNoBits = 8;   // SHT_NOBITS: takes memory, has no bytes in the file
constexpr uint64_t kAllocate = 2; // SHF_ALLOC

// Fields of a table read from the file, in the file's byte order; a field past the
// table's end is a file cut short.
class ElfTable {
public:
    ElfTable(RandomAccess& file, uint64_t offset, uint64_t size, bool big, const std::string& name)
        : big_(big) {
        // Subtracting after the first test avoids offset + size, which could wrap for a huge
        // offset. An empty table still needs an offset within the file.
        if (offset > file.size() || file.size() - offset < size)
            Fail(name + ": the ELF file is cut short (a header at " + std::to_string(offset) +
                 " lies past its end)");
        bytes_.resize(size_t(size));
        if (size)
            file.readAt(offset, size_t(size), bytes_.data());
    }
    // Takes the most significant byte first in both orders: for little-endian bytes 34 12, i = 0
    // reads 12, then 34, giving 0x1234. Callers must keep the field inside the table.
    uint64_t get(uint64_t offset, int size) const {
        uint64_t value = 0;
        for (int i = 0; i < size; ++i)
            value = value << 8 | bytes_[size_t(offset) + size_t(big_ ? i : size - 1 - i)];
        return value;
    }

private:
    std::vector<uint8_t> bytes_;
    bool big_;
};

// Lets text in memory stand in for a file. It only views the bytes, which must outlive it, and
// readAt checks no bounds, so the range has to be checked before the call.
class MemoryAccess : public RandomAccess {
public:
    explicit MemoryAccess(std::string_view bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    void readAt(uint64_t offset, size_t size, uint8_t* into) override {
        std::memcpy(into, bytes_.data() + offset, size);
    }

private:
    std::string_view bytes_;
};

struct Part {
    uint64_t offset; // in the file
    uint64_t size;
};

} // namespace

LoadedImage ReadElf(std::string_view file, const ReadContext& context) {
    MemoryAccess access(file);
    return ReadElf(access, context);
}

LoadedImage ReadElf(RandomAccess& file, const ReadContext& context) {
    const std::string& name = context.name;
    uint8_t ident[6] = {};
    if (file.size() >= 16)
        file.readAt(0, 6, ident);
    if (file.size() < 16 || (ident[4] != 1 && ident[4] != 2) || (ident[5] != 1 && ident[5] != 2))
        Fail(name + ": not an ELF file of a class and byte order known here");
    const bool w = ident[4] == 2;
    const bool big = ident[5] == 2;
    const ElfTable header(file, 0, w ? 64 : 52, big, name);
    // Addresses, offsets and sizes are 8 bytes wide in the 64-bit class and 4 in the other, which
    // also moves the fields behind them; hence the paired offsets below.
    const auto word = [w](const ElfTable& t, uint64_t at) { return t.get(at, w ? 8 : 4); };
    LoadedImage result;
    result.entry = word(header, 24);
    const uint64_t phoff = word(header, w ? 32 : 28);
    const uint64_t shoff = word(header, w ? 40 : 32);
    const uint64_t phentsize = header.get(w ? 54 : 42, 2);
    const uint64_t phnum = header.get(w ? 56 : 44, 2);
    const uint64_t shentsize = header.get(w ? 58 : 46, 2);
    const uint64_t shnum = shoff ? header.get(w ? 60 : 48, 2) : 0;
    // An entry may be longer than the standard one, as the loops step by the stated size, but a
    // shorter one would let field reads run into the next entry or past the table.
    if (phentsize < (w ? 56u : 32u) && phnum)
        Fail(name + ": the ELF file's program headers are too short");
    if (shentsize < (w ? 64u : 40u) && shnum)
        Fail(name + ": the ELF file's section headers are too short");

    // The bytes in the file that allocated sections with contents hold.
    std::vector<Part> sections;
    const ElfTable sectionTable(file, shoff, shnum * shentsize, big, name);
    for (uint64_t i = 0; i < shnum; ++i) {
        const uint64_t at = i * shentsize;
        const uint64_t type = sectionTable.get(at + 4, 4);
        const uint64_t flags = word(sectionTable, at + 8);
        const uint64_t offset = word(sectionTable, at + (w ? 24 : 16));
        const uint64_t size = word(sectionTable, at + (w ? 32 : 20));
        // Sections that take no memory when loaded, such as symbols and debug data, are left out.
        if ((flags & kAllocate) && type != kNoBits && size != 0)
            sections.push_back({offset, size});
    }

    const ElfTable programs(file, phoff, phnum * phentsize, big, name);
    for (uint64_t i = 0; i < phnum; ++i) {
        const uint64_t at = i * phentsize;
        if (programs.get(at, 4) != kLoad)
            continue;
        const uint64_t offset = word(programs, at + (w ? 8 : 4));
        const uint64_t physical = word(programs, at + (w ? 24 : 12));
        const uint64_t fileSize = word(programs, at + (w ? 32 : 16));
        // A segment of zero-initialised memory alone has no file bytes and adds nothing to the
        // image.
        if (fileSize == 0)
            continue;
        if (offset > file.size() || file.size() - offset < fileSize)
            Fail(name + ": segment " + std::to_string(i) + "'s bytes lie past the end of the file");
        std::vector<Part> parts;
        // Without usable sections, as in a stripped file with no section table, the whole segment
        // is taken.
        if (sections.empty())
            parts.push_back({offset, fileSize});
        for (const Part& s : sections) {
            // Clips the section to the segment: a segment at offset 0x1000 of 0x400 bytes and a
            // section at 0x1200 of 0x300 share 0x1200 to 0x1400. Headers and padding between
            // sections thus stay out of the image.
            const uint64_t begin = std::max(s.offset, offset);
            const uint64_t end = std::min(s.offset + s.size, offset + fileSize);
            if (begin < end)
                parts.push_back({begin, end - begin});
        }
        for (const Part& part : parts) {
            // Keeps the part's distance from the segment start: with physical address 0x08000000,
            // the part at 0x1200 above lands at 0x08000200.
            const uint64_t address = physical + (part.offset - offset);
            // Given room, the file is read straight into the image; otherwise the bytes go through
            // a buffer to PlaceRead.
            if (uint8_t* room = result.image.reserve(address, size_t(part.size))) {
                file.readAt(part.offset, size_t(part.size), room);
                continue;
            }
            std::vector<uint8_t> bytes(size_t(part.size));
            file.readAt(part.offset, bytes.size(), bytes.data());
            PlaceRead(result, context, 0, address, bytes.data(), bytes.size());
        }
    }
    if (result.image.empty())
        Fail(name + ": the ELF file has no loadable bytes");
    return result;
}
