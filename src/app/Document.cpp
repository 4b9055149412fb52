// The file commands at work: titles, asking before discarding, loading, paged opens, saves and failures.
#include "app/Document.h"

#include "commands/CommandHistory.h"
#include "files/AppendFile.h"
#include "files/delimited/PagedFile.h"
#include "files/SplitTable.h"
#include "files/FileKind.h"
#include "files/PageEdges.h"
#include "files/SafeFile.h"
#include "files/TableFiles.h"
#include "files/delimited/TextFormatNames.h"
#include "model/LongWork.h"
#include "model/NumberText.h"
#include "model/Table.h"
#include "platform/Platform.h"
#include "platform/Utf.h"
#include "recovery/EditJournal.h"
#include "view/GridLayout.h"
#include "texts/UiText.h"

#include <algorithm>
#include <new>
#include <string>

namespace {
constexpr std::u16string_view kCaption = u"Tabvane";
// The size of a new table, system row and column included.
constexpr int32_t kNewTableRows = 300;
constexpr int32_t kNewTableColumns = 26;
constexpr std::u16string_view kOpenFailed = u"打开文件失败：";
constexpr std::u16string_view kFileMissing = u"文件不存在：";
constexpr std::u16string_view kSaveFailed = u"保存文件失败：";
constexpr std::u16string_view kPartOverOpenFile = u"不能用部分数据覆盖当前打开的文件：";
constexpr std::u16string_view kSaveChangesQuestion = u"文件已经改变，是否要保存?";
constexpr std::u16string_view kSaveChangesCaption = u"文件保存";
constexpr std::u16string_view kReopenOnlyText = u"只有不带BOM的UTF-8或ANSI文本文件才能以其他编码重新打开";
// Asked before Save writes over a file that another program changed; the path goes between the two.
constexpr std::u16string_view kChangedOnDiskBefore = u"文件“";
constexpr std::u16string_view kChangedOnDiskAfter =
    u"”已被其他程序修改。\n\n是：覆盖该文件\n否：另存为其他文件\n取消：不保存";

// A table read with no cell to type into would leave the window dead. An empty file opens as a new
// table does; a file of empty lines gets a new table's columns beside them, which its save leaves
// out as long as the lines stay as they were (added columns are no fields of unchanged records).
void giveRoomToType(Table& read) {
    if (read.rowCount() < 2)
        read.resize(kNewTableRows, std::max(read.colCount(), kNewTableColumns));
    else if (read.colCount() < 2)
        read.resize(read.rowCount(), kNewTableColumns);
}

bool isTextKind(FileKind kind) { return isDelimitedKind(kind); }

bool holdsNoData(const Table& table) {
    for (int32_t c = 1; c < table.colCount(); ++c)
        if (!table.isColumnBlank(c, 1, table.rowCount() - 1)) return false;
    return true;
}

// The reason in the interface's language. The English one is the command-line tool's, which follows
// a colon there; on a line of its own it starts a sentence.
std::u16string interfaceReason(const FileFailure& failure) {
    if (uiLanguage() == UiLanguage::Chinese || failure.english.empty()) return failure.chinese;
    std::u16string reason = utf8ToUtf16(failure.english);
    if (reason.front() >= u'a' && reason.front() <= u'z') reason.front() = char16_t(reason.front() - u'a' + u'A');
    return reason + u".";
}

// The reason of a failure on a line of its own under the message, when the reader or writer gave one.
std::u16string reasonLine(const FileFailure& failure) {
    return failure.chinese.empty() ? std::u16string() : u"\n" + interfaceReason(failure);
}
}  // namespace

std::u16string makeTitle(const std::u16string& path, const PagedOpenState& page, int32_t rowCount,
                         std::u16string_view text, bool modified, std::u16string_view format) {
    std::u16string title = modified ? u"*" : u"";
    title += path.empty() ? u"New" : path;
    if (page.isOpen()) {
        // The number of file lines actually shown.
        int64_t count = page.pageSize;
        if (page.pageSize >= rowCount) {
            count = rowCount - 1;
            if (page.keepHeader && page.startRow != 1) count -= 1;
        }
        title += u"[" + formatInteger(page.startRow) + u"/" + formatInteger(count) + u"]";
    }
    if (!format.empty()) title += u" [" + std::u16string(format) + u"]";
    title += u" - Tabvane";
    if (!text.empty()) title += u" ( " + std::u16string(text) + u" )";
    return title;
}

