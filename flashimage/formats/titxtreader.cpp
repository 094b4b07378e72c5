#include "imagereaders.h"

#include "flashimage/engine/hexlinereader.h"

#include <vector>

LoadedImage ReadTiTxt(ByteSource& source, const ReadContext& context) {
    LoadedImage result;
    result.image.expect(context.sizeHint / 3);
    HexLineReader lines(source);
    std::string_view line;
    std::optional<uint64_t> address;
    std::vector<uint8_t> bytes;
    bool ended = false;
    while (!ended && lines.next(line)) {
        const uint32_t number = lines.lineNumber();
        // A longer line spanning two blocks would not come whole.
        if (line.size() >= HexLineReader::kMaxKept)
            FailAtLine(context, number,
                       "the line is longer than " + std::to_string(HexLineReader::kMaxKept - 1) +
                           " characters");
        line = Trimmed(line);
        if (line.empty())
            continue;
        if (line[0] == 'q' || line[0] == 'Q') {
            ended = true;
            continue;
        }
        if (line[0] == '@') {
            uint64_t value = 0;
            const std::string_view digits = line.substr(1);
            if (digits.empty() || digits.size() > 8)
                FailAtLine(context, number, "'@' needs an address of 1 to 8 hex digits");
            for (const char c : digits) {
                const int digit = HexDigit(c);
                if (digit < 0)
                    FailAtLine(context, number,
                               "'" + std::string(digits) + "' is not a hex address");
                value = value << 4 | unsigned(digit);
            }
            address = value;
            continue;
        }
        if (!address)
            FailAtLine(context, number, "data before the first '@' address");
        bytes.clear();
        for (size_t i = 0; i < line.size();) {
            if (line[i] == ' ' || line[i] == '\t') {
                ++i;
                continue;
            }
            const int high = HexDigit(line[i]);
            const int low = i + 1 < line.size() ? HexDigit(line[i + 1]) : -1;
            const bool apart = i + 2 >= line.size() || line[i + 2] == ' ' || line[i + 2] == '\t';
            if (high < 0 || low < 0 || !apart)
                FailAtLine(context, number,
                           "'" + std::string(line.substr(i, 3)) + "' is not a hex byte");
            bytes.push_back(uint8_t(high << 4 | low));
            i += 2;
        }
        if (context.debug)
            context.debug(context.name + ":" + std::to_string(number) + ": " +
                          std::to_string(bytes.size()) + " bytes");
        PlaceRead(result, context, number, *address, bytes.data(), bytes.size());
        *address += bytes.size();
    }
    // As for a HEX file without its end record: the file may be cut short.
    if (!ended)
        WarnAtLine(context, lines.lineNumber(),
                   "the file ends without its 'q' line; it may be cut short");
    if (result.image.empty())
        Fail(context.name + ": no data bytes");
    return result;
}
