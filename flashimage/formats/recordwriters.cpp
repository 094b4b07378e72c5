#include "imagewriters.h"

#include "common/bytefiles.h"
#include "flashimage/core/hexplacement.h"

#include <algorithm>

namespace {

// "00" to "FF", so a byte is one copy.
struct HexPairs {
    char text[256][2];
    constexpr HexPairs() : text() {
        const char* digits = "0123456789ABCDEF";
        for (int i = 0; i < 256; ++i) {
            text[i][0] = digits[i >> 4];
            text[i][1] = digits[i & 15];
        }
    }
};
constexpr HexPairs kPairs;

// Appends one record's hex digits after its start code: the bytes and their checksum.
class RecordText {
public:
    explicit RecordText(std::string& out) : out_(out) {}
    void start(const char* code) { out_ += code; }
    void byte(uint8_t value) {
        sum_ += value;
        out_.append(kPairs.text[value], 2);
    }
    void bytes(const uint8_t* data, size_t size) {
        const size_t at = out_.size();
        out_.resize(at + 2 * size);
        char* p = out_.data() + at;
        for (size_t i = 0; i < size; ++i) {
            sum_ += data[i];
            p[2 * i] = kPairs.text[data[i]][0];
            p[2 * i + 1] = kPairs.text[data[i]][1];
        }
    }
    void endIntelHex() { finish(uint8_t(-sum_)); }
    void endSRecord() { finish(uint8_t(~sum_)); }

private:
    void finish(uint8_t checksum) {
        out_.append(kPairs.text[checksum], 2);
        out_ += '\n';
        sum_ = 0;
    }
    std::string& out_;
    unsigned sum_ = 0;
};

void intelHexRecord(std::string& out, uint8_t type, uint16_t offset, const uint8_t* data,
                    size_t size) {
    RecordText record(out);
    record.start(":");
    record.byte(uint8_t(size));
    record.byte(uint8_t(offset >> 8));
    record.byte(uint8_t(offset));
    record.byte(type);
    record.bytes(data, size);
    record.endIntelHex();
}

// An S-record: its type, then count, address and data.
void sRecord(std::string& out, int type, int addressBytes, uint64_t address, const uint8_t* data,
             size_t size) {
    static const char* const codes[10] = {"S0", "S1", "S2", "S3", "S4",
                                          "S5", "S6", "S7", "S8", "S9"};
    RecordText record(out);
    record.start(codes[type]);
    record.byte(uint8_t(size + size_t(addressBytes) + 1));
    for (int i = addressBytes - 1; i >= 0; --i)
        record.byte(uint8_t(address >> (8 * i)));
    record.bytes(data, size);
    record.endSRecord();
}

void checkRecordSize(int recordSize, int max) {
    if (recordSize < 1 || recordSize > max)
        Fail("a record holds 1 to " + std::to_string(max) + " data bytes, not " +
             std::to_string(recordSize));
}

size_t textSize(const MemoryImage& image, int recordSize, size_t perRecord) {
    const uint64_t bytes = image.byteCount();
    return size_t(bytes * 2 +
                  (bytes / uint64_t(recordSize) + image.chunks().size() + 4) * perRecord);
}

} // namespace

std::string IntelHexText(const MemoryImage& image, std::optional<uint64_t> entry, int recordSize) {
    checkRecordSize(recordSize, 255);
    if (image.end() > (uint64_t(1) << 32))
        Fail("Intel HEX holds addresses below 4 GiB; the image reaches " +
             HexAddress(image.end() - 1));
    if (entry && *entry > UINT32_MAX)
        Fail("Intel HEX holds a 32-bit entry address, not " + HexAddress(*entry));
    std::string out;
    out.reserve(textSize(image, recordSize, 12));
    uint64_t upper = 0;
    for (const auto& [begin, bytes] : image.chunks()) {
        for (uint64_t address = begin; address < begin + bytes.size();) {
            if (address >> 16 != upper) {
                upper = address >> 16;
                const uint8_t base[2] = {uint8_t(upper >> 8), uint8_t(upper)};
                intelHexRecord(out, 4, 0, base, 2);
            }
            const uint64_t segmentLeft = 0x10000 - (address & 0xFFFF);
            const size_t size = size_t(std::min<uint64_t>(
                {uint64_t(recordSize), begin + bytes.size() - address, segmentLeft}));
            intelHexRecord(out, 0, uint16_t(address), bytes.data() + (address - begin), size);
            address += size;
        }
    }
    if (entry) {
        const uint8_t start[4] = {uint8_t(*entry >> 24), uint8_t(*entry >> 16),
                                  uint8_t(*entry >> 8), uint8_t(*entry)};
        intelHexRecord(out, 5, 0, start, 4);
    }
    intelHexRecord(out, 1, 0, nullptr, 0);
    return out;
}

int SRecordTypeFor(const MemoryImage& image, std::optional<uint64_t> entry) {
    const uint64_t highest = std::max(image.empty() ? 0 : image.end() - 1, entry.value_or(0));
    return highest <= 0xFFFF ? 1 : highest <= 0xFFFFFF ? 2 : 3;
}

int SRecordMaxData(int type) {
    return 255 - 1 - (type + 1);
}

std::string SRecordText(const MemoryImage& image, std::optional<uint64_t> entry, int type,
                        std::string_view header, int recordSize) {
    checkRecordSize(recordSize, SRecordMaxData(type));
    if (SRecordTypeFor(image, entry) > type)
        Fail("S" + std::to_string(type) + " records hold addresses up to " +
             HexAddress((uint64_t(1) << (8 * (type + 1))) - 1) +
             "; the image or its entry reaches " +
             HexAddress(std::max(image.empty() ? 0 : image.end() - 1, entry.value_or(0))));
    const int addressBytes = type + 1;
    std::string out;
    out.reserve(textSize(image, recordSize, 14));
    const std::string_view title = header.substr(0, 64);
    sRecord(out, 0, 2, 0, reinterpret_cast<const uint8_t*>(title.data()), title.size());
    uint64_t records = 0;
    for (const auto& [begin, bytes] : image.chunks()) {
        for (uint64_t address = begin; address < begin + bytes.size();) {
            const size_t size =
                size_t(std::min<uint64_t>(uint64_t(recordSize), begin + bytes.size() - address));
            sRecord(out, type, addressBytes, address, bytes.data() + (address - begin), size);
            address += size;
            ++records;
        }
    }
    if (records <= 0xFFFF)
        sRecord(out, 5, 2, records, nullptr, 0);
    else if (records <= 0xFFFFFF)
        sRecord(out, 6, 3, records, nullptr, 0);
    sRecord(out, 10 - type, addressBytes, entry.value_or(0), nullptr, 0);
    return out;
}
