// Checks the Windows resources linked into this program (resources/Tabvane.rc):
// menus, accelerators, dialogs, strings, icons, version and manifest.
// Dialogs are created modeless and destroyed at once, so nothing waits for
// input; they need a display (TABVANE_NEED_DISPLAY=1 under Wine).

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "resource.h"
#include "win32/InterfaceLanguage.h"

namespace {

// A null name gives the module of the running program, so the tests read the resources linked into
// this executable and not those of an installed one.
HINSTANCE instance() { return GetModuleHandleW(nullptr); }

// The two copies of the menus, dialogs and strings.
const LANGID kChinese = resourceLanguageOf(UiLanguage::Chinese);
const LANGID kEnglish = resourceLanguageOf(UiLanguage::English);

// The flag decides whether item is a command id or a position. By command the system searches the
// submenus as well, so an entry can be read from the bar itself. A missing item gives an empty
// string, and text beyond 255 characters is cut.
std::wstring menuText(HMENU menu, UINT item, UINT flag) {
    wchar_t buf[256] = {};
    int n = GetMenuStringW(menu, item, buf, 256, flag);
    return std::wstring(buf, n > 0 ? n : 0);
}

// A null window gives an empty string, so a dialog that could not be created fails the comparison
// with its caption instead of crashing here.
std::wstring windowText(HWND wnd) {
    wchar_t buf[512] = {};
    int n = GetWindowTextW(wnd, buf, 512);
    return std::wstring(buf, n > 0 ? n : 0);
}

// Windows reports its control classes in mixed case, such as "Button" or "ComboBox". Lower case
// lets the checks compare with plain literals.
std::wstring className(HWND wnd) {
    wchar_t buf[64] = {};
    int n = GetClassNameW(wnd, buf, 64);
    std::wstring s(buf, n > 0 ? n : 0);
    for (auto& c : s) c = static_cast<wchar_t>(towlower(c));
    return s;
}

// A view into the loaded module, which owns the bytes: nothing is to be freed, and the pointer
// lasts as long as the module. Null data means that the resource was not found.
struct Resource {
    const unsigned char* data = nullptr;
    DWORD size = 0;
};

// The resource in the given language, or where there is one copy only (icons, version, manifest)
// the one the system finds.
Resource findResource(LPCWSTR type, UINT id, LANGID language = 0) {
    Resource r;
    // The two calls take their arguments in different order: type before name with a language,
    // name before type without. Language 0 selects the plain lookup. The accelerator test relies
    // on a null result for a language that has no copy.
    HRSRC info = language ? FindResourceExW(instance(), type, MAKEINTRESOURCEW(id), language)
                          : FindResourceW(instance(), MAKEINTRESOURCEW(id), type);
    if (!info) return r;
    HGLOBAL mem = LoadResource(instance(), info);
    if (!mem) return r;
    r.data = static_cast<const unsigned char*>(LockResource(mem));
    r.size = SizeofResource(instance(), info);
    return r;
}

// ---------------------------------------------------------------------------
// Menus
// ---------------------------------------------------------------------------

struct MenuEntry {
    UINT id;
    // The text as the resource holds it, with the & of the access key and the padding in front of
    // the shown shortcut. Null for separators.
    const wchar_t* text;
};

// Every command of the menu bar with its exact text.
const MenuEntry kMainMenu[] = {
    {IDM_FILE_NEW, L"新建(&N)          Ctrl+N"},
    {IDM_FILE_OPEN, L"打开(&O)          Ctrl+O"},
    {IDM_FILE_PAGED_OPEN, L"分页打开(&H)    Alt+O"},
    {IDM_FILE_REOPEN_ENCODING, L"按编码重新打开(&E)"},
    {IDM_FILE_SAVE, L"保存(&S)          Ctrl+S"},
    {IDM_FILE_SAVE_AS, L"另存(&A)          Ctrl+Alt+S"},
    {IDM_FILE_SAVE_VISIBLE_ROWS, L"另存可见行…"},
    {IDM_FILE_SAVE_SELECTION, L"另存所选区域…"},
    {IDM_FILE_APPEND, L"追加(&L)           Ctrl+L"},
    {IDM_FILE_SPLIT, L"分割(&K)          Ctrl+K"},
    {IDM_EXIT, L"退出(&X)"},
    {IDM_EDIT_UNDO, L"撤销(&Z)          Ctrl+Z"},
    {IDM_EDIT_REDO, L"重做(&Y)          Ctrl+Y"},
    {IDM_EDIT_CUT, L"剪切(&X)          Ctrl+X"},
    {IDM_EDIT_COPY, L"复制(&C)          Ctrl+C"},
    {IDM_EDIT_PASTE, L"粘贴(&V)          Ctrl+V"},
    {IDM_EDIT_CLEAR, L"清除(&D)          Ctrl+D"},
    {IDM_EDIT_DELETE, L"删除(&N)          DEL"},
    {IDM_EDIT_SELECT_ALL, L"全选(&A)          Ctrl+A"},
    {IDM_EDIT_INSERT, L"插入行/列(&I)    Ctrl+I"},
    {IDM_EDIT_INSERT_TWO, L"插入2行/列"},
    {IDM_VIEW_RESTORE_SIZES, L"恢复宽高"},
    {IDM_VIEW_HIDE, L"隐藏"},
    {IDM_VIEW_UNHIDE, L"取消隐藏"},
    {IDM_VIEW_FREEZE, L"冻结/取消      Ctrl+Alt+P"},
    {IDM_VIEW_ZOOM_IN, L"放大             Ctrl+WheelUp"},
    {IDM_VIEW_ZOOM_OUT, L"缩小             Ctrl+WheelDown"},
    {IDM_VIEW_GOTO, L"转跳(&G)         Ctrl+G"},
    {IDM_DATA_FILTER, L"设置过滤(&F)    Ctrl+Alt+F"},
    {IDM_DATA_DELETE_DUPLICATES, L"删除重复"},
    {IDM_DATA_SORT_ASCENDING, L"升序排序        Alt+A"},
    {IDM_DATA_SORT_DESCENDING, L"降序排序        Alt+D"},
    {IDM_DATA_SORT_BY_KEYS, L"排序…"},
    {IDM_DATA_COLUMN_PROFILE, L"列概况"},
    {IDM_DATA_ALTERNATE_ROWS, L"隔行颜色"},
    {IDM_DATA_ADD_300_ROWS, L"添加300行"},
    {IDM_DATA_ADD_26_COLUMNS, L"添加26列"},
    {IDM_DATA_SET_SIZE, L"设置行列数     Ctrl+Alt+R"},
    {IDM_DATA_COMPARE, L"比较…"},
    {IDM_DATA_NEXT_DIFFERENCE, L"下一处差异      F7"},
    {IDM_DATA_PREVIOUS_DIFFERENCE, L"上一处差异      Shift+F7"},
    {IDM_DATA_CLEAR_COMPARISON, L"清除比较"},
    {IDM_FIND, L"查找(&F)              Ctrl+F"},
    {IDM_FIND_NEXT, L"查找下一个(&N)    F3"},
    {IDM_FIND_PREVIOUS, L"查找上一个(&B)    Shift+F3"},
    {IDM_REPLACE, L"替换(&H)             Ctrl+H"},
    {IDM_REPLACE_NEXT, L"替换下一个(&R)    Alt+R"},
    {IDM_REPLACE_ALL, L"全部替换(&A)       Alt+A"},
    {IDM_SCRIPT_SET_EXPRTK, L"设置Exprtk脚本"},
    {IDM_SCRIPT_SET_TCC, L"设置TCC脚本"},
    {IDM_SCRIPT_SET_PYTHON, L"设置Python脚本"},
    {IDM_SCRIPT_SET_TEXT, L"设置普通文本"},
    {IDM_SCRIPT_RUN_SELECTED, L"运行选择脚本(&S)    F8"},
    {IDM_SCRIPT_RUN_ALL, L"运行全部脚本(&A)    F5"},
    {IDM_HELP_VIEW, L"查看帮助(&H)    F1"},
    {IDM_ABOUT, L"关于(&A) ..."},
};

// The context menu, in order (0 = separator).
const MenuEntry kPopupMenu[] = {
    {IDM_EDIT_COPY, L"复制(&C)          Ctrl+C"},
    {IDM_EDIT_CUT, L"剪切(&X)          Ctrl+X"},
    {IDM_EDIT_PASTE, L"粘贴(&V)          Ctrl+V"},
    {0, nullptr},
    {IDM_EDIT_CLEAR, L"清除内容(&D)        DEL"},
    {IDM_EDIT_DELETE, L"删除(&N) "},
    {0, nullptr},
    {IDM_EDIT_INSERT, L"插入行/列(&I)    Ctrl+I"},
    {IDM_EDIT_INSERT_TWO, L"插入2行/列"},
    {0, nullptr},
    {IDM_DATA_FILTER, L"设置过滤(&F)         Ctrl+Alt+F"},
    {IDM_DATA_COLUMN_PROFILE, L"列概况"},
    {0, nullptr},
    {IDM_DATA_SORT_ASCENDING, L"升序排序             Alt+A"},
    {IDM_DATA_SORT_DESCENDING, L"降序排序             Alt+D"},
    {0, nullptr},
    {IDM_VIEW_HIDE, L"隐藏"},
    {IDM_VIEW_UNHIDE, L"取消隐藏"},
    {0, nullptr},
    {IDM_VIEW_FREEZE, L"冻结/取消"},
};

// Every command item below `menu`, in order, with its state.
void collectCommands(HMENU menu, std::vector<std::pair<UINT, UINT>>& out) {
    // Goes depth first, so the commands come out in reading order. An item that opens a submenu is
    // not listed itself, only what lies below it. The result goes through a parameter because the
    // ASSERT macros need a function that returns void.
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW mi{};
        mi.cbSize = sizeof(mi);
        mi.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE | MIIM_STATE;
        ASSERT_TRUE(GetMenuItemInfoW(menu, i, TRUE, &mi));
        if (mi.hSubMenu) {
            collectCommands(mi.hSubMenu, out);
        } else if (!(mi.fType & MFT_SEPARATOR)) {
            out.emplace_back(mi.wID, mi.fState);
        }
    }
}

