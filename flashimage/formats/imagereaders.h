#pragma once

#include "memoryimage.h"

#include "common/base/bytefiles.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// What one input file gives: its bytes and its entry (start) address when it names one.
struct LoadedImage {
    MemoryImage image;
    std::optional<uint64_t> entry;
};

// What a reader reports besides the bytes.
struct ReadContext {
    std::string name;    // the file, for messages
    bool strict = false; // bytes given twice in the file are an error, not a warning
    std::function<void(const std::string&)> warn;  // "NAME:LINE: warning: ..."
    std::function<void(const std::string&)> debug; // a line per record, when set
    uint64_t sizeHint = 0; // the input's size when known: room for its bytes is taken at once
};

enum class InputFormat { IntelHex, SRecord, TiTxt, Elf };

// The format of a file by its first bytes: the ELF magic, an "S" record type, a TI-TXT
// "@" address; anything else is read as Intel HEX, whose errors then say what is wrong.
InputFormat RecogniseFormat(std::string_view head);

// A text in memory as a source.
class TextSource : public ByteSource {
public:
    explicit TextSource(std::string_view text) : text_(text) {}
    size_t read(char* data, size_t size) override;

private:
    std::string_view text_;
};

// Each reader throws "NAME:LINE: reason" (ELF: "NAME: reason") on bad data; bytes a file
// gives twice keep the later ones, with a warning. The text formats are read as they
// stream in, in blocks.
LoadedImage ReadIntelHex(ByteSource& text, const ReadContext& context);
LoadedImage ReadSRecord(ByteSource& text, const ReadContext& context);
LoadedImage ReadTiTxt(ByteSource& text, const ReadContext& context);
// A file read at offsets; readAt() throws on an error or a short read.
class RandomAccess {
public:
    virtual ~RandomAccess() = default;
    virtual uint64_t size() const = 0;
    virtual void readAt(uint64_t offset, size_t size, uint8_t* into) = 0;
};

// The file part of every loadable segment at its physical address; with section headers,
// only the bytes of the allocated sections that have contents (not the ELF header a
// segment may also map). The segments are read straight into the image.
LoadedImage ReadElf(RandomAccess& file, const ReadContext& context);
LoadedImage ReadElf(std::string_view file, const ReadContext& context);
// A text format from `source`, or an ELF file whole in `content`.
LoadedImage ReadImage(InputFormat format, ByteSource& source, const ReadContext& context);
LoadedImage ReadImage(InputFormat format, std::string_view content, const ReadContext& context);

// For the readers. "NAME:LINE: text", or "NAME: text" for line 0 (a file without lines).
std::string AtLine(const ReadContext& context, uint32_t line, const std::string& text);
[[noreturn]] void FailAtLine(const ReadContext& context, uint32_t line, const std::string& text);
// A doubtful input: a warning, or an error under `strict`.
void WarnAtLine(const ReadContext& context, uint32_t line, const std::string& text);
// Places bytes, warning of those placed over earlier ones.
void PlaceRead(LoadedImage& into, const ReadContext& context, uint32_t line, uint64_t address,
               const uint8_t* data, size_t size);
// The value of a hex digit, or -1.
int HexDigit(char c);
// The line without its leading and trailing blanks.
std::string_view Trimmed(std::string_view line);