std::u16string proposedSaveAsName(const std::u16string& path) {
    if (path.empty()) return u"New.tvd";
    // Only a dot in the file name starts an extension, not one in a folder's name.
    const size_t nameStart = path.find_last_of(u"\\/");
    const size_t dot = path.rfind(u'.');
    if (dot == std::u16string::npos || (nameStart != std::u16string::npos && dot < nameStart)) return path;
    return path.substr(0, dot);
}

Document::Document(Table& model, CommandHistory& commands, GridLayout& view, Prompts& prompts,
                   std::function<void(const std::u16string&)> postTitle, std::function<void()> invalidate)
    : mModel(model), mCommands(commands), mView(view), mPrompts(&prompts), mPostTitle(std::move(postTitle)),
      mInvalidate(std::move(invalidate)) {
    mCommands.setModifiedChangeCallback([this] { updateTitle(mTitleFigures); });
}

Document::~Document() { mCommands.setModifiedChangeCallback(nullptr); }

void Document::resetPagedOpen() {
    mPage = PagedOpenState{};
}

void Document::resetViewForNewDocument() {
    mView.resetForNewDocument();
    if (mInvalidate) mInvalidate();
}

bool Document::confirmDiscard() {
    if (!mCommands.isModified()) return true;
    switch (mPrompts->askYesNoCancel(uiText(kSaveChangesQuestion), uiText(kSaveChangesCaption))) {
        case Prompts::Answer::Yes: return save() != 0;  // a failed save has said why; the table stays
        case Prompts::Answer::No: return true;
        case Prompts::Answer::Cancel: break;
    }
    return false;
}

void Document::newTable() {
    if (!confirmDiscard()) return;
    startNewTable(kNewTableRows, kNewTableColumns);
}

void Document::startNewTable(int32_t rows, int32_t cols) {
    mModel.clear();
    mCommands.clearHistory();
    mPath.clear();
    mReadIdentity.reset();
    mOpenedEmpty = false;
    mModel.resize(rows, cols);
    resetPagedOpen();
    startJournal();
    resetViewForNewDocument();
    updateTitle();
}

void Document::startJournal() {
    if (mJournal) mJournal->start(journalBase());
}

JournalBase Document::journalBase() const {
    JournalBase base;
    base.path = mPath;
    base.identity = mReadIdentity;
    if (mPath.empty()) {
        base.kind = JournalBase::Kind::NewTable;
        base.rows = mModel.rowCount();  // asked only while the table is the new one
        base.cols = mModel.colCount();
        return base;
    }
    base.kind = mPage.isOpen() ? JournalBase::Kind::Page : JournalBase::Kind::File;
    if (mPage.isOpen()) {
        base.keepHeader = mPage.keepHeader;
        base.startRow = mPage.startRow;
        base.pageSize = mPage.pageSize;
        base.totalRows = mPage.totalRows;
        base.counted = mPage.counted;
        base.encoding = mPage.encoding;
        base.pageStart = mPage.startOffset;
        base.pageEnd = mPage.endOffset;
        base.separator = mPage.separator;
    }
    return base;
}

bool Document::restoreJournalBase(const JournalBase& base) {
    PagedOpenState page;
    if (base.pageSize > 0) {
        page.pagePath = base.path;
        page.keepHeader = base.keepHeader;
        page.startRow = base.startRow;
        page.pageSize = base.pageSize;
        page.totalRows = base.totalRows;
        page.counted = base.counted;
        page.encoding = base.encoding;
        page.startOffset = base.pageStart;
        page.endOffset = base.pageEnd;
        page.separator = base.separator;
    }
    switch (base.kind) {
        case JournalBase::Kind::NewTable: startNewTable(base.rows, base.cols); return true;
        case JournalBase::Kind::File: return load(base.path);
        case JournalBase::Kind::Page: return readPage(page, base.encoding);
        case JournalBase::Kind::Snapshot: break;
    }
    // The snapshot holds the table; the document stays the file it was, which a save writes.
    if (!load(base.snapshotPath)) return false;
    mPath = base.path;
    mReadIdentity = base.identity;
    mPage = page;
    // The journal goes on from the same snapshot, which it now keeps.
    if (mJournal) mJournal->start(base);
    updateTitle();
    return true;
}

void Document::reopenWithEncoding() {
    const FileKind kind = mPath.empty() ? FileKindNative : fileKind(mPath);
    const TextFormatOffer offer = offerReopenEncoding(mModel.textFormat(), kind, platform::ansiCodePage());
    if (offer.encodings.empty() || mPage.isOpen()) {
        mPrompts->showMessage(uiText(kReopenOnlyText), kCaption);
        return;
    }
    if (!confirmDiscard()) return;
    const std::optional<size_t> pick = mPrompts->chooseReopenEncoding(offer);
    if (!pick) return;
    load(mPath, reopenEncodingOf(offer, *pick));
}

