// The folder the file dialogs start in.
#include "app/DialogFolder.h"

std::u16string folderOf(std::u16string_view path) {
    const size_t separator = path.find_last_of(u"\\/");
    if (separator == std::u16string_view::npos) return {};
    std::u16string folder(path.substr(0, separator));
    // A root keeps its separator: "C:" alone names the drive's current folder, and "" no folder.
    if (folder.empty() || folder.back() == u':') folder += path[separator];
    return folder;
}

std::u16string DialogFolder::startFolder(std::u16string_view currentPath) const {
    std::u16string folder = folderOf(currentPath);
    return folder.empty() ? mLast : folder;
}

void DialogFolder::used(std::u16string_view path) {
    std::u16string folder = folderOf(path);
    if (!folder.empty()) mLast = std::move(folder);
}
