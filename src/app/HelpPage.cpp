// The path of the help page in the program's folder.
#include "app/HelpPage.h"

std::u16string helpPagePath(std::u16string_view programFolder, char16_t separator) {
    std::u16string path(programFolder);
    if (!path.empty() && path.back() != separator) path += separator;
    path += kHelpPageName;
    return path;
}
