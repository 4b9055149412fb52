// The path of the help page in the program's folder.
#include "app/HelpPage.h"

std::u16string helpPagePath(std::u16string_view programFolder, char16_t separator) {
    std::u16string path(programFolder);
    if (!path.empty() && path.back() != separator) path += separator;
    path += kHelpPageName;
    return path;
}

std::u16string helpPageFailureText(std::u16string_view pagePath) {
    return u"打开帮助页面失败：" + std::u16string(pagePath) + u"\n请在浏览器中打开这个文件。";
}