// Owns a menu built from one language's template. The menu belongs to no window, so nobody else
// destroys it; DestroyMenu takes the submenus along. The handle is null when loading failed, hence
// the check of get() at the start of the tests.
class MenuHandle {
public:
    explicit MenuHandle(UINT id, LANGID language = kChinese)
        : menu_(LoadMenuIndirectW(resourceInLanguage(instance(), RT_MENU, id, language))) {}
    ~MenuHandle() {
        if (menu_) DestroyMenu(menu_);
    }
    HMENU get() const { return menu_; }

private:
    HMENU menu_;
};

TEST(Resources, MainMenuHasEveryCommandWithItsText) {
    MenuHandle menu(IDR_MAINMENU);
    ASSERT_NE(menu.get(), nullptr);

    // This direction finds commands that are missing or have another text. The count further down
    // finds those that are in the menu but not in the table.
    for (const auto& e : kMainMenu) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(menuText(menu.get(), e.id, MF_BYCOMMAND), e.text);
    }

    std::vector<std::pair<UINT, UINT>> items;
    collectCommands(menu.get(), items);
    // With equal counts, no id twice and every table entry found above, the menu and the table
    // hold the same commands.
    EXPECT_EQ(items.size(), std::size(kMainMenu));
    std::set<UINT> seen;
    for (auto [id, state] : items) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(seen.insert(id).second) << "command twice in the menu";
        // Greying is the program's business at run time.
        EXPECT_EQ(state & (MFS_GRAYED | MFS_DISABLED), 0u);
    }
}

TEST(Resources, MainMenuTopLevel) {
    MenuHandle menu(IDR_MAINMENU);
    ASSERT_NE(menu.get(), nullptr);
    const wchar_t* titles[] = {L"文件(&F)", L"编辑(&E)", L"视图(&V)", L"数据(&D)",
                               L"查找(&S)", L"脚本(&R)", L"帮助(&H)"};
    ASSERT_EQ(GetMenuItemCount(menu.get()), static_cast<int>(std::size(titles)));
    for (int i = 0; i < static_cast<int>(std::size(titles)); ++i) {
        EXPECT_EQ(menuText(menu.get(), i, MF_BYPOSITION), titles[i]);
        EXPECT_NE(GetSubMenu(menu.get(), i), nullptr);
    }
    // Exit is in the File menu, the about box in the Help menu.
    EXPECT_NE(GetMenuState(GetSubMenu(menu.get(), 0), IDM_EXIT, MF_BYCOMMAND), 0xFFFFFFFFu);
    // GetMenuState gives 0xFFFFFFFF for an item it cannot find. The search starts at the submenu,
    // so the command has to be in that menu and not just somewhere in the bar. Index 6 is Help,
    // the last of the seven titles.
    EXPECT_NE(GetMenuState(GetSubMenu(menu.get(), 6), IDM_ABOUT, MF_BYCOMMAND), 0xFFFFFFFFu);
}

// Each macro expands to a list of command ids. Multisets keep repeats, so an id in two groups
// fails just like one in no group; a plain set would hide the repeat. A new menu command therefore
// needs an entry in kMainMenu and in exactly one group.
TEST(Resources, MenuGroupsCoverTheMenuOnce) {
    const UINT all[] = {TABVANE_MENU_IDS_FILES,       TABVANE_MENU_IDS_PAGED_FILES,
                        TABVANE_MENU_IDS_SHELL,       TABVANE_MENU_IDS_UNDO,
                        TABVANE_MENU_IDS_CLIPBOARD,   TABVANE_MENU_IDS_ROWS_COLUMNS,
                        TABVANE_MENU_IDS_GRID_VIEW,   TABVANE_MENU_IDS_SORT,
                        TABVANE_MENU_IDS_FILTER,      TABVANE_MENU_IDS_DUPLICATES,  TABVANE_MENU_IDS_COMPARE,
                        TABVANE_MENU_IDS_FIND,        TABVANE_MENU_IDS_SCRIPT_KINDS,
                        TABVANE_MENU_IDS_SCRIPT_RUN,  TABVANE_MENU_IDS_PROFILE};
    std::multiset<UINT> grouped(std::begin(all), std::end(all));
    std::multiset<UINT> menu;
    for (const auto& e : kMainMenu) menu.insert(e.id);
    EXPECT_EQ(grouped, menu);
}

TEST(Resources, PopupMenuOffersTheGridCommands) {
    MenuHandle menu(IDR_GRIDPOPUP);
    ASSERT_NE(menu.get(), nullptr);
    // The resource is a bar with a single item, "POP", and the context menu proper is the submenu
    // under it. All the checks below work on that submenu by position, so the order counts too.
    ASSERT_EQ(GetMenuItemCount(menu.get()), 1);
    EXPECT_EQ(menuText(menu.get(), 0, MF_BYPOSITION), L"POP");
    HMENU pop = GetSubMenu(menu.get(), 0);
    ASSERT_NE(pop, nullptr);
    ASSERT_EQ(GetMenuItemCount(pop), static_cast<int>(std::size(kPopupMenu)));
    for (int i = 0; i < static_cast<int>(std::size(kPopupMenu)); ++i) {
        SCOPED_TRACE(i);
        const auto& e = kPopupMenu[i];
        UINT state = GetMenuState(pop, i, MF_BYPOSITION);
        // A separator has neither command nor text to compare, so its check ends here.
        if (e.id == 0) {
            EXPECT_TRUE(state & MF_SEPARATOR);
            continue;
        }
        EXPECT_EQ(GetMenuItemID(pop, i), e.id);
        EXPECT_EQ(menuText(pop, i, MF_BYPOSITION), e.text);
        EXPECT_EQ(state & (MF_GRAYED | MF_DISABLED), 0u);
    }
}

// ---------------------------------------------------------------------------
// Accelerators
// ---------------------------------------------------------------------------

