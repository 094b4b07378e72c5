/*
 * Picks a reader for an input and holds the helpers the readers share. RecogniseFormat chooses
 * from the first bytes, and ReadImage dispatches on that choice, wrapping in-memory text in a
 * TextSource so that text readers see a stream either way. Messages get their file and line prefix
 * from AtLine, and WarnAtLine decides between warning and throwing, which PlaceRead relies on for
 * overlapping bytes.
 */
#include "imagereaders.h"

#include "common/base/bytefiles.h"
#include "flashimage/engine/hexplacement.h"

#include <algorithm>
#include <cstring>

namespace {

std::string_view withoutByteOrderMark(std::string_view text) {
    return text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
}

} // namespace

InputFormat RecogniseFormat(std::string_view head) {
    // The literal is in two pieces because the E would otherwise be read as another digit of the
    // \x7F escape.
    if (head.substr(0, 4) == "\x7F"
                             "ELF")
        return InputFormat::Elf;
    head = withoutByteOrderMark(head);
    const size_t first = head.find_first_not_of(" \t\r\n");
    // An empty or blank head lands here, which also keeps head[first] below in range.
    if (first == std::string_view::npos)
        return InputFormat::IntelHex;
    const char c = head[first];
    // The digit is required too, so a text that merely begins with the letter S is not taken for
    // S-records.
    if ((c == 'S' || c == 's') && first + 1 < head.size() && head[first + 1] >= '0' &&
        head[first + 1] <= '9')
        return InputFormat::SRecord;
    if (c == '@')
        return InputFormat::TiTxt;
    return InputFormat::IntelHex;
}

LoadedImage ReadImage(InputFormat format, ByteSource& source, const ReadContext& context) {
    switch (format) {
    case InputFormat::SRecord:
        return ReadSRecord(source, context);
    case InputFormat::TiTxt:
        return ReadTiTxt(source, context);
    case InputFormat::IntelHex:
    case InputFormat::Elf:
        break;
    }
    // ELF needs the whole file, not a stream, so it is handled by the overload below; passed here
    // it is read as Intel HEX.
    return ReadIntelHex(source, context);
}

LoadedImage ReadImage(InputFormat format, std::string_view content, const ReadContext& context) {
    if (format == InputFormat::Elf)
        return ReadElf(content, context);
    TextSource source(content);
    return ReadImage(format, source, context);
}

// Each call consumes what it copies, so the next one continues there; 0 means the text is used up.
size_t TextSource::read(char* data, size_t size) {
    const size_t n = std::min(size, text_.size());
    std::memcpy(data, text_.data(), n);
    text_.remove_prefix(n);
    return n;
}

std::string_view Trimmed(std::string_view line) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!line.empty() && blank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && blank(line.back()))
        line.remove_suffix(1);
    return line;
}

std::string AtLine(const ReadContext& context, uint32_t line, const std::string& text) {
    return context.name + (line ? ":" + std::to_string(line) : std::string()) + ": " + text;
}

void FailAtLine(const ReadContext& context, uint32_t line, const std::string& text) {
    Fail(AtLine(context, line, text));
}

void WarnAtLine(const ReadContext& context, uint32_t line, const std::string& text) {
    if (context.strict)
        FailAtLine(context, line, text);
    if (context.warn)
        context.warn(AtLine(context, line, "warning: " + text));
}

void PlaceRead(LoadedImage& into, const ReadContext& context, uint32_t line, uint64_t address,
               const uint8_t* data, size_t size) {
    // The bytes are placed before the clash is reported, so under strict the error leaves them in
    // the image.
    const MemoryImage::Clash clash = into.image.place(address, data, size);
    if (clash.count == 0)
        return;
    WarnAtLine(context, line,
               "bytes " + HexAddress(clash.first) + "-" + HexAddress(clash.last) +
                   " were already written");
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    // Setting bit 0x20 folds upper case to lower: 'A' (0x41) becomes 'a' (0x61) and yields 10.
    // Digits have already returned.
    c = char(c | 0x20);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
