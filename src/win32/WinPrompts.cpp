// Message boxes and the open, save, append, page and split file dialogs through the Windows API.
#include "win32/WinPrompts.h"

#include "platform/WideText.h"
#include "texts/UiText.h"
#include "resource.h"
#include "win32/MainWindow.h"
#include "win32/InterfaceLanguage.h"

#include <commdlg.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {
// Filter strings are pairs of zero-terminated texts ending in an extra zero.
std::u16string filterOf(std::initializer_list<std::u16string> parts) {
    std::u16string filter;
    for (const std::u16string& part : parts) {
        filter += part;
        filter.push_back(u'\0');
    }
    filter.push_back(u'\0');
    return filter;
}
}  // namespace

void WinPrompts::showMessage(std::u16string_view text, std::u16string_view caption) {
    MessageBoxW(mOwner, wide(std::u16string(text)), wide(std::u16string(caption)), MB_OK);
}

namespace {
Prompts::Answer answerOf(int button) {
    switch (button) {
        case IDYES: return Prompts::Answer::Yes;
        case IDNO: return Prompts::Answer::No;
        default: return Prompts::Answer::Cancel;
    }
}
}  // namespace

Prompts::Answer WinPrompts::askYesNoCancel(std::u16string_view text, std::u16string_view caption) {
    return answerOf(MessageBoxW(mOwner, wide(std::u16string(text)), wide(std::u16string(caption)), MB_YESNOCANCEL));
}

// Overwriting is what loses another program's work: the warning icon, and Cancel as the default
// button, so that Enter pressed out of habit writes nothing.
Prompts::Answer WinPrompts::askOverwriteChanged(std::u16string_view text, std::u16string_view caption) {
    return answerOf(MessageBoxW(mOwner, wide(std::u16string(text)), wide(std::u16string(caption)),
                                MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3));
}

// Yes, the button that keeps things as they are, stays the default.
Prompts::Answer WinPrompts::askYesNo(std::u16string_view text, std::u16string_view caption) {
    return answerOf(MessageBoxW(mOwner, wide(std::u16string(text)), wide(std::u16string(caption)),
                                MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON1));
}

namespace {

// What the open and the save dialog share: owner, filter list, path buffer (MAX_PATH), title and
// the folder they start in (none: the system's choice). The texts must outlive the dialog.
OPENFILENAMEW fileDialog(HWND owner, const std::u16string& filter, wchar_t* path, const std::u16string& title, DWORD flags,
                         const std::u16string& folder) {
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = wide(filter);
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = wide(title);
    ofn.lpstrInitialDir = folder.empty() ? nullptr : wide(folder);
    ofn.Flags = flags | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    return ofn;
}

}  // namespace

std::optional<std::u16string> WinPrompts::chooseFileToOpen(std::u16string_view folder) {
    wchar_t path[MAX_PATH] = L"";
    const std::u16string start(folder);
    const std::u16string filter = filterOf({uiText(u"Tabvane支持文件(.csv;.txt;.tvd;.xls;.xlsx)"),
                                            u"*.csv;*.txt;*.tvd;*.xls;*.xlsx;", uiText(u"所有文件"), u"*.*"});
    const std::u16string title = uiText(u"请选择一个文件");
    OPENFILENAMEW ofn = fileDialog(mOwner, filter, path, title, OFN_FILEMUSTEXIST, start);
    if (!GetOpenFileNameW(&ofn)) return std::nullopt;
    return std::u16string(fromWide(path));
}

std::optional<std::u16string> WinPrompts::chooseFileToSave(std::u16string_view initialName, std::u16string_view folder) {
    wchar_t path[MAX_PATH] = L"";
    const std::u16string start(folder);
    const std::u16string initial(initialName.substr(0, MAX_PATH - 1));
    std::copy(initial.begin(), initial.end(), path);
    const std::u16string filter = filterOf({uiText(u"tvd文件"), u"*.tvd", uiText(u"csv文件"), u"*.csv", uiText(u"txt文件"), u"*.txt",
                                            uiText(u"xls文件"), u"*.xls", uiText(u"xlsx文件"), u"*.xlsx"});
    const std::u16string title = uiText(u"保存到");
    OPENFILENAMEW ofn = fileDialog(mOwner, filter, path, title, OFN_OVERWRITEPROMPT, start);
    ofn.lpstrDefExt = L"tvd";
    if (!GetSaveFileNameW(&ofn)) return std::nullopt;
    return std::u16string(fromWide(path));
}