TEST(Resources, AcceleratorTable) {
    HACCEL accel = LoadAcceleratorsW(instance(), MAKEINTRESOURCEW(IDR_MAINACCEL));
    ASSERT_NE(accel, nullptr);
    // With a null buffer the call only returns the number of entries, which sizes the buffer for
    // the second call.
    int n = CopyAcceleratorTableW(accel, nullptr, 0);
    std::vector<ACCEL> table(n);
    ASSERT_EQ(CopyAcceleratorTableW(accel, table.data(), n), n);

    // ACCEL has no comparison of its own. The order uses all three fields, so after sorting two
    // equal tables match entry by entry, whatever their order in the resource.
    struct Key {
        BYTE flags;
        WORD key;
        WORD cmd;
        bool operator<(const Key& o) const {
            return std::tie(flags, key, cmd) < std::tie(o.flags, o.key, o.cmd);
        }
        bool operator==(const Key& o) const {
            return flags == o.flags && key == o.key && cmd == o.cmd;
        }
    };
    // With FVIRTKEY the key is a virtual key code, without it a character. That is why {A, 'A'}
    // and {V | A, 'A'} are different entries here and may lead to different commands.
    const BYTE V = FVIRTKEY, A = FALT, C = FCONTROL, S = FSHIFT;
    std::vector<Key> expected = {
        {V | A, VK_RETURN, IDM_EDITOR_LINE_BREAK},
        {V | C | A, 'F', IDM_DATA_FILTER},
        {V | A, 'O', IDM_FILE_PAGED_OPEN},
        {A, 'A', IDM_REPLACE_ALL},  // the character, not the key
        {A, 'R', IDM_REPLACE_NEXT},
        {V, VK_F5, IDM_SCRIPT_RUN_ALL},
        {V, VK_F8, IDM_SCRIPT_RUN_SELECTED},
        {V, VK_F7, IDM_DATA_NEXT_DIFFERENCE},
        {V | S, VK_F7, IDM_DATA_PREVIOUS_DIFFERENCE},
        {V | C | A, 'S', IDM_FILE_SAVE_AS},
        {A, '/', IDM_ABOUT},
        {A, '?', IDM_ABOUT},
        {V | C | A, 'P', IDM_VIEW_FREEZE},
        {V | A, 'A', IDM_DATA_SORT_ASCENDING},
        {V | A, 'D', IDM_DATA_SORT_DESCENDING},
        {V | C | A, 'R', IDM_DATA_SET_SIZE},
    };
    // Only the four flags named above are kept, so any other bit in fVirt cannot upset the
    // comparison.
    std::vector<Key> actual;
    for (const auto& a : table)
        actual.push_back({static_cast<BYTE>(a.fVirt & (FVIRTKEY | FALT | FCONTROL | FSHIFT)),
                          a.key, a.cmd});
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    // Compared first so that a missing or extra entry shows up as a count; the check after it can
    // only say that the tables differ.
    EXPECT_EQ(actual.size(), expected.size());
    EXPECT_TRUE(actual == expected);
    DestroyAcceleratorTable(accel);
}

// ---------------------------------------------------------------------------
// Strings, icons, version, manifest
// ---------------------------------------------------------------------------

// A string of one language's table: the strings come in blocks of 16, each its length and units.
std::wstring loadString(UINT id, LANGID language = kChinese) {
    // Blocks are numbered from 1. An id of 35, for example, is in block 35 / 16 + 1 = 3 at place
    // 35 % 16 = 3.
    Resource r = findResource(RT_STRING, id / 16 + 1, language);
    const WORD* p = reinterpret_cast<const WORD*>(r.data);
    // The whole block is missing in this language.
    if (!p) return {};
    // There are no terminators, so each earlier string is stepped over by its length word and that
    // many units. An unused place has length 0 and takes one word; asking for it gives an empty
    // string.
    for (UINT i = 0; i < id % 16; ++i) p += 1 + *p;
    return std::wstring(reinterpret_cast<const wchar_t*>(p + 1), *p);
}

TEST(Resources, Strings) {
    EXPECT_EQ(loadString(IDS_APP_TITLE), L"Tabvane");
    EXPECT_EQ(loadString(IDS_WINDOW_CLASS), L"TABVANE");
    EXPECT_EQ(loadString(IDS_TABLE_FILE_TYPE), L"Tabvane表格文件");
    EXPECT_EQ(loadString(IDS_TEXT_FILE_TYPE), L"Tabvane文本文件");
    // The system's own lookup, which the window's title and class take, finds them too.
    wchar_t title[101] = L"";
    // The result is the number of characters copied, without the terminator: the seven of
    // "Tabvane".
    EXPECT_EQ(LoadStringW(instance(), IDS_APP_TITLE, title, 101), 7);
    EXPECT_EQ(loadString(IDS_APP_TITLE, kEnglish), L"Tabvane");
    EXPECT_EQ(loadString(IDS_WINDOW_CLASS, kEnglish), L"TABVANE");
    // The names Explorer shows through FriendlyTypeName, which it reads in the user's language.
    EXPECT_EQ(loadString(IDS_TABLE_FILE_TYPE, kEnglish), L"Tabvane Table File");
    EXPECT_EQ(loadString(IDS_TEXT_FILE_TYPE, kEnglish), L"Tabvane Text File");
}

// Sizes listed in an icon group (RT_GROUP_ICON), as (width, height).
std::set<std::pair<int, int>> iconSizes(UINT id) {
    std::set<std::pair<int, int>> sizes;
    Resource r = findResource(RT_GROUP_ICON, id);
    // The directory begins with three words, of which the last is the number of images. Anything
    // shorter than these 6 bytes cannot be read.
    if (!r.data || r.size < 6) return sizes;
    WORD count;
    std::memcpy(&count, r.data + 4, 2);
    // An entry takes 14 bytes, so three images need 6 + 14 * 3 = 48. The second condition stops at
    // the end of the resource even if the count promises more.
    for (WORD i = 0; i < count && 6u + 14u * (i + 1) <= r.size; ++i) {
        const unsigned char* e = r.data + 6 + 14 * i;
        // Width and height are one byte each, and 0 stands for 256, which does not fit in a byte.
        sizes.insert({e[0] ? e[0] : 256, e[1] ? e[1] : 256});
    }
    return sizes;
}

