#include "imagereaders.h"

#include "flashimage/engine/hexlinereader.h"
#include "flashimage/engine/hexplacement.h"
#include "flashimage/engine/hexrun.h"

namespace {

// The address bytes of each record type; 0 for a type that has none of its own.
constexpr int kAddressBytes[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};

} // namespace

LoadedImage ReadSRecord(ByteSource& source, const ReadContext& context) {
    LoadedImage result;
    result.image.expect(context.sizeHint / 2);
    HexLineReader lines(source);
    std::string_view line;
    uint8_t bytes[256];
    uint64_t dataRecords = 0;
    bool any = false;
    while (lines.next(line)) {
        const uint32_t number = lines.lineNumber();
        line = Trimmed(line);
        if (line.empty())
            continue;
        if (line.size() < 4 || (line[0] != 'S' && line[0] != 's') || line[1] < '0' || line[1] > '9')
            FailAtLine(context, number, "not an S-record (it should begin with S and a digit)");
        const int type = line[1] - '0';
        if (type == 4)
            FailAtLine(context, number, "S4 is a reserved record type");
        const std::string_view hex = line.substr(2);
        if (hex.size() % 2 != 0)
            FailAtLine(context, number, "the record has an odd number of hex digits");
        const size_t count = hex.size() / 2;
        if (count > 256)
            FailAtLine(context, number, "the record is longer than 255 bytes");
        if (!DecodeHexPairs(hex.data(), count, bytes))
            for (size_t i = 0; i < count; ++i)
                if (HexDigit(hex[2 * i]) < 0 || HexDigit(hex[2 * i + 1]) < 0)
                    FailAtLine(context, number,
                               "'" + std::string(hex.substr(2 * i, 2)) + "' is not a hex byte");
        if (bytes[0] != count - 1)
            FailAtLine(context, number,
                       "the record's byte count says " + std::to_string(bytes[0]) +
                           " bytes, it holds " + std::to_string(count - 1));
        unsigned sum = 0;
        for (size_t i = 0; i + 1 < count; ++i)
            sum += bytes[i];
        const uint8_t checksum = uint8_t(~sum);
        if (checksum != bytes[count - 1])
            FailAtLine(context, number,
                       "bad checksum " + HexAddress(bytes[count - 1]) + ", the bytes give " +
                           HexAddress(checksum));
        const int addressBytes = kAddressBytes[type];
        if (count < size_t(addressBytes) + 2)
            FailAtLine(context, number, "the record is too short for its address");
        uint64_t address = 0;
        for (int i = 0; i < addressBytes; ++i)
            address = address << 8 | bytes[1 + i];
        const uint8_t* data = bytes + 1 + addressBytes;
        const size_t size = count - 2 - size_t(addressBytes);
        any = true;
        if (context.debug)
            context.debug(context.name + ":" + std::to_string(number) + ": S" +
                          std::to_string(type) + " " + HexAddress(address) + ", " +
                          std::to_string(size) + " bytes");
        switch (type) {
        case 1:
        case 2:
        case 3:
            ++dataRecords;
            PlaceRead(result, context, number, address, data, size);
            break;
        case 5:
        case 6:
            if (address != (dataRecords & (type == 5 ? 0xFFFF : 0xFFFFFF)))
                FailAtLine(context, number,
                           "the count record says " + std::to_string(address) +
                               " data records, the file has " + std::to_string(dataRecords) +
                               " before it");
            break;
        case 7:
        case 8:
        case 9:
            result.entry = address;
            break;
        default: // S0, the header, and the rest carry nothing for the image
            break;
        }
    }
    if (!any)
        FailAtLine(context, lines.lineNumber(), "no S-records");
    // Like a HEX file without data: no image.
    if (dataRecords == 0)
        Fail(context.name + ": no data records");
    return result;
}
