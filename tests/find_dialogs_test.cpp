// The find dialogs' fields read into the shared options and shown back, and the status of each result.
#include "TestFiles.h"
#include "app/FindDialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives the logic of the find dialogs without a window. readFindFields copies a dialog's fields
// into the one FindOptions that both dialogs share, and fieldsOf builds fields back from it, so
// what one dialog stores the other shows. statusLineFor picks the status line in view, and
// statusAfter decides from the action, that line and the outcomes which text, if any, goes there.
TEST(FindDialogFields, ReadIntoTheSharedOptionsAndShownBack) {
    FindOptions options;
    FindDialogFields fields;
    fields.findText = u"a\\tb";
    fields.replaceText = u"x";
    fields.wholeCell = true;
    fields.matchCase = true;
    fields.wrap = false;
    fields.normal = false;
    fields.extended = true;
    readFindFields(fields, options);
    EXPECT_EQ(options.findText, u"a\\tb");
    EXPECT_EQ(options.replaceText, u"x");
    EXPECT_TRUE(options.wholeCell);
    EXPECT_TRUE(options.matchCase);
    EXPECT_FALSE(options.wrap);
    EXPECT_EQ(options.mode, FindMode::Extended);

    // The find dialog has no replace text: the replace dialog's stays.
    FindDialogFields find = fieldsOf(options, false);
    // An unset optional, unlike an empty string, makes readFindFields leave the stored replace
    // text alone, which is why x survives the next read.
    EXPECT_FALSE(find.replaceText.has_value());
    find.findText = u"y";
    // The radios are separate flags and fieldsOf has set this one from the mode, so it is cleared
    // before another is set.
    find.extended = false;
    find.regex = true;
    readFindFields(find, options);
    EXPECT_EQ(options.replaceText, u"x");
    EXPECT_EQ(options.mode, FindMode::Regex);

    const FindDialogFields replace = fieldsOf(options, true);
    EXPECT_EQ(replace.findText, u"y");
    EXPECT_EQ(replace.replaceText, u"x");
    EXPECT_TRUE(replace.regex);
    EXPECT_FALSE(replace.normal || replace.extended);
    EXPECT_TRUE(replace.wholeCell && replace.matchCase && !replace.wrap);
}

TEST(FindDialogFields, LongTextsAreCutAndAModeNeedsItsRadio) {
    FindOptions options;
    options.mode = FindMode::Regex;
    FindDialogFields fields;
    fields.findText = std::u16string(2000, u'x');
    // These 1024 units must come out at the limit too, so kFindTextLimit can't exceed 1024.
    fields.replaceText = std::u16string(1024, u'y');
    fields.normal = false;  // no radio set: the mode stays
    readFindFields(fields, options);
    EXPECT_EQ(options.findText.size(), kFindTextLimit);
    EXPECT_EQ(options.replaceText.size(), kFindTextLimit);
    EXPECT_EQ(options.mode, FindMode::Regex);
}

TEST(FindDialogStatus, TheVisibleDialogShowsEachResult) {
    EXPECT_EQ(statusLineFor(true, true), StatusLine::Replace);
    EXPECT_EQ(statusLineFor(true, false), StatusLine::Find);
    EXPECT_EQ(statusLineFor(false, false), StatusLine::None);

    auto outcome = [](bool ran, const char16_t* status, bool failed = false) {
        FindOutcome o;
        o.ran = ran;
        o.failed = failed;
        o.status = status;
        return o;
    };
    const FindOutcome found = outcome(true, u"found");
    const FindOutcome replaced = outcome(true, u"replaced");
    const FindOutcome bad = outcome(true, u"bad pattern", true);
    const FindOutcome nothing = outcome(false, u"");
    struct Case {
        const char* name;
        FindAction action;
        StatusLine line;
        // replace is filled in just for ReplaceNext, which has two outcomes; ReplaceAll passes its
        // single one as find.
        FindOutcome find, replace;
        std::optional<std::u16string> expected;
    };
    // ReplaceNext shows the outcome that belongs to the visible dialog. ReplaceAll stays silent in
    // the find dialog unless it failed, so a bad pattern is still reported there. With no dialog
    // in view, or a search that did not run, the result is nullopt and not an empty text.
    const Case cases[] = {
        {"find next", FindAction::FindNext, StatusLine::Find, found, {}, u"found"},
        {"count in the replace dialog", FindAction::Count, StatusLine::Replace, found, {}, u"found"},
        {"no dialog visible", FindAction::FindNext, StatusLine::None, found, {}, std::nullopt},
        {"empty find text", FindAction::FindPrevious, StatusLine::Find, nothing, {}, std::nullopt},
        {"replace next, replace dialog", FindAction::ReplaceNext, StatusLine::Replace, found, replaced, u"replaced"},
        {"replace next, find dialog", FindAction::ReplaceNext, StatusLine::Find, found, replaced, u"found"},
        {"replace all, replace dialog", FindAction::ReplaceAll, StatusLine::Replace, replaced, {}, u"replaced"},
        {"replace all, find dialog", FindAction::ReplaceAll, StatusLine::Find, replaced, {}, std::nullopt},
        {"bad pattern, find dialog", FindAction::ReplaceAll, StatusLine::Find, bad, {}, u"bad pattern"},
    };
    for (const Case& c : cases) EXPECT_EQ(statusAfter(c.action, c.line, c.find, c.replace), c.expected) << c.name;
}

}  // namespace