// The icon drawn on white at its own size, as 0x00RRGGBB pixels.
std::vector<uint32_t> renderIcon(UINT id, int size) {
    // Stays empty when the icon cannot be loaded, so callers check the number of pixels before
    // they index into it.
    std::vector<uint32_t> out;
    HICON icon = static_cast<HICON>(
        LoadImageW(instance(), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
    if (!icon) return out;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = size;
    // A negative height puts the top row first, so the pixel at (x, y) is at y * size + x. At 32
    // bits a pixel the rows have no padding, and the whole picture can be copied in one go.
    bi.bmiHeader.biHeight = -size;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all{0, 0, size, size};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    // GDI may hold drawing calls back in a batch; without the flush the bits could be read before
    // the icon is in them.
    GdiFlush();
    const uint32_t* p = static_cast<const uint32_t*>(bits);
    // Copied now because the bits belong to the bitmap and go with it below.
    out.assign(p, p + size * size);
    // The top byte carries no colour. Cleared, it cannot make two pictures of the same colours
    // compare as different.
    for (auto& v : out) v &= 0x00FFFFFF;
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    DestroyIcon(icon);
    return out;
}

TEST(Resources, IconsHaveTheirSizes) {
    using Sizes = std::set<std::pair<int, int>>;
    // The sets must be equal: a size too many fails as well as one that is missing.
    EXPECT_EQ(iconSizes(IDI_TABVANE), (Sizes{{16, 16}, {32, 32}, {48, 48}}));
    EXPECT_EQ(iconSizes(IDI_SMALL), (Sizes{{16, 16}, {32, 32}}));
    for (UINT id : {IDI_FILTER, IDI_FILTER_PRESSED, IDI_FILTER_ACTIVE, IDI_FILTER_ACTIVE_PRESSED})
        EXPECT_EQ(iconSizes(id), (Sizes{{17, 17}, {21, 21}, {26, 26}, {34, 34}})) << id;  // 96 to 192 DPI
    // The same scales from 16 pixels: 20, 24 and 32 are 125, 150 and 200 percent.
    for (UINT id : {IDI_CHECK_ON, IDI_CHECK_OFF})
        EXPECT_EQ(iconSizes(id), (Sizes{{16, 16}, {20, 20}, {24, 24}, {32, 32}})) << id;

    struct Load {
        UINT id;
        int size;
    };
    // LoadImageW stretches an image when the size asked for is not stored. So this loop shows that
    // the images can be loaded and decoded, while the directory check above shows which sizes are
    // really there.
    for (Load l : {Load{IDI_TABVANE, 32}, Load{IDI_TABVANE, 48}, Load{IDI_TABVANE, 16},
                   Load{IDI_SMALL, 16}, Load{IDI_FILTER, 17}, Load{IDI_FILTER_PRESSED, 17},
                   Load{IDI_FILTER_ACTIVE, 17}, Load{IDI_FILTER_ACTIVE_PRESSED, 17},
                   Load{IDI_CHECK_ON, 16}, Load{IDI_CHECK_OFF, 16}, Load{IDI_FILTER, 26},
                   Load{IDI_CHECK_ON, 24}}) {
        SCOPED_TRACE(l.id);
        HICON icon = static_cast<HICON>(
            LoadImageW(instance(), MAKEINTRESOURCEW(l.id), IMAGE_ICON, l.size, l.size, 0));
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        // GetIconInfo makes copies of both bitmaps for the caller, which is why they are deleted
        // below in addition to the icon.
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bm{};
        // A black and white icon has no colour bitmap; the call then fails and the test stops
        // here.
        ASSERT_TRUE(GetObjectW(info.hbmColor, sizeof(bm), &bm));
        EXPECT_EQ(bm.bmWidth, l.size);
        EXPECT_EQ(bm.bmHeight, l.size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
    // The class icons load the usual way too.
    EXPECT_NE(LoadIconW(instance(), MAKEINTRESOURCEW(IDI_TABVANE)), nullptr);
    // LoadIconW returns shared icons, so these are not destroyed, unlike those from LoadImageW
    // above.
    EXPECT_NE(LoadIconW(instance(), MAKEINTRESOURCEW(IDI_SMALL)), nullptr);
}

// Dark means that the three channels average below 160, a sum below 480. Middle grey 0x808080 adds
// up to 384 and counts as dark; 0xC0C0C0 adds up to 576 and does not.
int darkPixels(const std::vector<uint32_t>& px) {
    return static_cast<int>(std::count_if(px.begin(), px.end(), [](uint32_t v) {
        int r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
        return r + g + b < 3 * 160;
    }));
}

TEST(Resources, IconImagesDifferWhereTheyShould) {
    auto on = renderIcon(IDI_CHECK_ON, 16);
    auto off = renderIcon(IDI_CHECK_OFF, 16);
    // 16 * 16 pixels. An icon that failed to load gives an empty vector, and the indexing below
    // needs the full picture.
    ASSERT_EQ(on.size(), 256u);
    ASSERT_EQ(off.size(), 256u);
    // The ticked box carries a tick inside the same frame.
    EXPECT_GT(darkPixels(on), darkPixels(off) + 8);
    // The middle of the empty box is light.
    EXPECT_EQ(darkPixels({off[7 * 16 + 7], off[8 * 16 + 8]}), 0);

    // Four pictures for the combinations of pressed and active. Each is compared with the two that
    // differ from it in one of these, since that is the change the picture has to show.
    auto plain = renderIcon(IDI_FILTER, 17);
    auto pressed = renderIcon(IDI_FILTER_PRESSED, 17);
    auto active = renderIcon(IDI_FILTER_ACTIVE, 17);
    auto activePressed = renderIcon(IDI_FILTER_ACTIVE_PRESSED, 17);
    ASSERT_EQ(plain.size(), 289u);
    EXPECT_NE(plain, pressed);
    EXPECT_NE(plain, active);
    EXPECT_NE(active, activePressed);
    EXPECT_NE(pressed, activePressed);
}

TEST(Resources, VersionInformation) {
    Resource r = findResource(RT_VERSION, VS_VERSION_INFO);
    ASSERT_NE(r.data, nullptr);
    const VS_FIXEDFILEINFO* fixed = nullptr;
    // Looks for the signature of the fixed block instead of working out where the key string and
    // its padding end. The block is aligned to 4 bytes, so steps of 4 find it, and the bound keeps
    // the whole structure inside the resource.
    for (DWORD off = 0; off + sizeof(VS_FIXEDFILEINFO) <= r.size; off += 4) {
        DWORD sig;
        std::memcpy(&sig, r.data + off, 4);
        if (sig == 0xFEEF04BD) {
            fixed = reinterpret_cast<const VS_FIXEDFILEINFO*>(r.data + off);
            break;
        }
    }
    ASSERT_NE(fixed, nullptr);
    // The major number is in the high word and MAKELONG takes the low word first: MAKELONG(1, 0)
    // is major 0, minor 1. The other way round it would mean 1.0.
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(1, 0)));  // 0.1
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);                                  // .0.0
    EXPECT_EQ(fixed->dwProductVersionMS, static_cast<DWORD>(MAKELONG(1, 0)));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    // The names and values are UTF-16 with zeros between them. Giving the length explicitly keeps
    // the text from ending at the first zero, so find reaches all of it.
    std::wstring text(reinterpret_cast<const wchar_t*>(r.data), r.size / sizeof(wchar_t));
    EXPECT_NE(text.find(L"ProductName"), std::wstring::npos);
    EXPECT_NE(text.find(L"Tabvane.exe"), std::wstring::npos);
    EXPECT_NE(text.find(L"0.1.0"), std::wstring::npos);
}

TEST(Resources, Manifest) {
    Resource r = findResource(RT_MANIFEST, 1);
    ASSERT_NE(r.data, nullptr);
    // Resource 1 of this type is the one Windows applies to a program when it starts. Its bytes
    // have no terminator, so the size sets the length. The searches compare raw text: other quotes
    // or spacing in the manifest would fail them too.
    std::string xml(reinterpret_cast<const char*>(r.data), r.size);
    EXPECT_NE(xml.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(xml.find("version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(xml.find("level=\"asInvoker\""), std::string::npos);
    // Per-monitor DPI awareness v2, with per-monitor v1 and the system DPI where it is missing.
    EXPECT_NE(xml.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);
    EXPECT_NE(xml.find(">true/pm</dpiAware>"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Dialogs
// ---------------------------------------------------------------------------

INT_PTR CALLBACK quietDialogProc(HWND, UINT msg, WPARAM, LPARAM) {
    // TRUE lets the system set the first focus; every other message gets its default handling.
    // Nothing ends the dialog from here, its owner destroys the window.
    return msg == WM_INITDIALOG ? TRUE : FALSE;
}

// A modeless instance of a dialog resource, destroyed with the object.
class Dialog {
public:
    explicit Dialog(UINT id, LANGID language = kChinese)
        : wnd_(CreateDialogIndirectParamW(
              instance(), static_cast<LPCDLGTEMPLATEW>(resourceInLanguage(instance(), RT_DIALOG, id, language)), nullptr,
              quietDialogProc, 0)) {}
    ~Dialog() {
        // Null when the template was missing or the window could not be created. Tests check get()
        // for this before they look at controls.
        if (wnd_) DestroyWindow(wnd_);
    }
    HWND get() const { return wnd_; }
    // Null when the dialog has no control with this id, which some tests expect on purpose.
    HWND item(int id) const { return GetDlgItem(wnd_, id); }
    LONG style() const { return GetWindowLongW(wnd_, GWL_STYLE); }

private:
    HWND wnd_;
};

// What a control looks like to the user. Several kinds share a window class and differ only in
// style bits, so expectControl checks both.
enum class Kind { Edit, Static, Group, Push, DefPush, Check, Radio, Combo, Icon };

struct Control {
    int id;
    Kind kind;
    const wchar_t* text;  // nullptr: not checked
};

// An ASSERT leaves only this function, so after a missing control the caller still goes on to the
// next one.
void expectControl(const Dialog& dlg, const Control& c) {
    SCOPED_TRACE(c.id);
    HWND w = dlg.item(c.id);
    ASSERT_NE(w, nullptr) << "control missing";
    LONG style = GetWindowLongW(w, GWL_STYLE);
    // The window class each kind of control has, and the style bits (under a mask) that make it so.
    struct Shape {
        Kind kind;
        const wchar_t* windowClass;
        LONG mask, bits;
    };
    // A mask of 0 with bits 0 passes for any style, so for these kinds the class alone decides.
    // The 3 for combo boxes covers the two bits that tell the drop-down types apart. A new Kind
    // needs a row here, or its class and style go unchecked.
    static const Shape kShapes[] = {
        {Kind::Edit, L"edit", 0, 0},
        {Kind::Static, L"static", 0, 0},
        {Kind::Icon, L"static", SS_TYPEMASK, SS_ICON},
        {Kind::Combo, L"combobox", 3, CBS_DROPDOWNLIST},
        {Kind::Group, L"button", BS_TYPEMASK, BS_GROUPBOX},
        {Kind::Push, L"button", BS_TYPEMASK, BS_PUSHBUTTON},
        {Kind::DefPush, L"button", BS_TYPEMASK, BS_DEFPUSHBUTTON},
        {Kind::Check, L"button", BS_TYPEMASK, BS_AUTOCHECKBOX},
        {Kind::Radio, L"button", BS_TYPEMASK, BS_AUTORADIOBUTTON},
    };
    for (const Shape& shape : kShapes) {
        if (shape.kind != c.kind) continue;
        EXPECT_EQ(className(w), shape.windowClass);
        EXPECT_EQ(style & shape.mask, shape.bits);
    }
    // Null skips the text, while an empty string demands that the control is empty.
    if (c.text) {
        EXPECT_EQ(windowText(w), c.text);
    }
}

// Texts of the controls without an id (labels, group boxes).
std::multiset<std::wstring> staticTexts(HWND dlg) {
    // A multiset, because the same label may occur twice and the order of the controls should not
    // matter.
    std::multiset<std::wstring> texts;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // IDC_STATIC is -1, but an id may come back as the 16-bit value 65535. The cast to short
        // turns that into -1 as well.
        if (static_cast<int>(static_cast<short>(GetDlgCtrlID(c))) == IDC_STATIC)
            texts.insert(windowText(c));
    }
    return texts;
}

// Counts controls without an id too. Next to checks by id, the total shows that there is nothing
// else in the dialog.
int childCount(HWND dlg) {
    int n = 0;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++n;
    return n;
}

// Every control lies inside the client area, and no two overlap (a group
// box may hold others).
void expectTidyLayout(HWND dlg) {
    RECT client;
    GetClientRect(dlg, &client);
    std::vector<std::pair<RECT, bool>> rects;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(c, &r);
        // Turns screen coordinates into those of the dialog's client area. The rectangle is passed
        // as two points, its top left and bottom right corners.
        MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
        if (className(c) == L"combobox") {
            // Only the selection field counts, not the drop-down height.
            COMBOBOXINFO info{};
            info.cbSize = sizeof(info);
            if (GetComboBoxInfo(c, &info)) r.bottom = r.top + (info.rcItem.bottom + 3);
        }
        SCOPED_TRACE(GetDlgCtrlID(c));
        EXPECT_GE(r.left, client.left);
        EXPECT_GE(r.top, client.top);
        EXPECT_LE(r.right, client.right);
        EXPECT_LE(r.bottom, client.bottom);
        // The style bits alone do not tell: BS_GROUPBOX is 7, and in a static control the same
        // value means a black frame. Hence the class is checked as well.
        bool group = (GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX &&
                     className(c) == L"button";
        rects.push_back({r, group});
    }
    // Each pair is looked at once. Controls may touch: one that ends at 50 and one that starts at
    // 50 do not intersect, because the right and bottom edges lie outside a rectangle.
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
            if (rects[i].second || rects[j].second) continue;
            RECT x;
            EXPECT_FALSE(IntersectRect(&x, &rects[i].first, &rects[j].first))
                << "controls " << i << " and " << j << " overlap";
        }
}

std::wstring dialogCaption(const Dialog& d) { return windowText(d.get()); }

// The header of a DLGTEMPLATEEX resource.
struct TemplateInfo {
    // All fields stay zero or empty when the resource is missing, too short or in the old format,
    // so the comparisons in the tests fail instead of reading wrong bytes.
    DWORD style = 0;
    // In dialog units, which depend on the font, not in pixels.
    short cx = 0, cy = 0;
    WORD pointSize = 0;
    std::wstring typeface;
};

TemplateInfo readTemplate(UINT id, LANGID language = kChinese) {
    TemplateInfo t;
    Resource r = findResource(RT_DIALOG, id, language);
    // The fixed part of the header is 26 bytes long; the fields of variable length start right
    // after it.
    if (!r.data || r.size < 26) return t;
    const unsigned char* p = r.data;
    WORD signature;
    std::memcpy(&signature, p + 2, 2);
    if (signature != 0xFFFF) return t;  // not DIALOGEX
    // After the version and signature words come the help id and the extended style, 4 bytes each,
    // which puts the style at 12. The item count, x and y lie between it and the size at 22 and
    // 24.
    std::memcpy(&t.style, p + 12, 4);
    std::memcpy(&t.cx, p + 22, 2);
    std::memcpy(&t.cy, p + 24, 2);
    const WORD* w = reinterpret_cast<const WORD*>(p + 26);
    // Moves w past one field of variable length. 0xFFFF is followed by a number, two words in all.
    // Otherwise it is a string with its terminator: "AB" takes three words and an absent field
    // one. Each field starts where the last one ended, so all three must be skipped in order.
    auto skipSzOrOrd = [&w]() {
        if (*w == 0xFFFF) {
            w += 2;
        } else {
            while (*w) ++w;
            ++w;
        }
    };
    skipSzOrOrd();  // menu
    skipSzOrOrd();  // class
    skipSzOrOrd();  // title
    // The font fields exist only with these styles. Without them the words after the title belong
    // to the controls and must not be read as a font.
    if (t.style & (DS_SETFONT | DS_SHELLFONT)) {
        t.pointSize = *w;
        w += 3;  // point size, weight, italic + charset
        const wchar_t* face = reinterpret_cast<const wchar_t*>(w);
        t.typeface = face;
    }
    return t;
}

TEST(ResourcesDialogs, FilterPopup) {
    TemplateInfo t = readTemplate(IDD_FILTER_POPUP);
    EXPECT_EQ(t.cx, 164);
    EXPECT_EQ(t.cy, 276);
    EXPECT_EQ(t.pointSize, 9);
    EXPECT_EQ(t.typeface, L"宋体");
    // WS_CAPTION consists of two bits, border and dialog frame, so a zero here rules out both.
    EXPECT_EQ(t.style & WS_CAPTION, 0u);
    EXPECT_TRUE(t.style & WS_POPUP);

    Dialog d(IDD_FILTER_POPUP);
    ASSERT_NE(d.get(), nullptr);
    EXPECT_FALSE(IsWindowVisible(d.get()));
    for (const Control& c : {Control{IDC_FILTER_CONDITION, Kind::Combo, nullptr},
                             Control{IDC_FILTER_TEXT, Kind::Edit, L""},
                             Control{IDC_FILTER_CLEAR, Kind::Push, L"X"},
                             Control{IDOK, Kind::DefPush, L"确定"},
                             Control{IDCANCEL, Kind::Push, L"取消"}})
        expectControl(d, c);
    // Exactly the five controls above, so the pop-up has no label or other control without an id.
    EXPECT_EQ(childCount(d.get()), 5);
    expectTidyLayout(d.get());
}

// The value list of the filter pop-up and of the delete-duplicates dialog is
// placed by the program in pixels; no control may lie in that area.
void expectListAreaFree(HWND dlg, int left, int top, int rightInset, int bottomInset) {
    RECT client;
    GetClientRect(dlg, &client);
    // The insets come off the size, not off the right and bottom edges. For the pop-up, with 6,
    // 35, 11 and 91, a client area of 300 by 400 gives a list from (6, 35) to (295, 344).
    RECT list{left, top, left + client.right - rightInset, top + client.bottom - bottomInset};
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(c, &r);
        MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
        if (className(c) == L"combobox") {
            COMBOBOXINFO info{};
            info.cbSize = sizeof(info);
            if (GetComboBoxInfo(c, &info)) r.bottom = r.top + (info.rcItem.bottom + 3);
        }
        RECT x;
        EXPECT_FALSE(IntersectRect(&x, &list, &r)) << "control " << GetDlgCtrlID(c);
    }
}

TEST(ResourcesDialogs, FilterPopupLeavesRoomForTheValueList) {
    Dialog d(IDD_FILTER_POPUP);
    ASSERT_NE(d.get(), nullptr);
    // These numbers stand for the place where the program puts the list and have to change with
    // it. The English pop-up is checked with the same ones at the end.
    expectListAreaFree(d.get(), 6, 35, 11, 91);
}

TEST(ResourcesDialogs, About) {
    Dialog d(IDD_ABOUTBOX);
    ASSERT_NE(d.get(), nullptr);
    EXPECT_EQ(dialogCaption(d), L"关于 Tabvane");
    expectControl(d, {IDC_ABOUT_ICON, Kind::Icon, nullptr});
    // Adjacent literals join at compile time, so the expected text takes its version from the
    // macro and does not need changing with each release.
    expectControl(d, {IDC_ABOUT_TEXT, Kind::Static, L"Tabvane " TEXT(TABVANE_VERSION_TEXT)});
    expectControl(d, {IDOK, Kind::DefPush, L"确定"});
    // A static control returns its icon handle here; zero would mean that the template names an
    // icon that could not be loaded.
    EXPECT_NE(SendMessageW(d.item(IDC_ABOUT_ICON), STM_GETICON, 0, 0), 0);
    EXPECT_EQ(childCount(d.get()), 3);
    expectTidyLayout(d.get());
}

TEST(ResourcesDialogs, Split) {
    Dialog d(IDD_SPLIT);
    ASSERT_NE(d.get(), nullptr);
    EXPECT_EQ(dialogCaption(d), L"分割设置");
    // The 100 and the 3 are the texts the template starts with, before any program code has filled
    // the fields.
    for (const Control& c : {Control{IDC_SPLIT_KEEP_HEADER, Kind::Check, L"保留第一行标题"},
                             Control{IDC_SPLIT_BY_ROWS, Kind::Radio, L"按行数分割："},
                             Control{IDC_SPLIT_BY_PARTS, Kind::Radio, L"按份数分割："},
                             Control{IDC_SPLIT_ROWS, Kind::Edit, L"100"},
                             Control{IDC_SPLIT_PARTS, Kind::Edit, L"3"},
                             Control{IDC_SPLIT_PATH, Kind::Edit, L""},
                             Control{IDC_SPLIT_BROWSE, Kind::Push, L"..."},
                             Control{IDOK, Kind::DefPush, L"确定"},
                             Control{IDCANCEL, Kind::Push, L"取消"}})
        expectControl(d, c);
    EXPECT_EQ(staticTexts(d.get()),
              (std::multiset<std::wstring>{L"行", L"份", L"  文件保存全路径："}));
    // WS_GROUP marks where a group of radio buttons begins. Choosing one button clears the others
    // of its group only, so the first of the two has to carry it.
    EXPECT_TRUE(GetWindowLongW(d.item(IDC_SPLIT_BY_ROWS), GWL_STYLE) & WS_GROUP);
    expectTidyLayout(d.get());
}

TEST(ResourcesDialogs, TableSize) {
    Dialog d(IDD_TABLE_SIZE);
    ASSERT_NE(d.get(), nullptr);
    EXPECT_EQ(dialogCaption(d), L"设置表格行列数");
    for (const Control& c : {Control{IDC_TABLE_ROWS, Kind::Edit, L""},
                             Control{IDC_TABLE_COLUMNS, Kind::Edit, L""},
                             Control{IDOK, Kind::DefPush, L"确定"},
                             Control{IDCANCEL, Kind::Push, L"取消"}})
        expectControl(d, c);
    EXPECT_EQ(staticTexts(d.get()), (std::multiset<std::wstring>{
                                        L"行数：", L"列数：", L"最大值：无", L"最大值：32768"}));
    // Any text may be typed: what is not a number reads as 0.
    EXPECT_EQ(GetWindowLongW(d.item(IDC_TABLE_ROWS), GWL_STYLE) & ES_NUMBER, 0);
    expectTidyLayout(d.get());
}

TEST(ResourcesDialogs, SortScheme) {
    Dialog d(IDD_SORT_SCHEME);
    ASSERT_NE(d.get(), nullptr);
    EXPECT_EQ(dialogCaption(d), L"排序方案");
    for (const Control& c :
         {Control{IDC_SORT_FOUND_DATA, Kind::Static, L"Tabvane发现在选定区域外还有数据。该数据未被选择，将不参与排序。"},
          Control{IDC_SORT_CHOOSE, Kind::Static, L"请给出排序依据："},
          Control{IDC_SORT_EXPAND, Kind::Radio, L"扩展选定区域（E）"},
          Control{IDC_SORT_SELECTION_ONLY, Kind::Radio, L"以当前选定区域排序（C）"},
          Control{IDC_SORT_HEADER, Kind::Check, L"数据包含标题"},
          Control{IDOK, Kind::DefPush, L"确定"},
          Control{IDCANCEL, Kind::Push, L"取消"}})
        expectControl(d, c);
    // Even the two sentences have ids here, so no control is left with the common one.
    EXPECT_TRUE(staticTexts(d.get()).empty());
    expectTidyLayout(d.get());
}

// What the find and replace dialogs have in common, with the same ids in both. The doubled
// backslashes put a backslash and a letter on the label, not control characters.
const Control kFindShared[] = {
    {IDC_FIND_TEXT, Kind::Edit, L""},
    {IDC_FIND_WHOLE_CELL, Kind::Check, L"全词匹配(W)"},
    {IDC_FIND_MATCH_CASE, Kind::Check, L"匹配大小写(C)"},
    {IDC_FIND_WRAP, Kind::Check, L"循环查找(D)"},
    {IDC_FIND_MODE_NORMAL, Kind::Radio, L"普通"},
    {IDC_FIND_MODE_EXTENDED, Kind::Radio, L"扩展(\\r,\\n,\\t)"},
    {IDC_FIND_MODE_REGEX, Kind::Radio, L"正则表达式"},
    {IDC_FIND_NEXT, Kind::DefPush, L"查找下一个"},
    {IDC_FIND_STATUS, Kind::Static, L""},
};

TEST(ResourcesDialogs, Find) {
    Dialog d(IDD_FIND);
    ASSERT_NE(d.get(), nullptr);
    EXPECT_EQ(dialogCaption(d), L"查找");
    for (const Control& c : kFindShared) expectControl(d, c);
    expectControl(d, {IDC_FIND_PREVIOUS, Kind::Push, L"查找上一个"});
    expectControl(d, {IDC_FIND_COUNT, Kind::Push, L"计数"});
    // Checks that the replace controls are absent; the replace dialog is checked in the same way
    // for the two buttons that belong to finding only.
    EXPECT_EQ(d.item(IDC_REPLACE_TEXT), nullptr);
    EXPECT_EQ(d.item(IDC_REPLACE_ONE), nullptr);
    EXPECT_EQ(d.item(IDC_REPLACE_ALL), nullptr);
    EXPECT_EQ(staticTexts(d.get()), (std::multiset<std::wstring>{L"查找目标：", L"查找模式"}));
    expectTidyLayout(d.get());
}

TEST(ResourcesDialogs, Replace) {
    Dialog d(IDD_REPLACE);
    ASSERT_NE(d.get(), nullptr);
    EXPECT_EQ(dialogCaption(d), L"替换");
    for (const Control& c : kFindShared) expectControl(d, c);
    expectControl(d, {IDC_REPLACE_TEXT, Kind::Edit, L""});
    expectControl(d, {IDC_REPLACE_ONE, Kind::Push, L"替换"});
    expectControl(d, {IDC_REPLACE_ALL, Kind::Push, L"全部替换"});
    EXPECT_EQ(d.item(IDC_FIND_PREVIOUS), nullptr);
    EXPECT_EQ(d.item(IDC_FIND_COUNT), nullptr);
    EXPECT_EQ(staticTexts(d.get()),
              (std::multiset<std::wstring>{L"查找目标：", L"替换为(P)：", L"查找模式"}));
    expectTidyLayout(d.get());
}

TEST(ResourcesDialogs, OutputWindow) {
    TemplateInfo t = readTemplate(IDD_OUTPUT);
    EXPECT_EQ(t.cx, 427);
    EXPECT_EQ(t.cy, 250);
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.typeface, L"MS Shell Dlg");
    // Compared under the mask, so all of these must be set while further bits are allowed.
    const DWORD want = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX |
                       DS_SETFOREGROUND;
    EXPECT_EQ(t.style & want, want);
    EXPECT_EQ(t.style & WS_VISIBLE, 0u);

    Dialog d(IDD_OUTPUT);
    ASSERT_NE(d.get(), nullptr);
    EXPECT_EQ(dialogCaption(d), L"输出");
    EXPECT_EQ(childCount(d.get()), 0);
    EXPECT_FALSE(IsWindowVisible(d.get()));
}

TEST(ResourcesDialogs, DeleteDuplicates) {
    Dialog d(IDD_DELETE_DUPLICATES);
    ASSERT_NE(d.get(), nullptr);
    EXPECT_EQ(dialogCaption(d), L"删除重复方案");
    for (const Control& c : {Control{IDC_DEDUP_EXPAND, Kind::Radio, L"扩展选定区域（E）"},
                             Control{IDC_DEDUP_SELECTION_ONLY, Kind::Radio, L"以当前选定区域（C）"},
                             Control{IDC_DEDUP_HEADER, Kind::Check, L"包含标题(&M)"},
                             Control{IDC_DEDUP_MATCH_CASE, Kind::Check, L"匹配大小写"},
                             Control{IDOK, Kind::DefPush, L"删除重复项"}})
        expectControl(d, c);
    // There is no cancel button. Escape still reaches a dialog as IDCANCEL, without a control of
    // that id.
    EXPECT_EQ(d.item(IDCANCEL), nullptr);
    EXPECT_EQ(staticTexts(d.get()), (std::multiset<std::wstring>{
                                        L"删除依据：", L"请选择一个或者多个包含重复项的列："}));
    expectTidyLayout(d.get());
}

TEST(ResourcesDialogs, DeleteDuplicatesLeavesRoomForTheValueList) {
    Dialog d(IDD_DELETE_DUPLICATES);
    ASSERT_NE(d.get(), nullptr);
    // The list runs from 55 down to 55 + height - 110, which leaves 55 pixels free at the bottom
    // for the controls there.
    expectListAreaFree(d.get(), 6, 55, 11, 110);
}

TEST(ResourcesDialogs, PagedOpen) {
    Dialog d(IDD_PAGED_OPEN);
    ASSERT_NE(d.get(), nullptr);
    EXPECT_EQ(dialogCaption(d), L"分页打开");
    // The total has no fixed text to compare, so only its presence and class are checked.
    for (const Control& c : {Control{IDC_PAGED_PATH, Kind::Edit, L""},
                             Control{IDC_PAGED_BROWSE, Kind::Push, L"..."},
                             Control{IDC_PAGED_KEEP_HEADER, Kind::Check, L"保留第一行标题"},
                             Control{IDC_PAGED_TOTAL, Kind::Static, nullptr},
                             Control{IDC_PAGED_START, Kind::Edit, L""},
                             Control{IDC_PAGED_COUNT, Kind::Edit, L""},
                             Control{IDC_PAGED_PREVIOUS, Kind::Push, L"上一页"},
                             Control{IDC_PAGED_NEXT, Kind::Push, L"下一页"},
                             Control{IDC_PAGED_OPEN, Kind::DefPush, L"打开"}})
        expectControl(d, c);
    EXPECT_EQ(staticTexts(d.get()),
              (std::multiset<std::wstring>{L"文件路径：", L"当前文件总行数：", L"开始行号：",
                                           L"打开行数："}));
    expectTidyLayout(d.get());
}

TEST(ResourcesDialogs, GoTo) {
    Dialog d(IDD_GOTO);
    ASSERT_NE(d.get(), nullptr);
    EXPECT_EQ(dialogCaption(d), L"转跳");
    for (const Control& c : {Control{IDC_GOTO_ROW, Kind::Edit, L"1"},
                             Control{IDC_GOTO_COLUMN, Kind::Edit, L"1"},
                             Control{IDOK, Kind::DefPush, L"确定"}})
        expectControl(d, c);
    EXPECT_EQ(staticTexts(d.get()), (std::multiset<std::wstring>{L"行：", L"列："}));
    expectTidyLayout(d.get());
}

// The column profile draws its figures and chart itself: the template holds only its button.
TEST(ResourcesDialogs, ColumnProfile) {
    Dialog d(IDD_COLUMN_PROFILE);
    EXPECT_EQ(dialogCaption(d), L"列概况");
    expectControl(d, Control{IDOK, Kind::DefPush, L"确定"});
    EXPECT_TRUE(staticTexts(d.get()).empty());
    expectTidyLayout(d.get());
}

TEST(ResourcesDialogs, ChineseDialogsUseSongTi) {
    // The output window is not in this list: its Chinese template uses MS Shell Dlg at 8 points,
    // as its own test expects.
    for (UINT id : {IDD_FILTER_POPUP, IDD_ABOUTBOX, IDD_SPLIT, IDD_TABLE_SIZE, IDD_SORT_SCHEME,
                    IDD_FIND, IDD_REPLACE, IDD_DELETE_DUPLICATES, IDD_PAGED_OPEN, IDD_GOTO,
                    IDD_COLUMN_PROFILE, IDD_TEXT_FORMAT}) {
        TemplateInfo t = readTemplate(id);
        EXPECT_EQ(t.typeface, L"宋体") << id;
        EXPECT_EQ(t.pointSize, 9) << id;
        EXPECT_EQ(t.style & WS_VISIBLE, 0u) << id;
    }
}

// ---------------------------------------------------------------------------
// The English copy
// ---------------------------------------------------------------------------

bool holdsChinese(const std::wstring& text) {
    // Covers Chinese punctuation, the ideographs and the full-width forms, so a leftover
    // full-width colon or bracket counts as Chinese too. The ellipsis U+2026 lies outside these
    // ranges and may stand in English texts.
    return std::any_of(text.begin(), text.end(), [](wchar_t c) {
        return (c >= 0x3000 && c <= 0x303F) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF);
    });
}