void Document::openWithDialog() {
    if (!confirmDiscard()) return;
    if (auto path = mPrompts->chooseFileToOpen(dialogFolder())) {
        choseInDialog(*path);
        load(*path);
    }
}

bool Document::openPath(const std::u16string& path) {
    if (!confirmDiscard()) return false;
    if (!load(path)) return false;
    mFolder.used(path);
    return true;
}

void Document::openAtStart(const std::u16string& path) {
    // The new table comes first, so that the message stands over a table and not an empty window.
    if (!platform::fileExists(path)) {
        startNewTable(kNewTableRows, kNewTableColumns);
        mPrompts->showMessage(uiText(kFileMissing) + path, kCaption);
    } else if (!openPath(path)) {
        startNewTable(kNewTableRows, kNewTableColumns);
    }
}

// The file is read into a table of its own, which takes the document's table's place only once the
// whole file is in it: a read that fails, runs out of memory or is stopped leaves the table, its
// history and the page it may be all as they were. The user who stopped it is told nothing.
bool Document::load(const std::u16string& path, std::optional<SourceEncoding> byteEncoding) {
    LongWork work(mModel);
    // Taken before the read: a change made while the file is read is one the table may lack.
    const std::optional<FileIdentity> identity = identifyFile(path);
    bool opened = false;
    bool readEmpty = false;
    FileFailure failure;
    {
        Table read;
        read.shareProgressWith(mModel);
        try {
            opened = byteEncoding ? openTextFileAs(read, path, *byteEncoding) : openTableFile(read, path, &failure);
        } catch (...) {
            opened = false;  // out of memory while loading: the user is told
        }
        if (opened) {
            readEmpty = read.rowCount() == 0;
            giveRoomToType(read);
            mModel.swap(read);
        }
    }  // the table that was shown goes right away, before anything else is done
    if (!opened) {
        if (!work.stopped()) mPrompts->showMessage(uiText(kOpenFailed) + path + reasonLine(failure), kCaption);
        return false;
    }
    resetPagedOpen();
    mPath = path;  // only a file that opened becomes the one a later save writes
    mReadIdentity = identity;
    mOpenedEmpty = readEmpty;
    mCommands.clearHistory();
    startJournal();
    resetViewForNewDocument();
    updateTitle();
    return true;
}

bool Document::openPage(const PagedOpenState& request, std::optional<SourceEncoding> encoding) {
    if (!confirmDiscard()) return false;
    return readPage(request, encoding);
}

// Read into a table of its own, as load does.
bool Document::readPage(const PagedOpenState& request, std::optional<SourceEncoding> encoding) {
    LongWork work(mModel);
    const std::u16string& path = request.pagePath;
    const FileKind kind = fileKind(path);
    if (!encoding) encoding = request.encoding;
    const std::optional<FileIdentity> identity = identifyFile(path);
    PageLocation where;
    bool opened = false;
    {
        Table read;
        read.shareProgressWith(mModel);
        try {
            if (kind == FileKindNative)
                opened = openTableFile(read, path);
            else if (kind != FileKindWorkbook)
                opened = loadPage(read, path, separatorFor(kind), request.keepHeader, request.startRow,
                                  request.pageSize, where, encoding, &request.marks);
        } catch (...) {
            opened = false;  // out of memory: the user is told
        }
        if (opened) mModel.swap(read);
    }
    if (!opened) {
        if (!work.stopped()) mPrompts->showMessage(uiText(kOpenFailed) + path, kCaption);
        return false;
    }
    mPath = path;
    mReadIdentity = identity;
    mOpenedEmpty = false;
    mPage = request;
    mPage.startOffset = where.startOffset;
    mPage.endOffset = where.endOffset;
    mPage.separator = where.separator;
    mCommands.clearHistory();
    startJournal();
    resetViewForNewDocument();
    updateTitle();
    return true;
}

void Document::appendFiles(const std::vector<std::u16string>& paths) {
    if (paths.empty() || !confirmDiscard()) return;
    const std::vector<std::u16string> failed = appendUnasked(paths);
    if (!failed.empty()) mPrompts->showMessage(appendFailureMessage(failed, paths.size()), kCaption);
}

bool Document::appendRecovered(const std::vector<AppendedFile>& files) {
    std::vector<std::u16string> paths;
    for (const AppendedFile& file : files) paths.push_back(file.path);
    return appendUnasked(paths).empty();
}

