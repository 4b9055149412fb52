// Copying and comparing short byte strings with overlapping word loads: every length, every
// position of a difference, and nothing touched outside the string.
#include "model/ShortBytes.h"
#include "model/TextKeyCache.h"
#include "model/TextTally.h"

#include <gtest/gtest.h>

#include <string>

namespace {
constexpr size_t kLongest = 24;  // past the 16 bytes that the word loads cover

// Length bytes that differ from one length to the next, none of them the fill byte.
std::string sample(size_t length) {
    std::string s;
    for (size_t i = 0; i < length; ++i) s.push_back(static_cast<char>('a' + (i * 7 + length) % 26));
    return s;
}
}  // namespace

TEST(ShortBytes, CopiesExactlyTheBytesAsked) {
    for (size_t length = 0; length <= kLongest; ++length) {
        const std::string from = sample(length);
        std::string to(length + 4, '#');
        copyShortBytes(to.data() + 2, from.data(), length);
        EXPECT_EQ(to, "##" + from + "##") << length;
    }
}

TEST(ShortBytes, TellsEveryDifferenceAtEveryPosition) {
    for (size_t length = 0; length <= kLongest; ++length) {
        const std::string a = sample(length);
        std::string b = a;
        EXPECT_TRUE(sameShortBytes(a.data(), b.data(), length)) << length;
        for (size_t at = 0; at < length; ++at) {
            b[at] = static_cast<char>(b[at] ^ 0x80);
            EXPECT_FALSE(sameShortBytes(a.data(), b.data(), length)) << length << " at " << at;
            b[at] = a[at];
        }
    }
}

// Strings of one length that differ in a single byte are different texts to the tally and the cache
// of keys, wherever that byte is.
TEST(ShortBytes, TallyAndKeyCacheTellApartTextsThatDifferInOneByte) {
    for (size_t length = 1; length <= TextKeyCache::kMaxBytes + 2; ++length) {
        TextTally tally;
        TextKeyCache cache;
        const std::string base = sample(length);
        std::vector<std::string> texts = {base};
        for (size_t at = 0; at < length; ++at) {
            std::string changed = base;
            changed[at] = static_cast<char>(changed[at] ^ 0x01);
            texts.push_back(changed);
        }
        for (size_t n = 0; n < texts.size(); ++n) {
            EXPECT_EQ(tally.add(texts[n]), n) << length;
            cache.keep(texts[n], TextTally::hashOf(texts[n]), TextKey(n + 1));
        }
        for (size_t n = 0; n < texts.size(); ++n) {
            EXPECT_EQ(tally.add(texts[n]), n) << length;
            const TextKey expected = length <= TextKeyCache::kMaxBytes ? TextKey(n + 1) : 0;
            EXPECT_EQ(cache.find(texts[n], TextTally::hashOf(texts[n])), expected) << length;
        }
    }
}
