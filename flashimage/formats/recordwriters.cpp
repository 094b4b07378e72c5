/*
 * Writes an image as Intel HEX or S-record text, formatting the data records on several threads.
 * Both writers check the address limits, cut the image into pieces with piecesOf() and work out
 * each piece's file offset from its exact text size before formatting any data. The target then
 * gets its final size, formatPieces() has each thread write its own stretch through a TextBlock,
 * and the closing records follow the last piece. The computed sizes must match the characters
 * produced, or neighbouring pieces would overwrite each other or leave holes.
 */
#include "imagewriters.h"

#include "common/base/bytefiles.h"
#include "common/base/pagebuffer.h"
#include "flashimage/engine/hexplacement.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <vector>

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

// The file's text from one offset on, through a block handed to the target when full.
class TextBlock {
public:
    static constexpr size_t kSize = size_t(1) << 20;
    // An Intel HEX record with 255 data bytes takes 522 characters including LF, and the longest
    // S-record 515.
    static constexpr size_t kMaxRecord = 600; // above the longest record's characters

    TextBlock(ByteTarget& target, uint64_t offset)
        : target_(target), offset_(offset), block_(AllocatePageBuffer<char>(kSize)) {}
    // Room for one record.
    char* room() {
        if (used_ + kMaxRecord > kSize)
            flush();
        return block_.get() + used_;
    }
    // Must follow each record written at room(), with the pointer just past its LF; otherwise the
    // next record would land on top of it.
    void took(char* end) { used_ = size_t(end - block_.get()); }
    // The owner has to call this once more after the last record, as no destructor writes what is
    // left.
    void flush() {
        target_.writeAt(offset_, block_.get(), used_);
        offset_ += used_;
        used_ = 0;
    }

private:
    ByteTarget& target_;
    uint64_t offset_;
    PageBuffer<char> block_;
    size_t used_ = 0;
};

// A record's characters from `p` on: the start code, then the bytes as hex pairs and the
// checksum that ends them, and LF.
class Record {
public:
    // The start code stays out of the checksum, which covers only what goes through byte() and
    // bytes().
    Record(char* p, const char* code) : p_(p) {
        while (*code)
            *p_++ = *code++;
    }
    void byte(uint8_t value) {
        sum_ += value;
        std::memcpy(p_, kPairs.text[value], 2);
        p_ += 2;
    }
    void bytes(const uint8_t* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            sum_ += data[i];
            std::memcpy(p_ + 2 * i, kPairs.text[data[i]], 2);
        }
        p_ += 2 * size;
    }
    // The two's complement makes all bytes and the checksum add up to 0 modulo 256: the end record
    // 00 00 00 01 gets FF.
    char* endIntelHex() { return finish(uint8_t(-sum_)); }
    // The ones' complement: an S9 record with count 03 and address 0000 sums to 3 and gets FC.
    char* endSRecord() { return finish(uint8_t(~sum_)); }

private:
    char* finish(uint8_t checksum) {
        std::memcpy(p_, kPairs.text[checksum], 2);
        p_[2] = '\n';
        return p_ + 3;
    }
    char* p_;
    unsigned sum_ = 0;
};

char* intelHexRecord(char* p, uint8_t type, uint16_t offset, const uint8_t* data, size_t size) {
    Record record(p, ":");
    record.byte(uint8_t(size));
    record.byte(uint8_t(offset >> 8));
    record.byte(uint8_t(offset));
    record.byte(type);
    record.bytes(data, size);
    return record.endIntelHex();
}

char* sRecord(char* p, int type, int addressBytes, uint64_t address, const uint8_t* data,
              size_t size) {
    static const char* const codes[10] = {"S0", "S1", "S2", "S3", "S4",
                                          "S5", "S6", "S7", "S8", "S9"};
    Record record(p, codes[type]);
    // The count takes in address, data and checksum: 16 data bytes in an S3 record give 16 + 4 + 1
    // = 21, written as 15 in hex.
    record.byte(uint8_t(size + size_t(addressBytes) + 1));
    for (int i = addressBytes - 1; i >= 0; --i)
        record.byte(uint8_t(address >> (8 * i)));
    record.bytes(data, size);
    return record.endSRecord();
}

void checkRecordSize(int recordSize, int max) {
    if (recordSize < 1 || recordSize > max)
        Fail("a record holds 1 to " + std::to_string(max) + " data bytes, not " +
             std::to_string(recordSize));
}

// A run of data records from `address` (every record but the last `recordSize` bytes),
// at `offset` in the file, with a base record first when `base`.
struct Piece {
    // Points into the image's own block, so the image must not change while pieces are in use.
    const uint8_t* data;
    uint64_t address;
    uint64_t size;
    bool base;
    // Left at 0 by piecesOf(); the writers fill it in once the sizes of all earlier pieces are
    // known.
    uint64_t offset;
};

