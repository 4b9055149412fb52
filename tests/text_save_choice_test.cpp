// Saving a delimited file in an encoding and with a separator the user chose: no byte of the file
// read is copied unless both are its own, and an ANSI choice that would lose a character fails.
#include "TestFiles.h"
#include "files/TableFiles.h"
#include "files/delimited/TextFormatNames.h"
#include "platform/Platform.h"
#include "model/Table.h"

#include <gtest/gtest.h>

namespace {
using E = TextFileEncoding;

TEST(TextSaveChoice, WritesByTheRulesUnlessTheChoiceIsTheFilesOwn) {
    struct Case {
        const char* name;
        std::string read;  // the file read as ".csv"
        TextSaveChoice choice;
        std::string written;
        E formatAfter;
    };
    // The quotes the file has without need are kept only by a copy of its bytes.
    const std::string quoted = "\"a\",1\r\n\"b\",2\r\n";
    const Case cases[] = {
        {"the file's own", quoted, {E::Ansi, u','}, quoted, E::Ansi},
        {"another separator", quoted, {E::Ansi, u';'}, "a;1\r\nb;2\r\n", E::Ansi},
        {"another encoding", quoted, {E::Utf8Bom, u','}, "\xEF\xBB\xBF" "a,1\r\nb,2\r\n", E::Utf8Bom},
        {"UTF-16", "x,\xE7\x94\xB2\n", {E::Utf16Le, u'\t'}, std::string("\xFF\xFEx\0\t\0\x32\x75\n\0", 10), E::Utf16Le},
        {"UTF-8 with its mark taken off", "\xEF\xBB\xBFx,\xE7\x94\xB2\n", {E::Utf8, u','}, "x,\xE7\x94\xB2\n", E::Utf8},
        // "é" is in GBK and in Windows-1252, as other bytes.
        {"ANSI that carries the text", "x,\xC3\xA9\n", {E::Ansi, u','}, "x," + platform::utf16ToAnsi(u"é") + "\n",
         E::Ansi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Table table;
        ASSERT_TRUE(openTableFile(table, dir.write("in.csv", c.read), nullptr, nullptr));
        const std::u16string out = dir.file("out.csv");
        ASSERT_TRUE(saveTableFile(table, out, c.choice));
        EXPECT_EQ(TempDir::read(out), c.written);
        EXPECT_EQ(table.textFormat().encoding, c.formatAfter);
        EXPECT_EQ(table.textFormat().separator, c.choice.separator);
        // Read back, the file is the same table.
        Table back;
        ASSERT_TRUE(openTableFile(back, out, nullptr, nullptr));
        EXPECT_EQ(back.getText(1, 2), table.getText(1, 2));
        EXPECT_EQ(back.textFormat().encoding, c.formatAfter);
    }
}

TEST(TextSaveChoice, AnsiThatWouldLoseACharacterIsRefused) {
    TempDir dir;
    Table table;
    ASSERT_TRUE(openTableFile(table, dir.write("in.csv", "x,\xF0\x9F\x98\x80\n"), nullptr, nullptr));
    const TextFileFormat before = table.textFormat();
    const std::u16string out = dir.file("out.csv");
    FileFailure failure;
    EXPECT_FALSE(saveTableFile(table, out, TextSaveChoice{E::Ansi, u','}, &failure));
    EXPECT_EQ(failure.chinese,
              u"有字符无法用 ANSI 编码（" + codePageName(platform::ansiCodePage()) + u"）保存，请选择 UTF-8 等编码");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(out)));
    EXPECT_EQ(table.textFormat(), before);
    // A plain save still falls back to UTF-8 with its mark, as it always did for ANSI.
    Table ansi;
    ansi.resize(2, 2);
    ansi.setText(1, 1, u"\U0001F600");
    ASSERT_TRUE(saveTableFile(ansi, out));
    EXPECT_EQ(TempDir::read(out), "\xEF\xBB\xBF\xF0\x9F\x98\x80\n");
}
}  // namespace
