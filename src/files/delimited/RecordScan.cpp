// The SSE2 and AVX2 scans for line ends and quotes that count plain records without reading them.
#include "files/delimited/RecordScan.h"

#include <cstdint>
#include <cstring>

#include "files/delimited/CpuFeatures.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef TABVANE_X86_SIMD
#include <immintrin.h>
#endif

namespace {
// The first line feed, carriage return or quote at or after p, or end.
const char* nextSpecial(const char* p, const char* end) {
#ifdef __SSE2__
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i quote = _mm_set1_epi8('"');
    for (; p + 16 <= end; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeed),
                                          _mm_or_si128(_mm_cmpeq_epi8(bytes, carriageReturn), _mm_cmpeq_epi8(bytes, quote)));
        if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits))) return p + __builtin_ctz(mask);
    }
#endif
    for (; p < end; ++p)
        if (*p == '\n' || *p == '\r' || *p == '"') return p;
    return end;
}

// The line feeds of 64 bytes, and the bytes that need a closer look (carriage returns and quotes),
// one bit per byte.
struct BlockMasks {
    uint64_t lineFeeds = 0;
    uint64_t others = 0;
};

// Counts the plain lines from p on, 64 bytes at a time, up to the first carriage return or quote,
// the last 64 bytes or the limit, and moves p there. Most lines of most files hold neither, and are
// counted without a step per line. Built once for each instruction set that classifies the bytes.
template <BlockMasks (*Classify)(const char*)>
void countPlainLinesWith(const char*& p, const char* end, int64_t& records, int64_t limit, const char*& recordStart) {
    while (end - p >= 64) {
        const BlockMasks masks = Classify(p);
        const uint64_t firstOther = masks.others & (0 - masks.others);
        const uint64_t lineFeeds = masks.others ? masks.lineFeeds & (firstOther - 1) : masks.lineFeeds;
        const int count = __builtin_popcountll(lineFeeds);
        if (records + count > limit) return;  // the last few are counted one by one
        if (count != 0) {
            records += count;
            recordStart = p + 64 - __builtin_clzll(lineFeeds);
        }
        if (masks.others) {
            p += __builtin_ctzll(masks.others);
            return;
        }
        p += 64;
    }
}

#ifdef __SSE2__
BlockMasks classifySse2(const char* p) {
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i quote = _mm_set1_epi8('"');
    BlockMasks masks;
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const auto lf = static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeed)));
        const auto other = static_cast<uint16_t>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, carriageReturn), _mm_cmpeq_epi8(bytes, quote))));
        masks.lineFeeds |= static_cast<uint64_t>(lf) << (16 * i);
        masks.others |= static_cast<uint64_t>(other) << (16 * i);
    }
    return masks;
}

[[gnu::flatten]] void countPlainLinesSse2(const char*& p, const char* end, int64_t& records, int64_t limit,
                                          const char*& recordStart) {
    countPlainLinesWith<classifySse2>(p, end, records, limit, recordStart);
}
#endif

#ifdef TABVANE_X86_SIMD
TABVANE_TARGET_AVX2 BlockMasks classifyAvx2(const char* p) {
    const __m256i lineFeed = _mm256_set1_epi8('\n');
    const __m256i carriageReturn = _mm256_set1_epi8('\r');
    const __m256i quote = _mm256_set1_epi8('"');
    BlockMasks masks;
    for (int i = 0; i < 2; ++i) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i));
        const auto lf = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, lineFeed)));
        const auto other = static_cast<uint32_t>(_mm256_movemask_epi8(
            _mm256_or_si256(_mm256_cmpeq_epi8(bytes, carriageReturn), _mm256_cmpeq_epi8(bytes, quote))));
        masks.lineFeeds |= static_cast<uint64_t>(lf) << (32 * i);
        masks.others |= static_cast<uint64_t>(other) << (32 * i);
    }
    return masks;
}

// Flattened: the template and the classifier are compiled into it, for AVX2.
[[gnu::flatten]] TABVANE_TARGET_AVX2 void countPlainLinesAvx2(const char*& p, const char* end, int64_t& records,
                                                              int64_t limit, const char*& recordStart) {
    countPlainLinesWith<classifyAvx2>(p, end, records, limit, recordStart);
}
#endif

void countPlainLines(const char*& p, const char* end, int64_t& records, int64_t limit, const char*& recordStart) {
#ifdef TABVANE_X86_SIMD
    if (cpuHasAvx2()) return countPlainLinesAvx2(p, end, records, limit, recordStart);
#endif
#ifdef __SSE2__
    countPlainLinesSse2(p, end, records, limit, recordStart);
#else
    (void)p, (void)end, (void)records, (void)limit, (void)recordStart;
#endif
}
}  // namespace

int64_t scanRecordEnds(const char* begin, const char* end, unsigned char separator, int64_t limit, size_t& consumed) {
    int64_t records = 0;
    const char* recordStart = begin;  // just after the last record counted
    const char* p = begin;
    while (records < limit) {
        countPlainLines(p, end, records, limit, recordStart);
        if (records == limit) break;
        p = nextSpecial(p, end);
        if (p == end) break;
        if (*p == '\n') {
            recordStart = ++p;
            ++records;
            continue;
        }
        if (*p == '\r') {
            if (p + 1 == end) break;  // a line feed after it would belong to the same line end
            p += p[1] == '\n' ? 2 : 1;
            recordStart = p;
            ++records;
            continue;
        }
        // A quote: an ordinary character inside an unquoted field (or in what follows a closing
        // quote, which never holds a separator), the start of a quoted section at a field's start.
        const bool opensSection = p == recordStart || static_cast<unsigned char>(p[-1]) == separator;
        ++p;
        if (!opensSection) continue;
        for (;;) {
            const void* quote = std::memchr(p, '"', static_cast<size_t>(end - p));
            if (!quote) {
                p = end;
                break;
            }
            p = static_cast<const char*>(quote) + 1;
            if (p == end) break;  // a doubled quote or the closing one: the next byte decides
            if (*p != '"') break;  // the closing quote
            ++p;
        }
        if (p == end) break;
    }
    consumed = static_cast<size_t>(recordStart - begin);
    return records;
}