std::vector<std::u16string> Document::appendUnasked(const std::vector<std::u16string>& paths) {
    // Taken before the read, as for an open: the journal replays an append only onto the same files.
    std::vector<AppendedFile> files;
    for (const std::u16string& path : paths) files.push_back(AppendedFile{path, identifyFile(path)});
    std::vector<std::u16string> failed;
    // Edits the user chose not to save before the append stay unsaved after it.
    const bool wasModified = mCommands.isModified();
    const int32_t rowsBefore = mModel.rowCount(), colsBefore = mModel.colCount();
    try {
        failed = ::appendFiles(mModel, paths);
    } catch (...) {
        failed = paths;  // out of memory part-way: which rows arrived is not known file by file
    }
    mCommands.clearHistory();
    // The appended rows are no command, yet they are a change that a save must keep.
    if (wasModified || mModel.rowCount() != rowsBefore || mModel.colCount() != colsBefore)
        mCommands.markChangedOutside();
    mView.resetView();
    mView.updateScrollRanges();
    mView.updateScrollPositions();
    if (mInvalidate) mInvalidate();
    updateTitle();
    mModel.reportProgress(100);
    if (mJournal) {
        std::erase_if(files, [&](const AppendedFile& file) {
            return std::find(failed.begin(), failed.end(), file.path) != failed.end();
        });
        mJournal->appended(std::move(files));
    }
    return failed;
}

void Document::splitTable(const std::u16string& path, bool keepHeader, bool byRows, int64_t number) {
    SplitResult result;
    try {
        result = ::splitTable(mModel, path, keepHeader, byRows, number);
    } catch (...) {
        result.failed.push_back(path);
    }
    const std::u16string message = splitFailureMessage(path, result);
    if (!message.empty()) mPrompts->showMessage(message, kCaption);
}

// A delimited file with a page open takes the page back in place of the records it was read from.
bool Document::savesPageInPlace(const std::u16string& path) const {
    return isTextKind(fileKind(path)) && mPage.isOpen();
}

// An empty file opened as a new table's room to type in is still the empty file while nothing was
// typed: saved as text, it stays empty rather than becoming lines of empty fields.
bool Document::writesEmptyFile(const std::u16string& path) const {
    return mOpenedEmpty && isTextKind(fileKind(path)) && holdsNoData(mModel);
}

Document::SaveEnd Document::writeTable(const std::u16string& path, bool allowPagedSave, FileFailure& failure,
                                      const std::optional<TextSaveChoice>& choice) {
    LongWork work(mModel);
    bool written = false;
    try {
        if (allowPagedSave && savesPageInPlace(path)) {
            const bool includeFirstRow = !(mPage.keepHeader && mPage.startRow != 1);
            PageLocation where{mPage.startOffset, mPage.endOffset, mPage.separator};
            written = savePage(mModel, path, includeFirstRow, where);
            if (written)
                mPage.endOffset = where.endOffset;
            else
                failure = saveRefusal(path);
        } else if (writesEmptyFile(path)) {
            Table empty;  // the file's own encoding: an empty UTF-8 file with its mark keeps the mark
            empty.setTextFormat(mModel.textFormat());
            written = choice ? saveTableFile(empty, path, *choice, &failure) : saveTableFile(empty, path, &failure);
            if (written) mModel.setTextFormat(empty.textFormat());
        } else {
            written = choice ? saveTableFile(mModel, path, *choice, &failure) : saveTableFile(mModel, path, &failure);
        }
    } catch (...) {
        written = false;
    }
    if (written) return SaveEnd::Written;
    return work.stopped() ? SaveEnd::Stopped : SaveEnd::Failed;
}

// A stopped save leaves the file as it was and the table modified; the user who stopped it is told
// nothing.
int Document::finishSave(SaveEnd end, const std::u16string& path, const FileFailure& failure) {
    updateTitle();
    if (end == SaveEnd::Stopped) return 0;
    if (end == SaveEnd::Written) {
        mCommands.markSaved();
        mFolder.used(path);
        if (path == mPath) {
            mReadIdentity = identifyFile(mPath);
            startJournal();  // the saved file is where the edits now start from
        }
        return 1;
    }
    mPrompts->showMessage(uiText(kSaveFailed) + path + reasonLine(failure), kCaption);
    return 0;
}

