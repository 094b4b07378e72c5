#include "tablegenerator.h"

#include "common/base/bytefiles.h"
#include "common/base/pagebuffer.h"

#include <algorithm>
#include <array>
#include <cstring>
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

// Two upper-case hex digits for every byte value, in the order they are written.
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
        : target_(target), block_(AllocatePageBuffer<char>(kWriteBlock)) {}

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
    PageBuffer<char> block_;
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

// A whole data line at once: its text with every element's digits as zeros, copied,
// then the digits stored at their fixed places. Most lines of a table are whole.
class LineTemplate {
public:
    LineTemplate(int tabs, std::string_view opening, bool quoted, int width, int columns)
        : width_(width), columns_(columns),
          element_(opening.size() + 2 * size_t(width) + (quoted ? 3 : 2)),
          digits_(tabs + opening.size()) {
        text_.assign(size_t(tabs), '\t');
        for (int c = 0; c < columns; ++c) {
            text_ += opening;
            text_.append(2 * size_t(width), '0');
            text_ += quoted ? "\", " : ", ";
        }
        text_ += "\r\n";
    }
    int columns() const { return columns_; }
    size_t size() const { return text_.size(); }

    // Writes the line of the elements at `records` to `at`; returns its end.
    char* write(char* at, const unsigned char* records) const {
        std::memcpy(at, text_.data(), text_.size());
        char* digits = at + digits_;
        for (int c = 0; c < columns_; ++c, digits += element_, records += width_) {
            // Little-endian: the last byte is written first.
            for (int b = 0; b < width_; ++b)
                std::memcpy(digits + 2 * b, kHexPairs[records[width_ - 1 - b]].data(), 2);
        }
        return at + text_.size();
    }

private:
    int width_;
    int columns_;
    size_t element_; // characters from one element's digits to the next one's
    size_t digits_;  // where the first element's digits begin
    std::string text_;
};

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
    const PageBuffer<char> block = AllocatePageBuffer<char>(kReadBlock);
    uint8_t counter = 0; // 8 bits on purpose: column count 0 means lines of 256 elements
    bool lineOpen = false;
    // Lines end after 1 to 256 elements; another count gives one endless line.
    const int perLine = columns == 0 ? 256 : columns > 0 && columns <= 255 ? columns : 0;
    const LineTemplate line(tabs, opening, vhdl, width, perLine);
    for (uint64_t done = 0; done < count;) {
        const size_t records = size_t(std::min<uint64_t>(count - done, kReadBlock / size_t(width)));
        readFully(input, inputName, block.get(), records * size_t(width));
        const auto* record = reinterpret_cast<const unsigned char*>(block.get());
        size_t r = 0;
        while (r < records) {
            // Whole lines while a line begins and the block holds one.
            if (perLine > 0 && !lineOpen) {
                for (; records - r >= size_t(perLine);
                     r += size_t(perLine), record += width * perLine)
                    p = line.write(out.room(p, line.size()), record);
            }
            // Then element by element, up to the end of the line or of the block.
            while (r < records) {
                p = out.room(p, kLongestPiece);
                if (!lineOpen) {
                    p = std::copy_n(dataIndent.data(), tabs, p);
                    lineOpen = true;
                }
                p = std::copy(opening.begin(), opening.end(), p);
                for (int b = width - 1; b >= 0; --b) // little-endian: the last byte first
                    p = std::copy_n(kHexPairs[record[b]].data(), 2, p);
                *p = '"';
                p += closing;
                *p++ = ',';
                *p++ = ' ';
                ++r;
                record += width;
                if (++counter == columns) {
                    *p++ = '\r';
                    *p++ = '\n';
                    counter = 0;
                    lineOpen = false;
                    break;
                }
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
