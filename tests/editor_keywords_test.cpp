// The keyword tables' colours, entries and sizes, missing style keys, and the languages of modes and kinds.
#include "editor/ScriptKeywords.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The colours are named once here because several entries of the case table share them; a colour
// with one use is written out as rgb in its row.
constexpr uint32_t kBlue = rgb(0, 0, 255);
constexpr uint32_t kDarkRed = rgb(163, 21, 21);
constexpr uint32_t kPurple = rgb(111, 0, 138);

// The lowest byte holds red, the next green and the third blue. So rgb(17, 85, 204), in hex 11, 55
// and CC, gives 0x00CC5511, and swapping red and blue would fail all three checks.
TEST(KeywordTables, ColoursAreWindowsColourValues) {
    EXPECT_EQ(rgb(17, 85, 204), 0x00CC5511u);
    EXPECT_EQ(rgb(255, 0, 0), 0x000000FFu);
    EXPECT_EQ(rgb(0, 0, 255), 0x00FF0000u);
}

// A row with a colour must be in its language's table with just that colour, and a row with
// nullopt must be absent. The same word may differ by language: printf is dark red in C and absent
// from the expression table.
TEST(KeywordTables, EntriesOfEachLanguage) {
    struct Case {
        ScriptLanguage language;
        std::u16string_view word;
        std::optional<uint32_t> colour;  // nullopt: not in the table
    };
    const Case cases[] = {
        {ScriptLanguage::Exprtk, u"C_Default", rgb(0, 0, 0)},
        {ScriptLanguage::Exprtk, u"C_Symbol", rgb(0, 0, 0)},
        {ScriptLanguage::Exprtk, u"C_String", kPurple},
        {ScriptLanguage::Exprtk, u"C_Number", rgb(0, 0, 0)},
        {ScriptLanguage::Exprtk, u"C_Comment", rgb(0, 128, 0)},
        {ScriptLanguage::Exprtk, u"C_Var", rgb(0, 0, 128)},
        {ScriptLanguage::Exprtk, u"C_GridDataVar", rgb(17, 85, 204)},
        {ScriptLanguage::Exprtk, u"C_GridStrVar", rgb(179, 69, 0)},
        {ScriptLanguage::Exprtk, u"C_Function", std::nullopt},
        {ScriptLanguage::Exprtk, u"C_Struct", std::nullopt},
        {ScriptLanguage::Exprtk, u"C_Define", std::nullopt},
        {ScriptLanguage::Exprtk, u"for", kBlue},
        {ScriptLanguage::Exprtk, u"default", kBlue},
        {ScriptLanguage::Exprtk, u"sum", kDarkRed},
        {ScriptLanguage::Exprtk, u"resize", kDarkRed},
        {ScriptLanguage::Exprtk, u"printf", std::nullopt},
        {ScriptLanguage::C, u"C_Function", kDarkRed},
        {ScriptLanguage::C, u"C_Struct", kBlue},
        {ScriptLanguage::C, u"C_Define", kPurple},
        {ScriptLanguage::C, u"C_GridDataVar", std::nullopt},
        {ScriptLanguage::C, u"#", kBlue},
        {ScriptLanguage::C, u"GetTickCount", kBlue},
        {ScriptLanguage::C, u"wchar_t", kBlue},
        {ScriptLanguage::C, u"printf", kDarkRed},
        {ScriptLanguage::C, u"L", kDarkRed},
        {ScriptLanguage::C, u"sleep", std::nullopt},
        {ScriptLanguage::Python, u"C_Function", kDarkRed},
        {ScriptLanguage::Python, u"C_Struct", kBlue},
        {ScriptLanguage::Python, u"C_Define", std::nullopt},
        {ScriptLanguage::Python, u"Tabvane", kBlue},
        {ScriptLanguage::Python, u"nonlocal", kBlue},
        {ScriptLanguage::Python, u"sleep", kDarkRed},
        {ScriptLanguage::Python, u"print", std::nullopt},
    };
    // The tables are built afresh in this test, since looking up a colour can add a key and so
    // change what a later check would find.
    ScriptKeywordTables tables;
    for (const Case& c : cases) {
        KeywordTable& table = tables.of(c.language);
        // The words are plain ASCII, so copying them character by character into a narrow string
        // loses nothing and names the failing row.
        SCOPED_TRACE(std::string(c.word.begin(), c.word.end()));
        // Presence has to be checked before colourOf is called, because colourOf adds a missing
        // key and contains would then be true. The assertion also ends the test at the first wrong
        // row.
        ASSERT_EQ(table.contains(c.word), c.colour.has_value());
        if (c.colour) {
            EXPECT_EQ(table.colourOf(c.word), *c.colour);
        }
    }
}

