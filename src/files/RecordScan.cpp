#include "files/RecordScan.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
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
}  // namespace

int64_t scanRecordEnds(const char* begin, const char* end, unsigned char separator, int64_t limit, size_t& consumed) {
    int64_t records = 0;
    const char* recordStart = begin;  // just after the last record counted
    const char* p = begin;
    while (records < limit) {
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
