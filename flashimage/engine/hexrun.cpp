#include "hexrun.h"

#include "hexrecord.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define HEXRUN_X86 1
#include <immintrin.h>
#endif

namespace {

constexpr int digitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(c | 0x20);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Count, address high and low, and type 0 as the first four bytes of a line decode.
inline uint32_t dataHeader(size_t count, uint32_t offset) {
    return uint32_t(count) | (offset >> 8) << 8 | (offset & 0xFF) << 16;
}

// The offset a decoded header holds.
inline uint32_t headerOffset(uint32_t header) {
    return (header & 0xFF00) | (header >> 16 & 0xFF);
}

// The checks below are made once for a byte count, then asked of line after line:
// does `line` (from ':' to the checksum, the length of a record of that count) hold a
// record whose digits and checksum are right? check() is 0 when it does, and its bytes
// are then in `data` and its first four (count, address, type) in `header`; a check
// may write up to 16 bytes past them. An integer rather than a truth value, so the walk
// joins it with its own tests into one branch.

// The portable check is the general decoder itself.
struct ScalarLines {
    explicit ScalarLines(size_t count) : count(count) {}
    uint64_t check(const char* line, uint8_t* data, uint32_t& header) const {
        int32_t byteCount = 0;
        int32_t address = 0;
        const uint8_t type = DecodeHexRecord({line, 11 + 2 * count}, byteCount, address, data);
        header = dataHeader(size_t(byteCount), uint32_t(address));
        return type;
    }
    size_t count;
};

// Walks the lines, each checked by Lines; inlined into each entry below so the check
// is compiled for that entry's instruction set. Lines of one shape (byte count and
// terminator) follow each other in most files, so the shape is worked out from a line's
// text only when the one before had another, and the check is made for it once.
template <typename Lines>
[[gnu::always_inline]] inline RecordRun walkRun(std::string_view text, uint32_t offset,
                                                uint8_t* data, std::vector<RunPiece>* pieces) {
    size_t at = 0;
    size_t size = 0;
    uint32_t records = 0;
    uint32_t lastOffset = 0;
    if (pieces) {
        pieces->clear();
        pieces->push_back({offset, 0});
    }
    const uint8_t* pieceData = data; // where the data of the last piece begins
    size_t lengthBefore = 0;         // the line length the check before was made for
    for (;;) {
        if (text.size() - at < 3 || text[at] != ':')
            break;
        const int high = digitValue(text[at + 1]);
        const int low = digitValue(text[at + 2]);
        if (high < 0 || low < 0)
            break;
        const size_t count = size_t(high * 16 + low);
        // Empty records go the general way.
        if (count == 0)
            break;
        const size_t digits = 11 + 2 * count; // where the terminator begins
        const bool crlf = digits < text.size() - at && text[at + digits] == '\r';
        const size_t length = digits + (crlf ? 2 : 1);
        // The check before stopped at this line, made for the same count and terminator:
        // it would stop here again (a record after a gap, say).
        if (length == lengthBefore)
            break;
        lengthBefore = length;
        const Lines lines(count);
        // The lines that may join: whole in the text (a cut one may go on in the next
        // block), no offset wrapping (a linear record may have ended past 64 KiB), the
        // run not full.
        const size_t segmentRoom = offset < 0x10000 ? 0x10000 - offset : 0;
        const size_t fit = std::min(
            {(text.size() - at) / length, segmentRoom / count, (kMaxRunBytes - size) / count});
        // Then a lone CR, a longer line, a line of another shape, and every error end it.
        // Start code, terminator and check are asked at once (each line lies whole in
        // the text), so a line costs one branch.
        const char* const first = text.data() + at;
        const char* last = first + fit * length;
        const char* line = first;
        uint8_t* out = data + size;
        while (line != last) {
            uint32_t header = 0;
            const uint64_t fault = uint8_t(line[0] ^ ':') | uint8_t(line[length - 1] ^ '\n') |
                                   (crlf ? uint8_t(line[digits] ^ '\r') : 0) |
                                   lines.check(line, out, header);
            if ((fault | (header ^ dataHeader(count, offset))) != 0) {
                // With pieces, a right data record of this count past the end of the one
                // before (in its segment) begins the next piece.
                const uint32_t next = headerOffset(header);
                if (!pieces || fault != 0 || (header & 0xFF0000FF) != count || next <= offset ||
                    next + count > 0x10000)
                    break;
                pieces->back().size = uint32_t(out - pieceData);
                if (pieces->back().size == 0)
                    pieces->pop_back();
                pieces->push_back({next, 0});
                pieceData = out;
                offset = next;
                // The segment may now end before `last` (compared without a division).
                if (size_t(last - line) * count > size_t(0x10000 - next) * length)
                    last = line + (0x10000 - next) / count * length;
            }
            line += length;
            out += count;
            offset += uint32_t(count);
        }
        const size_t taken = size_t(line - first) / length;
        at += size_t(line - first);
        size += taken * count;
        if (taken == 0)
            break;
        records += uint32_t(taken);
        lastOffset = offset - uint32_t(count);
    }
    if (pieces) {
        pieces->back().size = uint32_t(data + size - pieceData);
        if (pieces->back().size == 0)
            pieces->pop_back();
    }
    return {at, records, size, lastOffset};
}

RecordRun runScalar(std::string_view text, uint32_t offset, uint8_t* data,
                    std::vector<RunPiece>* pieces) {
    return walkRun<ScalarLines>(text, offset, data, pieces);
}

#ifdef HEXRUN_X86

// 32 characters into 16 bytes; `valid` keeps 0xFF in every byte that was a digit.
[[gnu::target("avx2")]] inline __m128i decode32(const char* chars, __m256i& valid) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(chars));
    const __m256i digit = _mm256_sub_epi8(c, _mm256_set1_epi8('0'));
    const __m256i letter =
        _mm256_sub_epi8(_mm256_or_si256(c, _mm256_set1_epi8(0x20)), _mm256_set1_epi8('a'));
    const __m256i isDigit = _mm256_cmpeq_epi8(_mm256_min_epu8(digit, _mm256_set1_epi8(9)), digit);
    const __m256i isLetter =
        _mm256_cmpeq_epi8(_mm256_min_epu8(letter, _mm256_set1_epi8(5)), letter);
    valid = _mm256_and_si256(valid, _mm256_or_si256(isDigit, isLetter));
    const __m256i nibble =
        _mm256_blendv_epi8(_mm256_add_epi8(letter, _mm256_set1_epi8(10)), digit, isDigit);
    // First digit x 16 + second, then the 16 words packed to bytes in order.
    const __m256i words = _mm256_maddubs_epi16(nibble, _mm256_set1_epi16(0x0110));
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
    return _mm256_castsi256_si128(packed);
}

