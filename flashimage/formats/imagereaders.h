#pragma once

#include "memoryimage.h"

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
};

enum class InputFormat { IntelHex, SRecord, TiTxt, Elf };

// The format of a file by its first bytes: the ELF magic, an "S" record type, a TI-TXT
// "@" address; anything else is read as Intel HEX, whose errors then say what is wrong.
InputFormat RecogniseFormat(std::string_view head);
const char* FormatName(InputFormat format);

// Each reader throws "NAME:LINE: reason" (ELF: "NAME: reason") on bad data; bytes a file
// gives twice keep the later ones, with a warning.
LoadedImage ReadIntelHex(std::string_view text, const ReadContext& context);
LoadedImage ReadSRecord(std::string_view text, const ReadContext& context);
LoadedImage ReadTiTxt(std::string_view text, const ReadContext& context);
// The file part of every loadable segment at its physical address; with section headers,
// only the bytes of the allocated sections that have contents (not the ELF header a
// segment may also map).
LoadedImage ReadElf(std::string_view file, const ReadContext& context);
LoadedImage ReadImage(InputFormat format, std::string_view content, const ReadContext& context);

// For the readers: the lines of a text, with their numbers, and the warning or error for
// bytes placed over earlier ones.
class TextLines {
public:
    explicit TextLines(std::string_view text);
    // The next line without its terminator (LF, CR LF or CR) and trailing blanks.
    bool next(std::string_view& line);
    uint32_t number() const { return number_; }

private:
    std::string_view text_;
    size_t pos_ = 0;
    uint32_t number_ = 0;
};

// "NAME:LINE: text", or "NAME: text" for line 0 (a file without lines).
std::string AtLine(const ReadContext& context, uint32_t line, const std::string& text);
[[noreturn]] void FailAtLine(const ReadContext& context, uint32_t line, const std::string& text);
void PlaceRead(LoadedImage& into, const ReadContext& context, uint32_t line, uint64_t address,
               const uint8_t* data, size_t size);
// The value of a hex digit, or -1.
int HexDigit(char c);