// Record pieces of up to this many data bytes are formatted in parallel.
constexpr uint64_t kPieceBytes = uint64_t(1) << 16;

// Lays the data out as pieces, none across a boundary of `segment` bytes (0: none),
// each piece's records beginning where a walk from the range's start would begin them.
std::vector<Piece> piecesOf(const MemoryImage& image, uint64_t recordSize, uint64_t segment) {
    std::vector<Piece> pieces;
    // A whole number of records, so only a run's last piece can end in a short one: 65536 for
    // 32-byte records, 65520 for 24-byte ones.
    const uint64_t most = kPieceBytes / recordSize * recordSize;
    // Starts at 0 because an Intel HEX file begins with upper address 0, so data in the first 64
    // KiB needs no base record.
    uint64_t upper = 0;
    for (const auto& [begin, bytes] : image.chunks()) {
        const uint64_t end = begin + bytes.size();
        for (uint64_t at = begin, runStart = begin; at < end;) {
            // Ends at the next multiple of `most` from the run's start. With 32-byte records and
            // 64 KiB segments, a range from 0xFFF0 up to 0x10020 gives a 16-byte piece up to
            // 0x10000, then a 32-byte piece with a base record.
            uint64_t stop = std::min(end, runStart + (at - runStart) / most * most + most);
            if (segment) {
                const uint64_t segmentEnd = (at / segment + 1) * segment;
                if (segmentEnd <= stop) {
                    stop = std::min(stop, segmentEnd);
                    runStart = segmentEnd; // records begin again at the boundary
                }
            }
            // Decided here in address order, since the threads do not see each other's pieces.
            // Ranges within the same segment share one base record.
            const bool base = segment && at / segment != upper;
            if (segment)
                upper = at / segment;
            pieces.push_back({bytes.data() + (at - begin), at, stop - at, base, 0});
            at = stop;
        }
    }
    return pieces;
}

// Characters of `records` records holding `size` data bytes, each `fixed` characters
// besides its data.
uint64_t textSize(uint64_t size, uint64_t recordSize, uint64_t fixed) {
    // Rounds the record count up: 40 bytes at 16 per record with 12 fixed characters make 3 * 12 +
    // 80 = 116.
    return (size + recordSize - 1) / recordSize * fixed + 2 * size;
}

// Formats the pieces in `threads` groups at once, each at its own offset.
template <typename Format>
void formatPieces(const std::vector<Piece>& pieces, ByteTarget& target, int threads,
                  const Format& format) {
    // No more groups than pieces, and a thread count of 0 or less works as 1.
    const size_t groups = std::min(pieces.size(), size_t(std::max(threads, 1)));
    if (groups == 0)
        return;
    const auto group = [&](size_t g) {
        // Neighbouring groups share their bounds, so no piece is missed or done twice: 10 pieces
        // in 3 groups split as 0-3, 3-6 and 6-10, ends exclusive. The pieces of a group lie one
        // after another in the file, so its block needs only the first offset.
        const size_t first = pieces.size() * g / groups;
        const size_t last = pieces.size() * (g + 1) / groups;
        if (first == last)
            return;
        TextBlock block(target, pieces[first].offset);
        for (size_t i = first; i < last; ++i)
            format(pieces[i], block);
        block.flush();
    };
    // Declared after what the tasks refer to. If group 0 throws, destroying these futures waits
    // for the tasks, so none outlives the references it holds. The target's writeAt() is called
    // from several threads at once.
    std::vector<std::future<void>> running;
    for (size_t g = 1; g < groups; ++g)
        running.push_back(std::async(std::launch::async, group, g));
    group(0);
    for (std::future<void>& f : running)
        f.get(); // an error in any group throws here
}

} // namespace

