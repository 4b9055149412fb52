// Reading the recovery folder's journals, judging whether their files are still the same, and
// replaying their steps.
#include "recovery/JournalRecovery.h"

#include "commands/CommandHistory.h"
#include "platform/Folders.h"
#include "platform/Platform.h"
#include "recovery/CommandReplay.h"
#include "recovery/EditJournal.h"

#include <algorithm>
#include <cstdio>

namespace {
// Lists the journals left in a folder and plays one back on a table. findJournals reads each file
// under its lock, parses it and lets judge compare the files it depends on with their recorded
// identities; journals that are locked or cannot be parsed are passed over silently. The caller
// provides the table the base describes, then replaySteps runs the steps on it in order. Deleting
// the journal or setting it aside is a separate call.
bool endsWith(std::u16string_view text, std::u16string_view ending) {
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

// The whole file, read while holding its lock: false when a running program holds the lock.
bool readUnlocked(const std::u16string& path, std::string& bytes) {
    FILE* file = platform::openFile(path, "rb");
    if (!file) return false;
    const bool free = platform::tryLockFile(file);
    // A refused lock becomes size -1, so one test covers both failures and the file is closed on
    // every path. An empty file passes here and is turned down by parseJournal.
    const int64_t size = free ? platform::fileSize(file) : -1;
    if (size >= 0) {
        bytes.resize(static_cast<size_t>(size));
        // fread may deliver less than the size promised; the second resize cuts off the zeros that
        // would otherwise pass for journal bytes.
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    }
    std::fclose(file);
    return size >= 0;
}

// No recorded identity counts as changed, since nothing then shows that the file is still the
// same.
bool unchanged(const std::u16string& path, const std::optional<FileIdentity>& identity) {
    return identity && identifyFile(path) == identity;
}

// The first finding decides: a journal without steps is Empty even if its source file has changed
// since, as there is nothing to lose.
FoundJournal::State judge(const ParsedJournal& journal) {
    // A snapshot alone is a table that differs from its file.
    if (journal.steps.empty() && journal.base.kind != JournalBase::Kind::Snapshot) return FoundJournal::State::Empty;
    const JournalBase& base = journal.base;
    if ((base.kind == JournalBase::Kind::File || base.kind == JournalBase::Kind::Page) &&
        !unchanged(base.path, base.identity))
        return FoundJournal::State::SourceChanged;
    if (base.kind == JournalBase::Kind::Snapshot && !platform::fileExists(base.snapshotPath))
        return FoundJournal::State::SourceChanged;
    // An Append record holds paths and identities but not the contents, so every file it names
    // must still be as it was.
    for (const JournalStep& step : journal.steps) {
        if (step.type != JournalRecord::Append) continue;
        std::vector<AppendedFile> files;
        if (!decodeAppend(step.payload, files)) return FoundJournal::State::SourceChanged;
        for (const AppendedFile& file : files)
            if (!unchanged(file.path, file.identity)) return FoundJournal::State::SourceChanged;
    }
    return FoundJournal::State::Recoverable;
}
}  // namespace

std::vector<FoundJournal> findJournals(const std::u16string& folder) {
    std::vector<FoundJournal> found;
    if (folder.empty()) return found;
    for (const std::u16string& name : platform::listFiles(folder)) {
        if (!endsWith(name, kJournalSuffix)) continue;
        FoundJournal journal;
        journal.path = platform::joinPath(folder, name);
        std::string bytes;
        if (!readUnlocked(journal.path, bytes) || !parseJournal(bytes, journal.journal)) continue;
        journal.state = judge(journal.journal);
        int64_t size = 0;
        platform::fileStamp(journal.path, size, journal.modified);
        found.push_back(std::move(journal));
    }
    std::sort(found.begin(), found.end(),
              [](const FoundJournal& a, const FoundJournal& b) { return a.modified > b.modified; });
    return found;
}

// Stops at the first step that fails, because each later one counts on the table its predecessors
// left. Steps already run are not taken back, so after false the table stands part-way.
bool replaySteps(Table& model, CommandHistory& history, const std::vector<JournalStep>& steps,
                 const std::function<bool(const std::vector<AppendedFile>&)>& append) {
    for (const JournalStep& step : steps) {
        bool replayed = false;
        switch (step.type) {
            case JournalRecord::Command: replayed = replayCommand(model, history, step.payload); break;
            case JournalRecord::Undo: replayed = history.undo(); break;
            case JournalRecord::Redo: replayed = history.redo(); break;
            case JournalRecord::Append: {
                std::vector<AppendedFile> files;
                replayed = decodeAppend(step.payload, files) && append(files);
                break;
            }
            // Leaves `replayed` false: a base is valid only as the first record, which
            // parseJournal has already taken out. A type that matches no case ends the same way.
            case JournalRecord::Base: break;
        }
        if (!replayed) return false;
    }
    return true;
}

// A snapshot belongs to the journal and goes with it; for other kinds the base names the user's
// own document, which stays.
void deleteJournal(const FoundJournal& found) {
    platform::removeFile(found.path);
    if (found.journal.base.kind == JournalBase::Kind::Snapshot) platform::removeFile(found.journal.base.snapshotPath);
}

// A name ending in ".tvj.kept" no longer matches the suffix findJournals looks for, so the journal
// is not offered again. If the move fails, the old path is returned, where the file still lies. A
// snapshot is not moved, so the path in the base still holds.
std::u16string setJournalAside(const FoundJournal& found) {
    const std::u16string aside = found.path + u".kept";
    return platform::replaceFile(found.path, aside) ? aside : found.path;
}
