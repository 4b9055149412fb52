// Turning the history's steps into journal records, and starting, ending and snapshotting journals.
#include "recovery/EditJournal.h"

#include "files/native/NativeFile.h"
#include "model/Table.h"
#include "platform/Folders.h"
#include "platform/Platform.h"
#include "recovery/CommandReplay.h"

#include <random>

std::u16string defaultRecoveryFolder() {
    const std::u16string data = platform::localDataFolder();
    if (data.empty()) return {};
    return platform::joinPath(platform::joinPath(data, u"Tabvane"), u"recovery");
}

EditJournal::EditJournal(std::u16string folder, Table& model) : mFolder(std::move(folder)), mModel(model) {}

EditJournal::~EditJournal() { mWriter.close(false); }

std::u16string EditJournal::newName() const {
    std::random_device random;
    const uint64_t number = (uint64_t(random()) << 32) ^ random() ^ platform::tickCount();
    constexpr char kHex[] = "0123456789abcdef";
    std::u16string name = u"journal-";
    for (int shift = 60; shift >= 0; shift -= 4) name += char16_t(kHex[(number >> shift) & 0xF]);
    return name;
}

void EditJournal::deleteFiles() {
    mWriter.close(true);
    if (!mSnapshot.empty()) platform::removeFile(mSnapshot);
    mSnapshot.clear();
}

void EditJournal::start(JournalBase base) {
    deleteFiles();
    mBase = std::move(base);
    if (mBase.kind == JournalBase::Kind::Snapshot) mSnapshot = mBase.snapshotPath;
    mUndoDepth = mRedoDepth = 0;
    mBroken = false;
}

void EditJournal::discard() { start(JournalBase{}); }

bool EditJournal::ensureOpen() {
    if (mWriter.isOpen()) return true;
    if (mBroken || mFolder.empty()) return false;
    if (!platform::createFolders(mFolder)) {
        mBroken = true;
        return false;
    }
    std::string start(journalHeader());
    start += frameRecord(JournalRecord::Base, encodeBase(mBase));
    for (int attempt = 0; attempt < 3; ++attempt)
        if (mWriter.open(platform::joinPath(mFolder, newName() + std::u16string(kJournalSuffix)), start)) return true;
    mBroken = true;
    return false;
}

void EditJournal::write(JournalRecord type, std::string_view payload) {
    if (ensureOpen()) mWriter.append(frameRecord(type, payload));
}

void EditJournal::executed(const Command& command) {
    write(JournalRecord::Command, describeCommand(command));
    ++mUndoDepth;
    mRedoDepth = 0;
}

void EditJournal::undone() { stepped(JournalRecord::Undo, mUndoDepth, mRedoDepth); }

void EditJournal::redone() { stepped(JournalRecord::Redo, mRedoDepth, mUndoDepth); }

// An undo or a redo: one step moves from the stack it left to the other one. A step off a stack the
// journal never saw (past the last save) cannot be replayed, so the table starts a new journal.
void EditJournal::stepped(JournalRecord kind, int64_t& from, int64_t& to) {
    if (from == 0) {
        restartFromSnapshot();
        return;
    }
    write(kind, {});
    --from;
    ++to;
}

void EditJournal::appended(std::vector<AppendedFile> files) {
    write(JournalRecord::Append, encodeAppend(files));
    mUndoDepth = mRedoDepth = 0;  // the append cleared the history
}

// The step changed the table in a way no record here can replay: the table as it is now becomes the
// journal's start. The previous journal goes only once the snapshot and the new journal are written.
bool EditJournal::restartFromSnapshot() {
    if (mFolder.empty() || !platform::createFolders(mFolder)) return false;
    const std::u16string snapshot = platform::joinPath(mFolder, newName() + std::u16string(kSnapshotSuffix));
    if (!writeNativeFile(mModel, snapshot)) {
        platform::removeFile(snapshot);
        return false;  // the old journal stays: it still gives back the table as it was before this step
    }
    const std::u16string oldJournal = mWriter.path();
    const std::u16string oldSnapshot = mSnapshot;
    mWriter.close(false);
    mBase.kind = JournalBase::Kind::Snapshot;
    mBase.snapshotPath = snapshot;
    mSnapshot = snapshot;
    mUndoDepth = mRedoDepth = 0;
    mBroken = false;
    if (!ensureOpen() || !mWriter.flush()) return false;
    if (!oldJournal.empty()) platform::removeFile(oldJournal);
    if (!oldSnapshot.empty()) platform::removeFile(oldSnapshot);
    return true;
}

void EditJournal::snapshotNow() {
    if (!restartFromSnapshot()) flush();  // the journal so far is better than nothing
}

bool EditJournal::flush() { return !mWriter.isOpen() || mWriter.flush(); }