// The key an item shows: after the tab in English, after the run of spaces in Chinese.
std::wstring shownKey(const std::wstring& text) {
    size_t at = text.rfind(L'\t');
    // The last pair of spaces is directly in front of the key, so the padding may have any length
    // from two on. "关于(&A) ..." has a single space and therefore shows no key.
    if (at == std::wstring::npos) at = text.rfind(L"  ");
    if (at == std::wstring::npos) return {};
    const size_t first = text.find_first_not_of(L" \t", at);
    const size_t last = text.find_last_not_of(L' ');
    // From the first to the last character that is not blank: "打开(&O)          Ctrl+O" gives
    // "Ctrl+O". If only blanks follow the gap, the result is empty.
    return first == std::wstring::npos ? std::wstring() : text.substr(first, last - first + 1);
}

// The letter after a single & (lower case), or 0.
wchar_t accessKey(const std::wstring& text) {
    // A double && is a printed ampersand and is stepped over as a pair. In "R&&D &X" the search
    // passes both and returns x. Lower case makes &S and &s count as the same key.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&') continue;
        if (text[i + 1] != L'&') return static_cast<wchar_t>(towlower(text[i + 1]));
        ++i;
    }
    return 0;
}

// Both menus item by item: the same commands, separators and submenus in the same places, the same
// keys shown; the English texts hold no Chinese and no two items of one menu share an access key.
void expectSameMenu(HMENU chinese, HMENU english) {
    const int count = GetMenuItemCount(chinese);
    ASSERT_EQ(GetMenuItemCount(english), count);
    // A new set for each call, and so for each menu: the same letter may be used again in another
    // submenu.
    std::set<wchar_t> keys;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        // For an item that opens a submenu both calls return -1, so such items match each other
        // and never a command.
        EXPECT_EQ(GetMenuItemID(english, i), GetMenuItemID(chinese, i));
        EXPECT_EQ(GetMenuState(english, i, MF_BYPOSITION) & MF_SEPARATOR,
                  GetMenuState(chinese, i, MF_BYPOSITION) & MF_SEPARATOR);
        const std::wstring text = menuText(english, i, MF_BYPOSITION);
        EXPECT_FALSE(holdsChinese(text)) << "English item " << i;
        EXPECT_EQ(shownKey(text), shownKey(menuText(chinese, i, MF_BYPOSITION)));
        // Items without an access key give 0 and are left out, so any number of them is allowed.
        if (const wchar_t key = accessKey(text)) {
            EXPECT_TRUE(keys.insert(key).second) << "access key twice";
        }
        HMENU chineseSub = GetSubMenu(chinese, i), englishSub = GetSubMenu(english, i);
        // Stops before the recursion when just one side has a submenu; past this point both
        // handles are set or both are null.
        ASSERT_EQ(englishSub != nullptr, chineseSub != nullptr);
        if (chineseSub) expectSameMenu(chineseSub, englishSub);
    }
}

