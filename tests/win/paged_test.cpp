// The paged open, append and split as a person uses them: the real main window, its dialogs driven
// from a timer that runs inside their modal loops (and closes them if a step never comes).
#include "MainWindowFixture.h"
#include "win32/DialogText.h"
#include "commands/CellEdit.h"
#include "files/delimited/TextFormatNames.h"
#include "platform/Platform.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are on disk, so results can be compared byte for byte. A
// file that cannot be opened reads as an empty string, which makes the comparison fail rather than
// the read.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary mode keeps "\n" from becoming CRLF, on which the LF in the expected title depends. The
// stream closes on return, so the bytes are written before the program opens the file.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// SendMessageW returns only after the dialog has handled the click, so the caller may read changed
// fields on the next line.
void press(HWND dialog, int id) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

class PagedWindow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The process id keeps test programs running at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("tabvane-paged-" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the tear-down.
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
};

// Counting while the dialog is open, next and previous page, open, edit, save in place.
TEST_F(PagedWindow, PageThroughEditAndSaveInPlace) {
    constexpr int kLines = 120000;
    std::string text = "id,name\n";
    for (int i = 2; i <= kLines; ++i) text += std::to_string(i) + ",n" + std::to_string(i) + "\n";
    const fs::path big = folder / "big.csv";
    writeFile(big, text);
    prompts.files = {big.u16string()};

    std::vector<std::u16string> totals;
    std::vector<std::u16string> starts;
    int stage = 0;
    // The step returns false to be called again and true when it is done. It must be set up before
    // the command, which returns only when the dialog has closed.
    DialogDriver driver(L"分页打开", [&](HWND dialog) {
        const std::u16string total = dialogItemText(dialog, IDC_PAGED_TOTAL);
        if (totals.empty() || totals.back() != total) totals.push_back(total);
        switch (stage) {
            case 0:  // browse: the count starts for the chosen file
                press(dialog, IDC_PAGED_BROWSE);
                ++stage;
                return false;
            case 1:  // wait for the whole count
                if (total != u"120000") return false;
                saveWindowShot(dialog, "paged_open_dialog");
                setDialogItemText(dialog, IDC_PAGED_START, u"119998");
                setDialogItemText(dialog, IDC_PAGED_COUNT, u"3");
                // The page ends at 119998 + 3 - 1 = 120000, so the message appears and the start
                // stays.
                press(dialog, IDC_PAGED_NEXT);  // 119998 … 120000 is the last page
                starts.push_back(dialogItemText(dialog, IDC_PAGED_START));
                setDialogItemText(dialog, IDC_PAGED_START, u"1001");
                setDialogItemText(dialog, IDC_PAGED_COUNT, u"500");
                // 1001 + 500 gives 1501; going back twice gives 1001 and then 501, the page that
                // is opened.
                press(dialog, IDC_PAGED_NEXT);
                starts.push_back(dialogItemText(dialog, IDC_PAGED_START));
                press(dialog, IDC_PAGED_PREVIOUS);
                press(dialog, IDC_PAGED_PREVIOUS);
                starts.push_back(dialogItemText(dialog, IDC_PAGED_START));
                press(dialog, IDC_PAGED_OPEN);
                return true;
        }
        return true;
    });
    command(IDM_FILE_PAGED_OPEN);
    ASSERT_TRUE(driver.finished());
    EXPECT_EQ(totals.back(), u"120000");
    EXPECT_EQ(starts, (std::vector<std::u16string>{u"119998", u"1501", u"501"}));
    EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{u"没有下一页了"}));
    EXPECT_EQ(title(), big.u16string() + u"[501/500] [" + codePageName(platform::ansiCodePage()) + u", 逗号, LF] - Tabvane");
    pumpMessages();
    saveWindowShot(window, "paged_title");
    Table& model = grid->model();
    ASSERT_EQ(model.rowCount(), 502);
    EXPECT_EQ(model.getText(1, 1), u"id");
    EXPECT_EQ(model.getText(2, 2), u"n501");

    grid->selection() = {3, 2, 3, 2, 3, 2};
    auto edit = std::make_unique<CellEdit>(model, grid->selection());
    edit->enterText(u"edited", false);
    grid->commands().execute(std::move(edit));
    command(IDM_FILE_SAVE);
    std::string expected = text;
    // Five characters, the line break and "502,", come before the four of "n502". The rest of the
    // file, outside the page too, must stay unchanged.
    expected.replace(expected.find("\n502,n502\n") + 5, 4, "edited");
    EXPECT_EQ(readFile(big), expected);
}

TEST_F(PagedWindow, AppendTwoFiles) {
    const fs::path a = folder / "a.csv", b = folder / "b.csv", base = folder / "base.csv";
    writeFile(base, "k,v\n0,zero\n");
    writeFile(a, "k,v\n1,one\n");
    writeFile(b, "2,two\n");
    ASSERT_TRUE(grid->document().openPath(base.u16string()));
    prompts.fileLists = {{a.u16string(), b.u16string()}};
    command(IDM_FILE_APPEND);
    Table& model = grid->model();
    // a.csv repeats the header and b.csv has none: 2 + 1 + 1 lines and one row more, so the
    // repeated header was dropped.
    ASSERT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.getText(3, 2), u"one");
    EXPECT_EQ(model.getText(4, 2), u"two");
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(PagedWindow, SplitIntoThreeParts) {
    Table& model = grid->model();
    model.resize(13, 2);
    model.setText(1, 1, u"head");
    for (int32_t r = 2; r <= 12; ++r) model.setInteger(r, 1, r);
    const fs::path target = folder / "part.csv";
    prompts.files = {target.u16string()};
    int shownTicks = 0;
    DialogDriver driver(L"分割设置", [&](HWND dialog) {
        // Ticks count only while the dialog is visible; the fourth one acts. The split options
        // stay as the dialog presents them.
        if (!IsWindowVisible(dialog) || ++shownTicks < 4) return false;  // let it show and paint itself
        saveWindowShot(dialog, "split_dialog");
        press(dialog, IDC_SPLIT_BROWSE);
        press(dialog, IDOK);
        return true;
    });
    command(IDM_FILE_SPLIT);
    ASSERT_TRUE(driver.finished());
    // Eleven rows below the header go into three parts as 4, 4 and 3, each under its own copy of
    // the header. The empty row 13 is not written.
    EXPECT_EQ(readFile(folder / "part0.csv"), "head\n2\n3\n4\n5\n");
    EXPECT_EQ(readFile(folder / "part1.csv"), "head\n6\n7\n8\n9\n");
    EXPECT_EQ(readFile(folder / "part2.csv"), "head\n10\n11\n12\n");
    EXPECT_TRUE(prompts.messages.empty());
}

}  // namespace