// Records of 15 bytes and more: 16 pairs at a time, then the last 16 pairs again for
// the rest, so every load stays in the line. The data goes straight to `data`; the
// header and the checksum are checked in registers. Shorter records are left to the
// general decoder.
struct Avx2Lines {
    explicit Avx2Lines(size_t count) : count(count), pairs(count + 5) {}

    [[gnu::target("avx2")]] uint64_t check(const char* line, uint8_t* data,
                                           uint32_t& header) const {
        if (count < 15)
            return ScalarLines(count).check(line, data, header);
        // 0xFF from the 16th byte on: loaded at the count of new pairs, it keeps those.
        static constexpr uint8_t kNewPairs[32] = {0,    0,    0,    0,    0,    0,    0,    0,
                                                  0,    0,    0,    0,    0,    0,    0,    0,
                                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        const char* chars = line + 1;
        const __m128i zero = _mm_setzero_si128();
        __m256i valid = _mm256_set1_epi8(-1);
        const __m128i head = decode32(chars, valid);
        __m128i sums = _mm_sad_epu8(head, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(data), _mm_srli_si128(head, 4));
        size_t pair = 16;
        for (; pair + 16 <= pairs; pair += 16) {
            const __m128i bytes = decode32(chars + 2 * pair, valid);
            sums = _mm_add_epi64(sums, _mm_sad_epu8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(data + pair - 4), bytes);
        }
        if (pair < pairs) {
            const __m128i bytes = decode32(chars + 2 * (pairs - 16), valid);
            const __m128i mask =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(kNewPairs + (pairs - pair)));
            sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_and_si128(bytes, mask), zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(data + pairs - 20), bytes);
        }
        const unsigned sum = unsigned(_mm_cvtsi128_si32(sums) + _mm_extract_epi32(sums, 2));
        header = uint32_t(_mm_cvtsi128_si32(head));
        return ~uint32_t(_mm256_movemask_epi8(valid)) | (sum & 0xFF);
    }

    size_t count;
    size_t pairs;
};

[[gnu::target("avx2")]] RecordRun runAvx2(std::string_view text, uint32_t offset, uint8_t* data,
                                          std::vector<RunPiece>* pieces) {
    return walkRun<Avx2Lines>(text, offset, data, pieces);
}

#define HEXRUN_AVX512 "avx512f,avx512bw,avx512vl,avx512vbmi,bmi2"

// Nibble values of the 128 ASCII characters, 0x80 for every other character.
constexpr std::array<int8_t, 128> kNibbles = [] {
    std::array<int8_t, 128> table{};
    for (size_t c = 0; c < table.size(); ++c)
        table[c] = int8_t(digitValue(char(c)) < 0 ? 0x80 : digitValue(char(c)));
    return table;
}();