std::vector<std::u16string> WinPrompts::chooseFilesToAppend(std::u16string_view folder) {
    const std::u16string start(folder);
    // Several names come back as the folder and then each name, zero-terminated, ending in an extra
    // zero; a single name comes back as one full path.
    std::vector<wchar_t> buffer(65536, L'\0');
    const std::u16string filter = filterOf({uiText(u"Tabvane支持文件(.csv;.txt;.tvd;.xls;.xlsx)"),
                                            u"*.csv;*.txt;*.tvd;*.xls;*.xlsx;", uiText(u"所有文件"), u"*.*"});
    const std::u16string title = uiText(u"请选择文件");
    OPENFILENAMEW ofn = fileDialog(mOwner, filter, buffer.data(), title,
                                   OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_EXPLORER, start);
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    if (!GetOpenFileNameW(&ofn)) return {};
    std::vector<std::u16string> names;
    for (const wchar_t* p = buffer.data(); *p; p += wcslen(p) + 1)
        names.emplace_back(fromWide(p));
    if (names.size() <= 1) return names;
    std::vector<std::u16string> paths;
    for (size_t i = 1; i < names.size(); ++i) paths.push_back(names[0] + u"\\" + names[i]);
    return paths;
}

std::optional<std::u16string> WinPrompts::chooseFileToPage(std::u16string_view folder) {
    wchar_t path[MAX_PATH] = L"";
    const std::u16string start(folder);
    const std::u16string filter = filterOf({uiText(u"Tabvane支持文件(.csv;.txt;)"), u"*.csv;*.txt;", uiText(u"所有文件"), u"*.*"});
    const std::u16string title = uiText(u"请选择一个文件");
    OPENFILENAMEW ofn = fileDialog(mOwner, filter, path, title, OFN_FILEMUSTEXIST, start);
    if (!GetOpenFileNameW(&ofn)) return std::nullopt;
    return std::u16string(fromWide(path));
}

std::optional<std::u16string> WinPrompts::chooseSplitPath(std::u16string_view folder) {
    wchar_t path[MAX_PATH] = L"";
    const std::u16string start(folder);
    const std::u16string filter = filterOf({uiText(u"csv文件"), u"*.csv", uiText(u"txt文件"), u"*.txt"});
    const std::u16string title = uiText(u"保存到");
    OPENFILENAMEW ofn = fileDialog(mOwner, filter, path, title, OFN_OVERWRITEPROMPT, start);
    ofn.lpstrDefExt = L"csv";
    if (!GetSaveFileNameW(&ofn)) return std::nullopt;
    return std::u16string(fromWide(path));
}

namespace {
constexpr std::u16string_view kReopenCaption = u"按编码重新打开";

// The offer on its way into the dialog and the pick on its way out.
struct TextFormatQuestion {
    const TextFormatOffer* offer;
    TextFormatPick pick;
};

template <class Labelled>
void fillList(HWND dialog, int id, const std::vector<Labelled>& items, size_t chosen) {
    for (const Labelled& item : items)
        SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(item.label)));
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

size_t chosenItem(HWND dialog, int id, size_t fallback) {
    const LRESULT index = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? fallback : static_cast<size_t>(index);
}

INT_PTR CALLBACK textFormatProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        const auto* question = reinterpret_cast<TextFormatQuestion*>(lParam);
        centreOverParent(dialog);
        fillList(dialog, IDC_TEXT_ENCODING, question->offer->encodings, question->offer->defaultEncoding);
        fillList(dialog, IDC_TEXT_SEPARATOR, question->offer->separators, question->offer->defaultSeparator);
        // Reading a file again asks for the encoding alone.
        if (question->offer->separators.empty()) {
            SetWindowTextW(dialog, wide(uiText(kReopenCaption)));
            ShowWindow(GetDlgItem(dialog, IDC_TEXT_SEPARATOR), SW_HIDE);
            ShowWindow(GetDlgItem(dialog, IDC_TEXT_SEPARATOR_LABEL), SW_HIDE);
        }
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    const WORD id = LOWORD(wParam);
    if (id != IDOK && id != IDCANCEL) return FALSE;
    if (id == IDOK) {
        auto* question = reinterpret_cast<TextFormatQuestion*>(GetWindowLongPtrW(dialog, DWLP_USER));
        question->pick.encoding = chosenItem(dialog, IDC_TEXT_ENCODING, question->offer->defaultEncoding);
        question->pick.separator = chosenItem(dialog, IDC_TEXT_SEPARATOR, question->offer->defaultSeparator);
    }
    EndDialog(dialog, id);
    return TRUE;
}
}  // namespace

// A dialog of its own after the file dialog: the common dialog's own extensions differ between
// Windows versions and Wine, a plain dialog from the resources does not.
std::optional<TextFormatPick> WinPrompts::chooseTextFormat(const TextFormatOffer& offer) {
    TextFormatQuestion question{&offer, TextFormatPick{offer.defaultEncoding, offer.defaultSeparator}};
    const INT_PTR answer = interfaceDialogBox(GetModuleHandleW(nullptr), IDD_TEXT_FORMAT, mOwner,
                                           textFormatProc, reinterpret_cast<LPARAM>(&question));
    if (answer != IDOK) return std::nullopt;
    return question.pick;
}

std::optional<size_t> WinPrompts::chooseReopenEncoding(const TextFormatOffer& offer) {
    const std::optional<TextFormatPick> pick = chooseTextFormat(offer);
    if (!pick) return std::nullopt;
    return pick->encoding;
}