TEST(KeywordTables, TableSizes) {
    // Words and style keys; a word listed twice would show here.
    EXPECT_EQ(makeExprtkKeywords().size(), 28u + 70u + 8u);
    // The last addend matches the table's style keys, as the eight C_ rows present for the
    // expression language show. Adding or removing a word means changing the sum of its table
    // here.
    EXPECT_EQ(makeCKeywords().size(), 69u + 20u + 9u);
    EXPECT_EQ(makePyKeywords().size(), 34u + 12u + 8u);
}

TEST(KeywordTables, MissingStyleKeyIsAddedAsBlackAtFirstUse) {
    KeywordTable table = makeExprtkKeywords();
    // The size is taken before the first lookup, so the checks below can tell one insertion from
    // none: the first colourOf adds one entry and the second finds it.
    const size_t before = table.size();
    EXPECT_FALSE(table.contains(u"C_Function"));
    EXPECT_EQ(table.colourOf(u"C_Function"), rgb(0, 0, 0));
    EXPECT_TRUE(table.contains(u"C_Function"));
    EXPECT_EQ(table.size(), before + 1);
    table.colourOf(u"C_Function");
    EXPECT_EQ(table.size(), before + 1);
}

TEST(KeywordTables, LanguagesOfModesAndCellKinds) {
    EXPECT_EQ(languageOfRendererMode(RendererMode::Expression), ScriptLanguage::Exprtk);
    EXPECT_EQ(languageOfRendererMode(RendererMode::C), ScriptLanguage::C);
    EXPECT_EQ(languageOfRendererMode(RendererMode::Python), ScriptLanguage::Python);
    // These numbers lie around 8, 9 and 13, the modes that do have a language.
    for (int mode : {0, 1, 10, 12, 14})
        EXPECT_EQ(languageOfRendererMode(static_cast<RendererMode>(mode)), std::nullopt) << mode;
    // The editor's traditional mode numbers, and the way back from each language.
    EXPECT_EQ(static_cast<int>(RendererMode::Plain), 0);
    EXPECT_EQ(static_cast<int>(RendererMode::Expression), 8);
    EXPECT_EQ(static_cast<int>(RendererMode::C), 9);
    EXPECT_EQ(static_cast<int>(RendererMode::Python), 13);
    // Going from a language to its mode or cell kind and back must give the same language, so no
    // two languages may share a mode or a kind.
    for (ScriptLanguage language : {ScriptLanguage::Exprtk, ScriptLanguage::C, ScriptLanguage::Python}) {
        EXPECT_EQ(languageOfRendererMode(rendererModeOfLanguage(language)), language);
        EXPECT_EQ(languageOfCellKind(cellKindOfLanguage(language)), language);
    }
    // A missing language still maps to a mode, the plain one.
    EXPECT_EQ(rendererModeOfLanguage(std::nullopt), RendererMode::Plain);
    EXPECT_EQ(languageOfCellKind(CellKind::ExprtkScript), ScriptLanguage::Exprtk);
    EXPECT_EQ(languageOfCellKind(CellKind::CScript), ScriptLanguage::C);
    EXPECT_EQ(languageOfCellKind(CellKind::PythonScript), ScriptLanguage::Python);
    // Brace initialisation of an enum refuses a narrowing conversion, so the int is cast to
    // uint8_t first; the values listed all fit in it.
    for (int kind : {0, 1, 2, 3, 7, 255}) EXPECT_EQ(languageOfCellKind(CellKind{uint8_t(kind)}), std::nullopt) << kind;
}

}  // namespace
