// The encoding and separator of a delimited file, through the real main window: the title names
// what was read, and Save As asks in the program's own dialog, which the test answers.
#include "MainWindowFixture.h"
#include "win32/DialogText.h"
#include "files/delimited/TextFormatNames.h"
#include "platform/Platform.h"
#include "win32/WinPrompts.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Drives two File menu commands, Save As and reopening in another encoding, through the main
// window and the program's real format dialogs. File names come from a script, while a
// DialogDriver callback, set up before the command is sent, records what the dialog offers and
// answers it. The checks run after the command returns, on the recorded lists, the title, the
// document and the bytes on disk.
std::string readFile(const std::u16string& path) {
    // Binary mode keeps the bytes as they are on disk; text mode on Windows would turn CR LF into
    // LF.
    std::ifstream in(fs::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file names from the script; the encoding and separator from the real dialog.
struct RealFormatDialog : ScriptedPrompts {
    WinPrompts real;
    std::optional<TextFormatPick> chooseTextFormat(const TextFormatOffer& offer) override {
        return real.chooseTextFormat(offer);
    }
    std::optional<size_t> chooseReopenEncoding(const TextFormatOffer& offer) override {
        return real.chooseReopenEncoding(offer);
    }
};

std::vector<std::u16string> listItems(HWND dialog, int id) {
    std::vector<std::u16string> items;
    const LRESULT count = SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[64] = L"";
        SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(fromWide(text));
    }
    return items;
}

std::u16string selectedItem(HWND dialog, int id) {
    const LRESULT index = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    // CB_ERR (-1) means nothing is selected, and must be caught before the cast makes it a huge
    // index.
    return index == CB_ERR ? u"" : listItems(dialog, id)[static_cast<size_t>(index)];
}

TEST_F(MainWindowTest, SaveAsAsksTheEncodingAndSeparator) {
    const std::u16string in = writeTempFile(u"tabvane-format-in.csv", "\xEF\xBB\xBF名,值\r\n甲,1\r\n");
    const std::u16string out = writeTempFile(u"tabvane-format-out.txt", "");
    RealFormatDialog answers;
    answers.real.setOwner(window);
    grid->setPrompts(&answers);
    ASSERT_TRUE(grid->document().openPath(in));
    EXPECT_EQ(title(), in + u" [UTF-8 BOM, 逗号, CRLF] - Tabvane");
    saveWindowShot(window, "title_with_format");

    std::vector<std::u16string> encodings, separators;
    std::u16string encoding, separator;
    // The callback only records and answers; its captures are by reference, so the variables above
    // must outlive the driver.
    DialogDriver driver(L"保存格式", [&](HWND dialog) {
        encodings = listItems(dialog, IDC_TEXT_ENCODING);
        separators = listItems(dialog, IDC_TEXT_SEPARATOR);
        encoding = selectedItem(dialog, IDC_TEXT_ENCODING);
        separator = selectedItem(dialog, IDC_TEXT_SEPARATOR);
        saveWindowShot(dialog, "save_as_format");
        // CB_SETCURSEL sends no CBN_SELCHANGE, so these choices count only if the dialog reads its
        // lists on OK.
        SendDlgItemMessageW(dialog, IDC_TEXT_ENCODING, CB_SETCURSEL, 3, 0);   // UTF-16 LE
        SendDlgItemMessageW(dialog, IDC_TEXT_SEPARATOR, CB_SETCURSEL, 2, 0);  // semicolon
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
    });
    answers.files = {out};
    command(IDM_FILE_SAVE_AS);
    ASSERT_TRUE(driver.finished());
    EXPECT_EQ(encodings.size(), 4u);
    EXPECT_EQ(encodings[0], u"UTF-8");
    // The rest of the name depends on the machine's code page, so only the six fixed characters
    // are compared.
    EXPECT_EQ(encodings[2].substr(0, 6), u"ANSI (");
    EXPECT_EQ(separators, (std::vector<std::u16string>{u"逗号", u"制表符", u"分号", u"竖线"}));
    // The defaults keep what the file was; a .txt file's own separator is the tab.
    EXPECT_EQ(encoding, u"UTF-8 BOM");
    EXPECT_EQ(separator, u"制表符");
    // The mark FF FE, then 名 (U+540D) as 0D 54, the semicolon as 3B 00 and 值 (U+503C) as 3C 50.
    // The length 8 is given because the zero byte would otherwise end the string.
    EXPECT_EQ(readFile(out).substr(0, 8), std::string("\xFF\xFE\x0D\x54;\0\x3C\x50", 8));
    EXPECT_EQ(title(), out + u" [UTF-16 LE, 分号, CRLF] - Tabvane");

    // Cancelled, the dialog writes nothing and the document stays the file it was.
    const std::u16string other = writeTempFile(u"tabvane-format-other.csv", "x");
    DialogDriver cancel(L"保存格式", [&](HWND dialog) {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return true;
    });
    answers.files = {other};
    command(IDM_FILE_SAVE_AS);
    ASSERT_TRUE(cancel.finished());
    // The file was created holding "x", so even emptying it would show here.
    EXPECT_EQ(readFile(other), "x");
    EXPECT_EQ(grid->document().currentPath(), out);
    // The grid must let go of answers before this local is destroyed.
    grid->setPrompts(&prompts);
    for (const std::u16string& path : {in, out, other}) DeleteFileW(wide(path));
}

// Read again as ANSI from the File menu: the dialog asks for the encoding alone.
TEST_F(MainWindowTest, ReopenWithEncodingFromTheMenu) {
    // These are the UTF-8 bytes of 中文, with no byte order mark.
    const std::u16string in = writeTempFile(u"tabvane-reopen.csv", "\xE4\xB8\xAD\xE6\x96\x87,1\n");
    RealFormatDialog answers;
    answers.real.setOwner(window);
    grid->setPrompts(&answers);
    ASSERT_TRUE(grid->document().openPath(in));
    EXPECT_EQ(grid->model().getText(1, 1), u"中文");
    std::vector<std::u16string> encodings;
    // Starts true, so the check below passes only if the callback ran and found the list hidden.
    bool separatorShown = true;
    DialogDriver driver(L"按编码重新打开", [&](HWND dialog) {
        encodings = listItems(dialog, IDC_TEXT_ENCODING);
        separatorShown = IsWindowVisible(GetDlgItem(dialog, IDC_TEXT_SEPARATOR));
        saveWindowShot(dialog, "reopen_encoding");
        // This list has two entries, so ANSI is at index 1, not 2 as when saving.
        SendDlgItemMessageW(dialog, IDC_TEXT_ENCODING, CB_SETCURSEL, 1, 0);  // ANSI
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
    });
    command(IDM_FILE_REOPEN_ENCODING);
    ASSERT_TRUE(driver.finished());
    ASSERT_EQ(encodings.size(), 2u);
    EXPECT_EQ(encodings[0], u"UTF-8");
    EXPECT_FALSE(separatorShown);
    EXPECT_EQ(grid->model().textFormat().encoding, TextFileEncoding::Ansi);
    // The code page name is looked up because it differs between machines.
    EXPECT_EQ(title(), in + u" [" + codePageName(platform::ansiCodePage()) + u", 逗号, LF] - Tabvane");
    grid->setPrompts(&prompts);
    DeleteFileW(wide(in));
}

}  // namespace