bool Document::askTextFormat(const std::u16string& path, std::optional<TextSaveChoice>& choice) {
    choice.reset();
    const FileKind kind = fileKind(path);
    if (!asksTextFormat(kind)) return true;
    const TextFormatOffer offer = offerTextFormat(mModel.textFormat(), kind, platform::ansiCodePage());
    const std::optional<TextFormatPick> pick = mPrompts->chooseTextFormat(offer);
    if (!pick) return false;
    choice = choiceOf(offer, *pick);
    return true;
}

int Document::save() {
    if (mPath.empty()) {
        auto chosen = mPrompts->chooseFileToSave(u"New.tvd", dialogFolder());
        if (!chosen) return 0;
        std::optional<TextSaveChoice> choice;
        if (!askTextFormat(*chosen, choice)) return 0;
        mPath = *chosen;
        return saveToPath(mPath, choice);
    }
    FileFailure failure;
    if (changedSinceRead()) {
        const std::u16string question = uiText(kChangedOnDiskBefore) + mPath + uiText(kChangedOnDiskAfter);
        switch (mPrompts->askOverwriteChanged(question, uiText(kSaveChangesCaption))) {
            case Prompts::Answer::Yes: break;
            case Prompts::Answer::No: return saveAs();
            case Prompts::Answer::Cancel: return 0;
        }
        // The page's place was found in the file as it was: it is written back only while that place
        // still lines up with the records of the file as it is now.
        if (savesPageInPlace(mPath) &&
            !pageEdgesFit(mPath, mPage.startOffset, mPage.endOffset, mModel.textFormat().encoding, &failure))
            return finishSave(SaveEnd::Failed, mPath, failure);
    }
    return finishSave(writeTable(mPath, true, failure), mPath, failure);
}

// Another program wrote the file since this one read or saved it. A file that is gone (or cannot be
// read) is no question: the save simply writes it again.
bool Document::changedSinceRead() const {
    if (!mReadIdentity) return false;
    const std::optional<FileIdentity> now = identifyFile(mPath);
    return now && *now != *mReadIdentity;
}

int Document::saveAs() {
    auto chosen = mPrompts->chooseFileToSave(proposedSaveAsName(mPath), dialogFolder());
    if (!chosen) return 0;
    std::optional<TextSaveChoice> choice;
    if (!askTextFormat(*chosen, choice)) return 0;
    mPath = *chosen;
    mReadIdentity.reset();
    // The new file holds the table itself, not a page of a larger file: a later save writes it
    // whole, never splices the page into it at the larger file's offsets.
    mPage = PagedOpenState{};
    return saveToPath(mPath, choice);
}

int Document::saveToPath(const std::u16string& path, const std::optional<TextSaveChoice>& choice) {
    FileFailure failure;
    return finishSave(writeTable(path, false, failure, choice), path, failure);
}

namespace {
// A path naming the open file, as written or as the system resolves it.
bool namesFile(const std::u16string& path, const std::u16string& file) {
    if (file.empty()) return false;
    if (path == file) return true;
    const std::optional<FileIdentity> chosen = identifyFile(path);
    return chosen && chosen == identifyFile(file);
}
}  // namespace

int Document::savePartAs(TablePart part, const Selection& selection) {
    auto chosen = mPrompts->chooseFileToSave(proposedSaveAsName(mPath), dialogFolder());
    if (!chosen) return 0;
    if (namesFile(*chosen, mPath) || (mPage.isOpen() && namesFile(*chosen, mPage.pagePath))) {
        mPrompts->showMessage(uiText(kPartOverOpenFile) + *chosen, kCaption);
        return 0;
    }
    // The copy is a table of its own, written without the open table's progress bar.
    FileFailure failure;
    bool written = false;
    try {
        Table copy;
        copyTablePart(mModel, partLayout(mModel, part, selection), copy);
        written = saveTableFile(copy, *chosen, &failure);
    } catch (...) {
        written = false;
    }
    if (written) {
        mFolder.used(*chosen);
        return 1;
    }
    mPrompts->showMessage(uiText(kSaveFailed) + *chosen + reasonLine(failure), kCaption);
    return 0;
}

void Document::updateTitle(std::u16string_view text) {
    mTitleFigures = std::u16string(text);  // text may be a view of the figures themselves
    // A table saved as another kind of file keeps the text format it was read with: only a
    // delimited file shows it.
    const std::u16string format = !mPath.empty() && isTextKind(fileKind(mPath))
                                      ? describeTextFormat(mModel.textFormat(), platform::ansiCodePage())
                                      : std::u16string();
    mPendingTitle = makeTitle(mPath, mPage, mModel.rowCount(), mTitleFigures, mCommands.isModified(), format);
    if (mPostTitle) mPostTitle(mPendingTitle);
}
