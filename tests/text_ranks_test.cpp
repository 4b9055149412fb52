// Ranks and order of texts by their code units: equal texts share a rank and keep their order.
#include "model/Table.h"
#include "operations/TextRanks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Ranks texts of cells as the sort and the value lists do, checked against a plain comparison of
// the code units: texts with long common beginnings, prefixes of each other, units above 0x7FFF,
// empty texts and repeats, in lists short enough to be compared whole and long enough to be sorted
// four units at a time.
TEST(TextRanks, OrderOfTheCodeUnitsWithEqualTextsSharingARank) {
    std::vector<std::u16string> base = {
        u"",          u"a",         u"A",         u"ab",        u"abcd",      u"abcde",     u"abcdefgh",
        u"abcdefghi", u"abcdefgH",  u"id-000001", u"id-000010", u"id-00001",  u"\uFFFDx",   u"\u8349",
        u"\u8349\u8349", u"z\u00e9",  u"id-000001", u"abcd",      u"b",         u"\U0001F600",
    };
    std::mt19937 random(7);
    for (size_t copies : {size_t(1), size_t(12)}) {  // 20 texts, then 240 with repeats
        std::vector<std::u16string> texts;
        for (size_t i = 0; i < copies; ++i) texts.insert(texts.end(), base.begin(), base.end());
        std::shuffle(texts.begin(), texts.end(), random);
        Table model;
        model.resize(int32_t(texts.size()) + 1, 2);
        std::vector<TextKey> keys;
        for (size_t i = 0; i < texts.size(); ++i) {
            model.setText(int32_t(i) + 1, 1, texts[i]);
            keys.push_back(model.cellAt(int32_t(i) + 1, 1).key());
        }
        const std::vector<uint32_t> ranks = rankTexts(model, keys);
        std::vector<std::u16string> distinct = base;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        for (size_t i = 0; i < texts.size(); ++i) {
            const auto at = std::lower_bound(distinct.begin(), distinct.end(), texts[i]) - distinct.begin();
            // The empty text is rank 0 and comes first, so every other text's rank is its place.
            EXPECT_EQ(ranks[i], uint32_t(at)) << copies << " copies, text " << i;
        }
    }
}

// The order of a list of keys by their texts, with repeated keys and equal texts kept in the order
// they were given, for lists compared whole and lists sorted four units at a time.
TEST(TextRanks, TextOrderKeepsEqualTextsInTheGivenOrder) {
    const std::vector<std::u16string> base = {u"", u"b", u"id-0002", u"id-0001", u"id-00010", u"a", u"\u8349", u"ab"};
    std::mt19937 random(3);
    for (size_t count : {size_t(20), size_t(2000)}) {
        Table model;
        model.resize(int32_t(base.size()) + 1, 2);
        for (size_t i = 0; i < base.size(); ++i) model.setText(int32_t(i) + 1, 1, base[i]);
        std::vector<TextKey> keys;
        std::vector<std::u16string> texts;
        for (size_t i = 0; i < count; ++i) {
            const int32_t row = int32_t(random() % base.size()) + 1;
            keys.push_back(model.cellAt(row, 1).key());
            texts.push_back(base[size_t(row - 1)]);
        }
        std::vector<uint32_t> expected(count);
        for (size_t i = 0; i < count; ++i) expected[i] = uint32_t(i);
        std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) { return texts[a] < texts[b]; });
        EXPECT_EQ(textOrder(model, keys), expected) << count;
    }
}

}  // namespace
