// The path of the help page in the program's folder.
#include "app/HelpPage.h"

#include "texts/UiText.h"

namespace {
// Adds the separator only when the folder lacks one, so "C:\App" and "C:\App\" give the same path.
// An empty folder gives the bare name, since a leading separator would point at the root.
std::u16string pageInFolder(std::u16string_view programFolder, char16_t separator, std::u16string_view name) {
    std::u16string path(programFolder);
    if (!path.empty() && path.back() != separator) path += separator;
    path += name;
    return path;
}
}  // namespace

std::u16string helpPagePath(std::u16string_view programFolder, char16_t separator) {
    return pageInFolder(programFolder, separator, kHelpPageName);
}

std::u16string interfaceHelpPagePath(std::u16string_view programFolder, char16_t separator,
                                     const std::function<bool(const std::u16string&)>& exists) {
    // Only the English page is checked with exists. The fallback path is returned unchecked, so
    // the caller can still get a path with no file behind it.
    if (uiLanguage() == UiLanguage::English) {
        std::u16string english = pageInFolder(programFolder, separator, kEnglishHelpPageName);
        if (exists(english)) return english;
    }
    return helpPagePath(programFolder, separator);
}

std::u16string helpPageFailureText(std::u16string_view pagePath) {
    return uiText(u"打开帮助页面失败：") + std::u16string(pagePath) + uiText(u"\n请在浏览器中打开这个文件。");
}
