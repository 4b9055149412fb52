#pragma once
// The file commands: new, open, save and save as, the current path and the window title.
#include "app/DialogFolder.h"
#include "app/Prompts.h"
#include "platform/FileIdentity.h"
#include "recovery/JournalFormat.h"
#include "files/delimited/RecordMarks.h"
#include "files/delimited/RecordSource.h"
#include "operations/TablePart.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class Table;
class GridLayout;
struct FileFailure;
class CommandHistory;
class EditJournal;

// A page of a large delimited file, while one is open in place of the whole file.
struct PagedOpenState {
    std::u16string pagePath;  // empty: no page is open
    bool keepHeader = true;
    int64_t totalRows = 0;
    int64_t startRow = 1;
    int64_t pageSize = 500000;
    int64_t startOffset = 0;
    int64_t endOffset = 0;
    char16_t separator = u'\t';  // the separator the page was read with, which its save writes
    bool counted = false;  // totalRows is the count of the whole file
    std::optional<SourceEncoding> encoding;  // the file's encoding, as the count found it
    RecordMarks marks;  // record starts the count found, which take a page far into the file quickly

    bool isOpen() const { return !pagePath.empty(); }
};

// "<path or New>[<page>] [<format>] - Tabvane", with a "*" in front while the table has unsaved
// changes and the statistics text in brackets when there is one. `format` names how a delimited
// file is encoded (see describeTextFormat); empty for other files, which then show none.
std::u16string makeTitle(const std::u16string& path, const PagedOpenState& page, int32_t rowCount,
                         std::u16string_view text, bool modified, std::u16string_view format = {});
// The name the save-as dialog proposes: the path without its extension, or "New.tvd".
std::u16string proposedSaveAsName(const std::u16string& path);

class Document {
public:
    // postTitle hands the finished title to the window (posted, so it is set from the message loop);
    // invalidate asks for a repaint of the grid.
    Document(Table& model, CommandHistory& commands, GridLayout& view, Prompts& prompts,
             std::function<void(const std::u16string&)> postTitle, std::function<void()> invalidate);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // New and open first ask to save a modified table (confirmDiscard); a table the user keeps is left
    // as it is. An open (whole or paged) that fails or that the user stops (see WorkStop) leaves the
    // table, its history and its path as they were; only a failure is told.
    void newTable();
    void openWithDialog();
    bool openPath(const std::u16string& path);
    // The file named on the command line. A path that names nothing is told as a file that does not
    // exist; whenever the file does not open, the program starts with a new table, ready for typing.
    void openAtStart(const std::u16string& path);
    // Before the table is replaced or closed (new, open, the paged open, the close box): a modified
    // table asks whether to save it. True when its edits may go: nothing was changed, the save
    // succeeded, or the user chose No. Cancel, a cancelled save dialog or a failed save give false.
    bool confirmDiscard();
    // Reads the delimited file again as UTF-8 or ANSI, as the user picks, after asking to save a
    // modified table. Other files (and a page of one) are told that they cannot.
    void reopenWithEncoding();
    // Opens a page of a large file (a native file opens whole) as the paged-open dialog asks for it;
    // `encoding` is the file's encoding when a count of the whole file has found it. Asks to save a
    // modified table first.
    bool openPage(const PagedOpenState& request, std::optional<SourceEncoding> encoding = std::nullopt);
    // Appends the files' rows below the table; one message names the files that failed. An append
    // cannot be undone: a modified table is offered for saving first, and the history is cleared.
    void appendFiles(const std::vector<std::u16string>& paths);
    // Writes the table's rows into part files beside `path`; a message says what failed.
    void splitTable(const std::u16string& path, bool keepHeader, bool byRows, int64_t number);
    // 1 when the table was written. A save that fails (told) or that the user stops (not told)
    // leaves the file as it was and the table modified.
    int save();
    int saveAs();
    // `choice`, when given, is the encoding and separator the user chose for a delimited file.
    int saveToPath(const std::u16string& path, const std::optional<TextSaveChoice>& choice = std::nullopt);
    // Writes a copy of a part of the table (its visible rows, or the selected block) to a file the
    // user chooses, by that file's kind; the table, its path and its modified mark stay as they
    // were. The open file itself is refused: it is what the table's unchanged bytes are read from.
    // 1 when the copy was written.
    int savePartAs(TablePart part, const Selection& selection);
    // The title of the table as it is now; `text` is the selection's figures, which stay in the
    // title until the next call (an edit or a save marking the table changes only the "*").
    void updateTitle(std::u16string_view text = {});
    void setPrompts(Prompts& prompts) { mPrompts = &prompts; }
    // The folder every file dialog starts in, and a file the user chose in one (see DialogFolder).
    std::u16string dialogFolder() const { return mFolder.startFolder(mPath); }
    void choseInDialog(std::u16string_view path) { mFolder.used(path); }

    // The crash-recovery journal, told whenever the table starts again from a file or a new table,
    // is saved, or gets files appended. Null for none; not owned.
    void setJournal(EditJournal* journal) { mJournal = journal; }
    // What the table stands for, as the journal records it: asked when the table was just opened,
    // made or saved, so that it is exactly that.
    JournalBase journalBase() const;
    // Tells the journal that the table starts from what journalBase() says.
    void startJournal();
    // Makes the table what a journal's base describes, asking nothing; false (with the table as
    // it was, or empty) when that cannot be read.
    bool restoreJournalBase(const JournalBase& base);
    // Appends recorded files again, asking nothing; false when one failed.
    bool appendRecovered(const std::vector<AppendedFile>& files);

    const std::u16string& currentPath() const { return mPath; }
    const std::u16string& pendingTitle() const { return mPendingTitle; }
    PagedOpenState& pagedOpen() { return mPage; }

private:
    bool load(const std::u16string& path, std::optional<SourceEncoding> byteEncoding = std::nullopt);
    bool readPage(const PagedOpenState& request, std::optional<SourceEncoding> encoding);
    void startNewTable(int32_t rows, int32_t cols);
    std::vector<std::u16string> appendUnasked(const std::vector<std::u16string>& paths);
    bool changedSinceRead() const;
    bool savesPageInPlace(const std::u16string& path) const;
    bool writesEmptyFile(const std::u16string& path) const;
    enum class SaveEnd { Written, Failed, Stopped };
    SaveEnd writeTable(const std::u16string& path, bool allowPagedSave, FileFailure& failure,
                       const std::optional<TextSaveChoice>& choice = std::nullopt);
    // Asks how a delimited file about to be saved at `path` is written: false when the user cancels.
    // `choice` stays empty for other files and when the user keeps what the table was read as.
    bool askTextFormat(const std::u16string& path, std::optional<TextSaveChoice>& choice);
    int finishSave(SaveEnd end, const std::u16string& path, const FileFailure& failure);
    void resetPagedOpen();
    void resetViewForNewDocument();

    Table& mModel;
    CommandHistory& mCommands;
    GridLayout& mView;
    Prompts* mPrompts;
    std::function<void(const std::u16string&)> mPostTitle;
    std::function<void()> mInvalidate;
    std::u16string mPath;
    // The file at mPath as this program last read or wrote it; nothing when that is not known.
    // Save asks before writing over a file that is no longer this one.
    std::optional<FileIdentity> mReadIdentity;
    bool mOpenedEmpty = false;  // the table is the room to type in that an empty file opened as
    std::u16string mPendingTitle;
    std::u16string mTitleFigures;
    PagedOpenState mPage;
    DialogFolder mFolder;
    EditJournal* mJournal = nullptr;
};