TEST(ResourcesEnglish, MenusMatchTheChineseOnes) {
    for (UINT id : {IDR_MAINMENU, IDR_GRIDPOPUP}) {
        SCOPED_TRACE(id);
        MenuHandle chinese(id, kChinese), english(id, kEnglish);
        ASSERT_NE(english.get(), nullptr);
        expectSameMenu(chinese.get(), english.get());
    }
    MenuHandle english(IDR_MAINMENU, kEnglish);
    // Search already uses s, so the script menu has its key on the r.
    const wchar_t* titles[] = {L"&File", L"&Edit", L"&View", L"&Data", L"&Search", L"Sc&ript", L"&Help"};
    for (int i = 0; i < static_cast<int>(std::size(titles)); ++i)
        EXPECT_EQ(menuText(english.get(), i, MF_BYPOSITION), titles[i]);
    EXPECT_EQ(menuText(english.get(), IDM_FILE_SAVE_AS, MF_BYCOMMAND), L"Save &As…\tCtrl+Alt+S");
    EXPECT_EQ(menuText(english.get(), IDM_DATA_DELETE_DUPLICATES, MF_BYCOMMAND), L"Delete &Duplicates…");
}

// The accelerators hold no text: one table serves both languages.
TEST(ResourcesEnglish, OneAcceleratorTableServesBothLanguages) {
    // The table is stored under the Chinese language id. The lookup names a language, so the
    // English one must find nothing; a second copy would have to be kept in step by hand.
    EXPECT_NE(findResource(RT_ACCELERATOR, IDR_MAINACCEL, kChinese).data, nullptr);
    EXPECT_EQ(findResource(RT_ACCELERATOR, IDR_MAINACCEL, kEnglish).data, nullptr);
}

