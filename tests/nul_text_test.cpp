// A NUL is a character like any other: a delimited file's cells keep it and all that follows it, a
// save writes it back byte for byte, a native file carries it, and the grid shows it as "␀".
#include "TestFiles.h"
#include "files/TableFiles.h"
#include "files/native/NativeFile.h"
#include "model/Table.h"
#include "platform/Platform.h"
#include "view/GridPaintRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

struct NulFile {
    const char* name;
    std::string bytes;                          // the whole file
    std::vector<std::vector<std::u16string>> rows;  // the texts its cells read as
};

// The bytes of an ASCII text as UTF-16LE, byte order mark first.
std::string utf16le(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    for (char c : ascii) bytes += {c, '\0'};
    return bytes;
}

const std::vector<NulFile> kNulFiles = {
    {"nul in a field.csv", "1,\0 2,3\n"s, {{u"1", u"\0 2"s, u"3"}}},
    {"two nuls.csv", "ab\0\0cd\n"s, {{u"ab\0\0cd"s}}},
    {"nul at the ends.csv", "\0x,y\0\n"s, {{u"\0x"s, u"y\0"s}}},
    {"quoted nul.csv", "\"a\0,b\",c\n"s, {{u"a\0,b"s, u"c"}}},
    {"utf-8 nul.csv", "\xE4\xB8\xAD\0\xE6\x96\x87,x\n"s, {{u"中\0文"s, u"x"}}},
    {"utf-16le nul in a field.csv", utf16le("1,\0 2,3\n"s), {{u"1", u"\0 2"s, u"3"}}},
    {"utf-16le two nuls.csv", utf16le("ab\0\0cd\n"s), {{u"ab\0\0cd"s}}},
};

// A file in the ANSI code page with a NUL between two characters beyond ASCII that the code page
// carries (Chinese in code page 936, accented letters in 1252).
NulFile ansiNulFile() {
    for (const std::u16string& text : {u"中\0文"s, u"é\0è"s}) {
        std::string bytes;
        if (platform::appendUtf16AsAnsiExactly(text, bytes)) return {"ansi nul.csv", bytes + ",x\n", {{text, u"x"}}};
    }
    ADD_FAILURE() << "the ANSI code page carries neither Chinese nor accented letters";
    return {"ansi nul.csv", "a\0b\n"s, {{u"a\0b"s}}};
}

TEST(NulText, ADelimitedFileKeepsItsNulsAndSavesThemBack) {
    std::vector<NulFile> files = kNulFiles;
    files.push_back(ansiNulFile());
    for (const NulFile& file : files) {
        SCOPED_TRACE(file.name);
        TempDir dir;
        const std::u16string path = dir.write(file.name, file.bytes);
        Table model;
        ASSERT_TRUE(openTableFile(model, path));
        ASSERT_EQ(model.rowCount(), static_cast<int32_t>(file.rows.size()) + 1);
        ASSERT_EQ(model.colCount(), static_cast<int32_t>(file.rows[0].size()) + 1);
        for (size_t r = 0; r < file.rows.size(); ++r)
            for (size_t c = 0; c < file.rows[r].size(); ++c)
                EXPECT_EQ(model.getText(int32_t(r + 1), int32_t(c + 1)), file.rows[r][c]) << r << "," << c;
        ASSERT_TRUE(saveTableFile(model, path));  // a save with no edit
        EXPECT_EQ(TempDir::read(path), file.bytes);
    }
}

TEST(NulText, ATextWithNulsIsStoredWithItsTerminatorAndSurvivesANativeFile) {
    const std::u16string text = u"a\0b\0"s;
    Table model;
    model.resize(2, 3);
    model.setText(1, 1, text);
    model.setText(1, 2, u"plain");
    // The pool keeps a text as its code units and a zero terminator, NULs or not.
    const std::string_view stored = model.bytesOf(model.cellAt(1, 1).key());
    EXPECT_EQ(stored, "a\0\0\0b\0\0\0\0\0"s);
    EXPECT_EQ(model.bytesOf(model.cellAt(1, 2).key()), "p\0l\0a\0i\0n\0\0\0"s);

    TempDir dir;
    const std::u16string path = dir.file("texts.tvd");
    ASSERT_TRUE(writeNativeFile(model, path));
    Table back;
    ASSERT_TRUE(readNativeFile(back, path));
    EXPECT_EQ(back.getText(1, 1), text);
    EXPECT_EQ(back.getText(1, 2), u"plain");
    EXPECT_EQ(back.bytesOf(back.cellAt(1, 1).key()), stored);
}

TEST(NulText, TheGridShowsANulAsItsSymbol) {
    EXPECT_EQ(shownCellText(u"ab\0\0cd"s), u"ab\u2400\u2400cd");
    EXPECT_EQ(shownCellText(u"\0"s), u"\u2400");
    EXPECT_EQ(shownCellText(u"汉字"), u"汉字");
    EXPECT_EQ(shownCellText(u""), u"");
}

}  // namespace
