// The row and column count dialog refuses too few or too many with the matching message.
#include "app/TableSizeInput.h"

#include <gtest/gtest.h>

namespace {

TEST(TableSizeInput, RefusesTooFewOrTooManyWithTheMatchingMessage) {
    struct Case {
        const char16_t* rows;
        const char16_t* cols;
        const char16_t* refusal;
    };
    const std::vector<Case> cases = {
        {u"1", u"5", u"系统行占一行，所以表格行数必须大于等于2行！"},
        {u"abc", u"5", u"系统行占一行，所以表格行数必须大于等于2行！"},  // not a number reads as 0
        {u"5", u"1", u"系统列占一列，所以表格列数必须大于等于2列！"},
        {u"5", u"0", u"系统列占一列，所以表格列数必须大于等于2列！"},
        {u"5", u"32769", u"表格列数必须小于32768列！"},
        {u"2", u"32768", u""},
        {u" 300", u"26", u""},
        {u"3000000000", u"5", u"表格行数必须小于2147483648行！"},
    };
    for (const auto& c : cases) {
        const TableSizeInput input = checkTableSize(c.rows, c.cols);
        EXPECT_EQ(input.refusal, c.refusal);
    }
    const TableSizeInput ok = checkTableSize(u"2", u"32768");
    EXPECT_EQ(ok.rows, 2);
    EXPECT_EQ(ok.cols, 32768);
}

}  // namespace