std::vector<HWND> childrenOf(HWND dialog) {
    std::vector<HWND> children;
    // Follows the window order, which for a new dialog is the order of its template. That lets two
    // language copies be compared index by index.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    return children;
}

// Whether a control's text fits it in the dialog's font: on one line for buttons, wrapped within
// its height for labels. Check boxes and radio buttons give their box room.
bool textFits(HWND control) {
    const std::wstring text = windowText(control);
    if (text.empty()) return true;
    RECT box{};
    GetClientRect(control, &box);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    const bool button = className(control) == L"button";
    const LONG kind = style & BS_TYPEMASK;
    // The caption of a group box is not measured.
    if (button && kind == BS_GROUPBOX) return true;
    const bool marked = button && (kind == BS_AUTOCHECKBOX || kind == BS_AUTORADIOBUTTON);
    constexpr int kMarkRoom = 16, kPushRoom = 4;
    // In a control 100 pixels wide, a check box or radio button leaves 84 for its text, a push
    // button 96 and a label the full 100.
    const int room = box.right - (marked ? kMarkRoom : button ? kPushRoom : 0);
    HDC dc = GetDC(control);
    // A fresh device context has the system font, which would give the wrong widths; the control
    // is asked for the font it draws with.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT need{0, 0, room, 0};
    // DT_CALCRECT draws nothing and only adjusts the rectangle. A single line grows to the right,
    // wrapped text downwards. A word longer than the line still widens it, so the result is
    // compared in both directions. The & of an access key is not counted.
    DrawTextW(dc, text.c_str(), -1, &need, DT_CALCRECT | (button ? DT_SINGLELINE : DT_WORDBREAK));
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return need.right <= room && need.bottom <= box.bottom;
}

