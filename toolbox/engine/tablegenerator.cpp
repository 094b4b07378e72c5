#include "tablegenerator.h"

#include "common/base/bytefiles.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

namespace {

// What differs between the widths.
struct WidthTexts {
    const char* vhdlVector;
    const char* cType;
    const char* stdintType;
};

WidthTexts textsOf(ElementWidth width) {
    switch (width) {
    case ElementWidth::Byte:
        return {"std_logic_vector(7 downto 0)", "unsigned char", "uint8_t"};
    case ElementWidth::Word:
        return {"std_logic_vector(15 downto 0)", "unsigned word", "uint16_t"};
    case ElementWidth::Dword:
        break;
    }
    return {"std_logic_vector(31 downto 0)", "unsigned long word", "uint32_t"};
}

// Two upper-case hex digits for every byte value.
constexpr std::array<std::array<char, 2>, 256> kHexPairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (int i = 0; i < 256; ++i)
        pairs[i] = {digits[i >> 4], digits[i & 15]};
    return pairs;
}();

// A multiple of every width, so records never straddle two reads.
constexpr size_t kReadBlock = 1 << 20;
constexpr size_t kWriteBlock = 1 << 20;
// The longest piece appended at once: a line's tabs and one element with its
// separator and, for a lone VHDL element, its index.
constexpr size_t kLongestPiece = kMaxTableTabs + 24;

// Gathers output in one large block, so the file sees few, large writes. Writers keep
// their own cursor into the block: a cursor held in a local lets the compiler keep it in
// a register while it stores characters.
class BlockWriter {
public:
    // Pages of the block are only touched as text reaches them: a small table costs
    // no megabyte of page faults.
    explicit BlockWriter(ByteTarget& target)
        : target_(target), block_(std::make_unique_for_overwrite<char[]>(kWriteBlock)) {}

    char* start() { return block_.get(); }
    // A cursor with room for `size` bytes: `at` itself, or the block's start once
    // everything before `at` is written out.
    char* room(char* at, size_t size) {
        if (size_t(block_.get() + kWriteBlock - at) >= size)
            return at;
        writeOut(at);
        return block_.get();
    }
    char* appendLine(char* at, std::string_view line) {
        at = room(at, line.size() + 2);
        at = std::copy(line.begin(), line.end(), at);
        *at++ = '\r';
        *at++ = '\n';
        return at;
    }
    // Writes out everything before `at`.
    void writeOut(const char* at) {
        const size_t size = size_t(at - block_.get());
        target_.writeAt(written_, block_.get(), size);
        written_ += size;
    }

private:
    ByteTarget& target_;
    std::unique_ptr<char[]> block_;
    uint64_t written_ = 0;
};

// Fills `buffer` with `size` bytes, or throws: a read may hand out less than asked, and
// an input that shrinks while it is read is an error.
void readFully(ByteSource& input, const std::string& name, char* buffer, size_t size) {
    while (size > 0) {
        const size_t got = input.read(buffer, size);
        if (got == 0)
            Fail(name + ": the file became shorter while it was read");
        buffer += got;
        size -= got;
    }
}

} // namespace

void WriteTable(ByteSource& input, const std::string& inputName, uint64_t size, ByteTarget& output,
                const TableOptions& options, const ProgressCallback& progress) {
    const int width = int(options.width);
    const WidthTexts texts = textsOf(options.width);
    const bool vhdl = options.format == TableFormat::Vhdl;
    const uint64_t count = size / uint64_t(width);
    const int tabs = std::clamp(options.tabs, 0, kMaxTableTabs);
    const std::string dataIndent(size_t(tabs), '\t');
    const std::string outerIndent(size_t(std::max(tabs - 1, 0)), '\t');

    BlockWriter out(output);
    char* p = out.start();
    if (vhdl) {
        p = out.appendLine(p, outerIndent + "type tRom_Array is array(0 to " +
                                  std::to_string(int64_t(count) - 1) + ") of " + texts.vhdlVector +
                                  ";");
        p = out.appendLine(p, outerIndent + "constant " +
                                  (options.name.empty() ? "DATA_ROM" : options.name) +
                                  " :  tRom_Array := (");
        // An aggregate needs two elements or names its choices: a lone element by its
        // index, no element by "others".
        if (count == 0)
            p = out.appendLine(p, dataIndent + "others => (others => '0')");
    } else {
        if (options.stdint)
            p = out.appendLine(p, outerIndent + "#include <stdint.h>");
        p = out.appendLine(p, outerIndent + "const " +
                                  (options.stdint ? texts.stdintType : texts.cType) + " " +
                                  (options.name.empty() ? "data" : options.name) + "[] = {");
    }

    // An element is an opening pair, the digits, a closing quote in VHDL, then ", ".
    const std::string_view opening = vhdl && count == 1 ? "0 => x\"" : vhdl ? "x\"" : "0x";
    const int closing = vhdl ? 1 : 0;
    const int columns = options.columns;
    auto block = std::make_unique_for_overwrite<char[]>(kReadBlock);
    uint8_t counter = 0; // 8 bits on purpose: column count 0 means lines of 256 elements
    bool lineOpen = false;
    for (uint64_t done = 0; done < count;) {
        const size_t records = size_t(std::min<uint64_t>(count - done, kReadBlock / size_t(width)));
        readFully(input, inputName, block.get(), records * size_t(width));
        const auto* record = reinterpret_cast<const unsigned char*>(block.get());
        for (size_t r = 0; r < records; ++r, record += width) {
            p = out.room(p, kLongestPiece);
            if (!lineOpen) {
                p = std::copy_n(dataIndent.data(), tabs, p);
                lineOpen = true;
            }
            p = std::copy(opening.begin(), opening.end(), p);
            for (int b = width - 1; b >= 0; --b) // little-endian: the last byte is written first
                p = std::copy_n(kHexPairs[record[b]].data(), 2, p);
            *p = '"';
            p += closing;
            *p++ = ',';
            *p++ = ' ';
            if (++counter == columns) {
                *p++ = '\r';
                *p++ = '\n';
                counter = 0;
                lineOpen = false;
            }
        }
        done += records;
        if (progress && !progress(done * uint64_t(width), count * uint64_t(width)))
            throw Cancelled();
    }
    if (count > 0) {
        // The last element loses its comma and keeps the blank. It is still in the block:
        // nothing is written out between an element and the next room() call.
        char* const comma = lineOpen ? p - 2 : p - 4;
        p = std::copy(comma + 1, p, comma);
    }
    if (lineOpen) {
        *p++ = '\r';
        *p++ = '\n';
    }
    p = out.appendLine(p, outerIndent + (vhdl ? ");" : "};"));
    out.writeOut(p);
}

TableSize CreateTable(const std::filesystem::path& input, const std::filesystem::path& output,
                      const TableOptions& options, const ProgressCallback& progress) {
    InputFile in(input);
    // The VHDL header states the element count before the data: the size must be known.
    in.spool();
    const uint64_t size = *in.size();
    if (options.refuseEmpty && size < uint64_t(options.width))
        Fail(in.name() + ": no whole element to write, and a C array cannot be empty");
    EnsureNotOwnInput(input, output);
    OutputFile out(output);
    WriteTable(in, in.name(), size, out, options, progress);
    out.commit();
    const auto width = uint64_t(options.width);
    return {size / width, size % width};
}