// Any record: the line's digits 64 at a time by masked loads that read nothing past
// them, each chunk's 32 bytes stored by a masked store that writes its data bytes
// alone. The masks for the count are worked out once.
struct Avx512Lines {
    static constexpr size_t kMaxChunks = (2 * (kMaxRecordBytes + 5) + 63) / 64;

    [[gnu::target(HEXRUN_AVX512)]] explicit Avx512Lines(size_t count)
        : count(count), chunks((2 * (count + 5) + 63) / 64),
          low(_mm512_loadu_si512(kNibbles.data())), high(_mm512_loadu_si512(kNibbles.data() + 64)) {
        // Chunk k holds digits 64k to 64k + 63 and decodes pairs 32k to 32k + 31; the
        // data are pairs 4 to count + 3. The first chunk's bytes are shifted down past
        // the four header bytes.
        for (size_t k = 0; k < chunks; ++k) {
            loads[k] = _bzhi_u64(~0ULL, unsigned(std::min<size_t>(64, 2 * (count + 5) - 64 * k)));
            stores[k] = _bzhi_u32(~0U, unsigned(std::min<size_t>(32, count + 4 - 32 * k)));
        }
        stores[0] = _bzhi_u32(~0U, unsigned(std::min<size_t>(count, 28)));
    }

    // 64 digits at most into 32 bytes, the nibbles' signs gathered in `signs`: a sign
    // marks a character that is no digit.
    [[gnu::target(HEXRUN_AVX512)]] __m256i decode64(const char* in, __mmask64 load,
                                                    __m512i& signs) const {
        const __m512i c = _mm512_maskz_loadu_epi8(load, in);
        // Looked up by the low 7 bits; a character of 0x80 and above keeps its sign.
        const __m512i nibble = _mm512_maskz_permutex2var_epi8(load, low, c, high);
        signs = _mm512_ternarylogic_epi32(signs, nibble, c, 0xFE); // a | b | c
        const __m512i words = _mm512_maddubs_epi16(nibble, _mm512_set1_epi16(0x0110));
        return _mm512_cvtepi16_epi8(words);
    }

    [[gnu::target(HEXRUN_AVX512)]] uint64_t check(const char* line, uint8_t* data,
                                                  uint32_t& header) const {
        const char* in = line + 1;
        const __m256i zero = _mm256_setzero_si256();
        __m512i signs = _mm512_setzero_si512();
        const __m256i head = decode64(in, loads[0], signs);
        __m256i sums = _mm256_sad_epu8(head, zero);
        _mm256_mask_storeu_epi8(data, stores[0], _mm256_alignr_epi32(zero, head, 1));
        for (size_t k = 1; k < chunks; ++k) {
            const __m256i bytes = decode64(in + 64 * k, loads[k], signs);
            sums = _mm256_add_epi64(sums, _mm256_sad_epu8(bytes, zero));
            _mm256_mask_storeu_epi8(data + 32 * k - 4, stores[k], bytes);
        }
        const __m128i halves =
            _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        const unsigned sum = unsigned(_mm_cvtsi128_si32(halves) + _mm_extract_epi32(halves, 2));
        header = uint32_t(_mm256_cvtsi256_si32(head));
        return _mm512_movepi8_mask(signs) | (sum & 0xFF);
    }

    size_t count;
    size_t chunks;
    __m512i low; // the nibble table's halves
    __m512i high;
    __mmask64 loads[kMaxChunks];
    uint32_t stores[kMaxChunks];
};

[[gnu::target(HEXRUN_AVX512)]] RecordRun runAvx512(std::string_view text, uint32_t offset,
                                                   uint8_t* data, std::vector<RunPiece>* pieces) {
    return walkRun<Avx512Lines>(text, offset, data, pieces);
}

#endif

using RunDecoder = RecordRun (*)(std::string_view, uint32_t, uint8_t*, std::vector<RunPiece>*);

RunDecoder avx2Decoder() {
#ifdef HEXRUN_X86
    static const RunDecoder decoder = __builtin_cpu_supports("avx2") ? runAvx2 : runScalar;
    return decoder;
#else
    return runScalar;
#endif
}

RunDecoder bestDecoder() {
#ifdef HEXRUN_X86
    static const RunDecoder best =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
                __builtin_cpu_supports("bmi2")
            ? runAvx512
            : avx2Decoder();
    return best;
#else
    return runScalar;
#endif
}

} // namespace

RecordRun DecodeRecordRun(std::string_view text, uint32_t offset, uint8_t* data,
                          Prediction prediction, std::vector<RunPiece>* pieces) {
    switch (prediction) {
    case Prediction::Off:
        if (pieces)
            pieces->clear();
        return {};
    case Prediction::Scalar:
        return runScalar(text, offset, data, pieces);
    case Prediction::Avx2:
        return avx2Decoder()(text, offset, data, pieces);
    case Prediction::Best:
        break;
    }
    return bestDecoder()(text, offset, data, pieces);
}
