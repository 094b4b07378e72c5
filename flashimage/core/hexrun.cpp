#include "hexrun.h"

#include "hexrecord.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define HEXRUN_AVX2 1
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
        // Empty records and the last bytes before the offset wraps go the general way.
        if (count == 0 || offset + count > kMaxRunBytes)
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

#ifdef HEXRUN_AVX2

// 32 characters into 16 bytes; `valid` keeps 0xFF in every byte that was a digit.
[[gnu::target("avx2")]] inline void decode32(const char* chars, uint8_t* bytes, __m256i& valid) {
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
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), _mm256_castsi256_si128(packed));
}

[[gnu::target("avx2")]] bool checkAvx2(std::string_view line, size_t count, uint32_t offset,
                                       uint8_t* data) {
    const size_t pairs = count + 5;
    if (pairs < 16)
        return checkScalar(line, count, offset, data);
    // Whole 16-pair chunks, then the last 16 pairs again for the rest: the line's own
    // characters, never a byte past them.
    uint8_t bytes[kMaxRecordBytes + 5];
    const char* chars = line.data() + 1;
    __m256i valid = _mm256_set1_epi8(-1);
    size_t pair = 0;
    for (; pair + 16 <= pairs; pair += 16)
        decode32(chars + 2 * pair, bytes + pair, valid);
    if (pair < pairs)
        decode32(chars + 2 * (pairs - 16), bytes + pairs - 16, valid);
    if (_mm256_movemask_epi8(valid) != -1)
        return false;
    unsigned sum = 0;
    for (size_t i = 0; i < pairs; ++i)
        sum += bytes[i];
    // The count pair is the one the length was predicted from.
    if ((sum & 0xFF) != 0 || bytes[3] != 0 || uint32_t(bytes[1] << 8 | bytes[2]) != offset)
        return false;
    std::memcpy(data, bytes + 4, count);
    return true;
}

[[gnu::target("avx2")]] RecordRun runAvx2(std::string_view text, uint32_t offset, uint8_t* data) {
    return walkRun<checkAvx2>(text, offset, data);
}

#endif

using RunDecoder = RecordRun (*)(std::string_view, uint32_t, uint8_t*);

RunDecoder bestDecoder() {
#ifdef HEXRUN_AVX2
    static const RunDecoder best = __builtin_cpu_supports("avx2") ? runAvx2 : runScalar;
    return best;
#else
    return runScalar;
#endif
}

} // namespace

RecordRun DecodeRecordRun(std::string_view text, uint32_t offset, uint8_t* data,
                          Prediction prediction) {
    if (prediction == Prediction::Off)
        return {};
    return (prediction == Prediction::Best ? bestDecoder() : runScalar)(text, offset, data);
}
