#include "hexrun.h"

#include "hexrecord.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define HEXRUN_X86 1
#include <immintrin.h>
#endif

namespace {

int digitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(c | 0x20);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// A line of the predicted length holds a data record of `count` bytes at `offset`.
// The portable check is the general decoder itself.
bool checkScalar(std::string_view line, size_t count, uint32_t offset, uint8_t* data) {
    int32_t byteCount = 0;
    int32_t address = 0;
    return DecodeHexRecord(line, byteCount, address, data) == 0 && size_t(byteCount) == count &&
           uint32_t(address) == offset;
}

// Walks the lines, each checked by Check; inlined into each entry below so the check
// is compiled for that entry's instruction set.
template <bool (*Check)(std::string_view, size_t, uint32_t, uint8_t*)>
[[gnu::always_inline]] inline RecordRun walkRun(std::string_view text, uint32_t offset,
                                                uint8_t* data) {
    RecordRun run;
    for (;;) {
        const size_t at = run.chars;
        if (text.size() - at < 3 || text[at] != ':')
            break;
        const int high = digitValue(text[at + 1]);
        const int low = digitValue(text[at + 2]);
        if (high < 0 || low < 0)
            break;
        const size_t count = size_t(high * 16 + low);
        // Empty records and a record whose offset wraps go the general way.
        if (count == 0 || offset + count > 0x10000 || run.size + count > kMaxRunBytes)
            break;
        const size_t end = at + 11 + 2 * count; // where the terminator must be
        if (end >= text.size())
            break;
        size_t next;
        if (text[end] == '\n')
            next = end + 1;
        else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            next = end + 2;
        else
            break; // a lone CR, a longer line, or one that may go on in the next block
        if (!Check(text.substr(at, end - at), count, offset, data + run.size))
            break;
        run.lastOffset = offset;
        run.size += count;
        offset += uint32_t(count);
        ++run.lines;
        run.chars = next;
    }
    return run;
}

RecordRun runScalar(std::string_view text, uint32_t offset, uint8_t* data) {
    return walkRun<checkScalar>(text, offset, data);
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
// header and the checksum are checked in registers. Up to 16 bytes past the data are
// overwritten.
[[gnu::target("avx2")]] bool checkAvx2(std::string_view line, size_t count, uint32_t offset,
                                       uint8_t* data) {
    const size_t pairs = count + 5;
    if (count < 15)
        return checkScalar(line, count, offset, data);
    // 0xFF from the 16th byte on: loaded at the count of new pairs, it keeps those.
    static constexpr uint8_t kNewPairs[32] = {0,    0,    0,    0,    0,    0,    0,    0,
                                              0,    0,    0,    0,    0,    0,    0,    0,
                                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const char* chars = line.data() + 1;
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
    // Count, address high and low, type 0, as they lie in the line.
    const uint32_t header = uint32_t(count) | (offset >> 8) << 8 | (offset & 0xFF) << 16;
    return _mm256_movemask_epi8(valid) == -1 && (sum & 0xFF) == 0 &&
           uint32_t(_mm_cvtsi128_si32(head)) == header;
}

[[gnu::target("avx2")]] RecordRun runAvx2(std::string_view text, uint32_t offset, uint8_t* data) {
    return walkRun<checkAvx2>(text, offset, data);
}

#define HEXRUN_AVX512 "avx512f,avx512bw,avx512vl,bmi2"

// Any record: 64 characters at a time, the last ones by a masked load that reads
// nothing past the line, the data stored by masked stores that write nothing past it.
[[gnu::target(HEXRUN_AVX512)]] bool checkAvx512(std::string_view line, size_t count,
                                                uint32_t offset, uint8_t* data) {
    const size_t chars = 2 * (count + 5);
    const char* in = line.data() + 1;
    const __m256i zero = _mm256_setzero_si256();
    __m256i sums = zero;
    __mmask64 bad = 0;
    uint32_t header = 0;
    for (size_t at = 0; at < chars; at += 64) {
        const __mmask64 mask =
            chars - at >= 64 ? ~__mmask64(0) : _bzhi_u64(~0ULL, unsigned(chars - at));
        const __m512i c = _mm512_maskz_loadu_epi8(mask, in + at);
        const __m512i digit = _mm512_sub_epi8(c, _mm512_set1_epi8('0'));
        const __m512i letter =
            _mm512_sub_epi8(_mm512_or_si512(c, _mm512_set1_epi8(0x20)), _mm512_set1_epi8('a'));
        const __mmask64 isDigit = _mm512_cmple_epu8_mask(digit, _mm512_set1_epi8(9));
        const __mmask64 isLetter = _mm512_cmple_epu8_mask(letter, _mm512_set1_epi8(5));
        bad |= mask & ~(isDigit | isLetter);
        const __m512i nibble = _mm512_maskz_mov_epi8(
            mask,
            _mm512_mask_blend_epi8(isDigit, _mm512_add_epi8(letter, _mm512_set1_epi8(10)), digit));
        const __m512i words = _mm512_maddubs_epi16(nibble, _mm512_set1_epi16(0x0110));
        const __m256i bytes = _mm512_cvtepi16_epi8(words);
        sums = _mm256_add_epi64(sums, _mm256_sad_epu8(bytes, zero));
        // The data are pairs 4 to count + 3.
        const size_t pair = at / 2;
        if (pair == 0) {
            header = uint32_t(_mm256_cvtsi256_si32(bytes));
            _mm256_mask_storeu_epi8(data, _bzhi_u32(~0U, unsigned(std::min<size_t>(count, 28))),
                                    _mm256_alignr_epi32(zero, bytes, 1));
        } else if (pair - 4 < count) {
            _mm256_mask_storeu_epi8(data + pair - 4, _bzhi_u32(~0U, unsigned(count - (pair - 4))),
                                    bytes);
        }
    }
    const __m128i halves =
        _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    const unsigned sum = unsigned(_mm_cvtsi128_si32(halves) + _mm_extract_epi32(halves, 2));
    const uint32_t expected = uint32_t(count) | (offset >> 8) << 8 | (offset & 0xFF) << 16;
    return bad == 0 && (sum & 0xFF) == 0 && header == expected;
}

[[gnu::target(HEXRUN_AVX512)]] RecordRun runAvx512(std::string_view text, uint32_t offset,
                                                   uint8_t* data) {
    return walkRun<checkAvx512>(text, offset, data);
}

#endif

using RunDecoder = RecordRun (*)(std::string_view, uint32_t, uint8_t*);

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
                __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("bmi2")
            ? runAvx512
            : avx2Decoder();
    return best;
#else
    return runScalar;
#endif
}

} // namespace

RecordRun DecodeRecordRun(std::string_view text, uint32_t offset, uint8_t* data,
                          Prediction prediction) {
    switch (prediction) {
    case Prediction::Off:
        return {};
    case Prediction::Scalar:
        return runScalar(text, offset, data);
    case Prediction::Avx2:
        return avx2Decoder()(text, offset, data);
    case Prediction::Best:
        break;
    }
    return bestDecoder()(text, offset, data);
}