void WriteIntelHex(const MemoryImage& image, std::optional<uint64_t> entry, int recordSize,
                   ByteTarget& target, int threads) {
    checkRecordSize(recordSize, 255);
    // end() is exclusive, so an image whose last byte is at 0xFFFFFFFF still fits.
    if (image.end() > (uint64_t(1) << 32))
        Fail("Intel HEX holds addresses below 4 GiB; the image reaches " +
             HexAddress(image.end() - 1));
    if (entry && *entry > UINT32_MAX)
        Fail("Intel HEX holds a 32-bit entry address, not " + HexAddress(*entry));
    const uint64_t size = uint64_t(recordSize);
    std::vector<Piece> pieces = piecesOf(image, size, 0x10000);
    constexpr uint64_t kBaseRecord = 16; // ":02000004UUUUCC\n"
    uint64_t offset = 0;
    for (Piece& piece : pieces) {
        piece.offset = offset;
        offset += (piece.base ? kBaseRecord : 0) + textSize(piece.size, size, 12);
    }
    // 20 characters for the entry record with its 4 data bytes, 12 for the end record that has
    // none.
    const uint64_t trailer = (entry ? 20 : 0) + 12;
    target.resize(offset + trailer);
    formatPieces(pieces, target, threads, [size](const Piece& piece, TextBlock& block) {
        if (piece.base) {
            const uint8_t upper[2] = {uint8_t(piece.address >> 24), uint8_t(piece.address >> 16)};
            block.took(intelHexRecord(block.room(), 4, 0, upper, 2));
        }
        // The last record of a piece may be short. The 16-bit offset cannot wrap inside a record,
        // as no piece crosses a 64 KiB boundary.
        for (uint64_t at = 0; at < piece.size; at += size) {
            const size_t n = size_t(std::min(size, piece.size - at));
            block.took(
                intelHexRecord(block.room(), 0, uint16_t(piece.address + at), piece.data + at, n));
        }
    });
    TextBlock end(target, offset);
    if (entry) {
        const uint8_t start[4] = {uint8_t(*entry >> 24), uint8_t(*entry >> 16),
                                  uint8_t(*entry >> 8), uint8_t(*entry)};
        end.took(intelHexRecord(end.room(), 5, 0, start, 4));
    }
    end.took(intelHexRecord(end.room(), 1, 0, nullptr, 0));
    end.flush();
}

namespace {
// The highest address an S-record file of the image must hold.
uint64_t highestAddress(const MemoryImage& image, std::optional<uint64_t> entry) {
    return std::max(image.empty() ? 0 : image.end() - 1, entry.value_or(0));
}
} // namespace

// The entry counts as well, because the closing record has the same address width as the data:
// data below 64 KiB with an entry at 0x20000 needs type 2.
int SRecordTypeFor(const MemoryImage& image, std::optional<uint64_t> entry) {
    const uint64_t highest = highestAddress(image, entry);
    return highest <= 0xFFFF ? 1 : highest <= 0xFFFFFF ? 2 : 3;
}

int SRecordMaxData(int type) {
    // The count byte's 255 less the checksum and the type + 1 address bytes: 252 for S1, 250 for
    // S3.
    return 255 - 1 - (type + 1);
}

void WriteSRecord(const MemoryImage& image, std::optional<uint64_t> entry, int type,
                  std::string_view header, int recordSize, ByteTarget& target, int threads) {
    checkRecordSize(recordSize, SRecordMaxData(type));
    // S3 too: its addresses stop at 4 GiB, past which the records would silently wrap.
    const uint64_t highest = highestAddress(image, entry);
    const uint64_t reach = (uint64_t(1) << (8 * (type + 1))) - 1;
    if (highest > reach)
        Fail("S" + std::to_string(type) + " records hold addresses up to " + HexAddress(reach) +
             "; the image or its entry reaches " + HexAddress(highest));
    const int addressBytes = type + 1;
    const uint64_t size = uint64_t(recordSize);
    // Cut so that the header fits one record, whatever length the caller passes.
    const std::string_view title = header.substr(0, 64);
    std::vector<Piece> pieces = piecesOf(image, size, 0);
    // The S0 record: 7 characters for code, count, checksum and LF, 4 for its 16-bit address, then
    // the title as hex pairs.
    uint64_t offset = 7 + 4 + 2 * title.size();
    uint64_t records = 0;
    for (Piece& piece : pieces) {
        piece.offset = offset;
        offset += textSize(piece.size, size, 7 + 2 * uint64_t(addressBytes));
        records += (piece.size + size - 1) / size;
    }
    // These limits must match the choice of S5 or S6 below, as the file size is fixed here. Above
    // 0xFFFFFF records no count record is written.
    const uint64_t countRecord = records <= 0xFFFF ? 11 : records <= 0xFFFFFF ? 13 : 0;
    target.resize(offset + countRecord + 7 + 2 * uint64_t(addressBytes));
    TextBlock start(target, 0);
    start.took(sRecord(start.room(), 0, 2, 0, reinterpret_cast<const uint8_t*>(title.data()),
                       title.size()));
    start.flush();
    formatPieces(pieces, target, threads,
                 [size, type, addressBytes](const Piece& piece, TextBlock& block) {
                     for (uint64_t at = 0; at < piece.size; at += size) {
                         const size_t n = size_t(std::min(size, piece.size - at));
                         block.took(sRecord(block.room(), type, addressBytes, piece.address + at,
                                            piece.data + at, n));
                     }
                 });
    TextBlock end(target, offset);
    if (records <= 0xFFFF)
        end.took(sRecord(end.room(), 5, 2, records, nullptr, 0));
    else if (records <= 0xFFFFFF)
        end.took(sRecord(end.room(), 6, 3, records, nullptr, 0));
    // The closing record pairs with the data type: S9 for S1, S8 for S2, S7 for S3. Without an
    // entry its address is 0.
    end.took(sRecord(end.room(), 10 - type, addressBytes, entry.value_or(0), nullptr, 0));
    end.flush();
}
