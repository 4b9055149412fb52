#pragma once
// Which folder the file dialogs start in. Left to the system they start in the program's working
// directory, which under a shortcut or the shell's open command is nowhere the user keeps tables.
#include <string>
#include <string_view>

// The folder part of a path (both separators count): "C:\data" for "C:\data\t.csv", "C:\" for
// "C:\t.csv", "/" for "/t.csv"; empty for a bare name.
std::u16string folderOf(std::u16string_view path);

class DialogFolder {
public:
    // The open file's folder; for an untitled table, the folder of the file last opened, saved or
    // chosen in a dialog; empty (the system's choice) before there is any.
    std::u16string startFolder(std::u16string_view currentPath) const;
    // A file was opened, saved or chosen: its folder is the one used last.
    void used(std::u16string_view path);

private:
    std::u16string mLast;
};