// Each English dialog is its Chinese one in English: the same size, the same controls in the same
// order with the same ids, classes and styles, texts without Chinese that fit their controls, tidy.
TEST(ResourcesEnglish, DialogsMatchTheChineseOnes) {
    for (UINT id : {IDD_FILTER_POPUP, IDD_ABOUTBOX, IDD_SPLIT, IDD_TABLE_SIZE, IDD_SORT_SCHEME, IDD_SORT_KEYS,
                    IDD_FIND, IDD_REPLACE, IDD_OUTPUT, IDD_COLUMN_PROFILE, IDD_DELETE_DUPLICATES,
                    IDD_COMPARE_KEYS, IDD_PAGED_OPEN, IDD_GOTO, IDD_TEXT_FORMAT}) {
        SCOPED_TRACE(id);
        const TemplateInfo chineseTemplate = readTemplate(id, kChinese), englishTemplate = readTemplate(id, kEnglish);
        EXPECT_EQ(englishTemplate.cx, chineseTemplate.cx);
        EXPECT_EQ(englishTemplate.cy, chineseTemplate.cy);
        EXPECT_EQ(englishTemplate.style, chineseTemplate.style);
        EXPECT_EQ(englishTemplate.typeface, L"MS Shell Dlg");
        EXPECT_EQ(englishTemplate.pointSize, 8);
        Dialog chinese(id, kChinese), english(id, kEnglish);
        ASSERT_NE(english.get(), nullptr);
        const std::wstring caption = windowText(english.get());
        EXPECT_FALSE(holdsChinese(caption));
        // Both captions are empty or neither is, so a title cannot get lost in one language.
        EXPECT_EQ(caption.empty(), windowText(chinese.get()).empty());
        const std::vector<HWND> chineseControls = childrenOf(chinese.get()), englishControls = childrenOf(english.get());
        // The loop below reads both lists with one index, so a difference in number has to end the
        // test here.
        ASSERT_EQ(englishControls.size(), chineseControls.size());
        for (size_t i = 0; i < englishControls.size(); ++i) {
            HWND c = chineseControls[i], e = englishControls[i];
            SCOPED_TRACE(GetDlgCtrlID(c));
            EXPECT_EQ(GetDlgCtrlID(e), GetDlgCtrlID(c));
            EXPECT_EQ(className(e), className(c));
            EXPECT_EQ(GetWindowLongW(e, GWL_STYLE), GetWindowLongW(c, GWL_STYLE));
            const std::wstring chineseText = windowText(c), englishText = windowText(e);
            // Text with Chinese in it needs a translation that is neither empty nor Chinese.
            // Anything else, such as "X", "..." or the starting value "100", must be the same in
            // both languages.
            if (holdsChinese(chineseText))
                EXPECT_FALSE(englishText.empty() || holdsChinese(englishText));
            else
                EXPECT_EQ(englishText, chineseText);
            EXPECT_TRUE(textFits(e)) << "clipped: " << std::string(englishText.begin(), englishText.end());
        }
        expectTidyLayout(english.get());
    }
}

TEST(ResourcesEnglish, DialogsOfTheEnglishInterface) {
    Dialog find(IDD_FIND, kEnglish);
    EXPECT_EQ(windowText(find.get()), L"Find");
    expectControl(find, {IDC_FIND_NEXT, Kind::DefPush, L"Find Next"});
    EXPECT_EQ(staticTexts(find.get()), (std::multiset<std::wstring>{L"Find what:", L"Search mode"}));
    // Value lists go where the Chinese dialogs have them.
    Dialog filter(IDD_FILTER_POPUP, kEnglish);
    expectListAreaFree(filter.get(), 6, 35, 11, 91);
    Dialog duplicates(IDD_DELETE_DUPLICATES, kEnglish);
    expectListAreaFree(duplicates.get(), 6, 55, 11, 110);
}

// The interface follows the user's Windows interface language: Chinese for every Chinese one,
// English for every other.
TEST(InterfaceLanguage, ChineseForChineseAndEnglishForEveryOther) {
    // The sublanguages show that only the primary language decides: Traditional and Singapore
    // Chinese count as Chinese. Japanese, though written with many of the same characters, and the
    // neutral language get English.
    const std::pair<LANGID, UiLanguage> cases[] = {
        {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), UiLanguage::Chinese},
        {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL), UiLanguage::Chinese},
        {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SINGAPORE), UiLanguage::Chinese},
        {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), UiLanguage::English},
        {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK), UiLanguage::English},
        {MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), UiLanguage::English},
        {MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN), UiLanguage::English},
        {MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), UiLanguage::English},
    };
    for (const auto& [language, shown] : cases) EXPECT_EQ(interfaceLanguageFor(language), shown) << language;
}

}  // namespace
