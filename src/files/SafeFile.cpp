// The temporary file's unpredictable name, buffered writing into it and its commit over the target.
#include "files/SafeFile.h"

#include "files/WriteBehind.h"
#include "model/WorkStop.h"
#include "platform/Platform.h"

#include <random>

namespace {
constexpr size_t kBufferBytes = 1 << 20;
// Fresh names tried when the one drawn is taken; with 64 random bits a clash is rare, a string of
// them means someone keeps planting names, and the save gives up.
constexpr int kNameAttempts = 16;

std::function<uint64_t()>& nameSource() {
    static std::function<uint64_t()> source;
    return source;
}

uint64_t randomNumber() {
    if (nameSource()) return nameSource()();
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
}
}  // namespace

std::u16string temporaryPathFor(const std::u16string& replaced, uint64_t random) {
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    std::u16string path = replaced + u".";
    for (int shift = 60; shift >= 0; shift -= 4) path.push_back(kDigits[(random >> shift) & 15]);
    return path + u".tmp";
}

void setTemporaryNameSource(std::function<uint64_t()> source) { nameSource() = std::move(source); }

FileFailure saveRefusal(const std::u16string& target) {
    std::u16string replaced;
    if (platform::resolveSaveTarget(target, replaced) == platform::SaveTarget::RegularFile &&
        platform::isReadOnlyFile(replaced))
        return FileFailure{"the file is read-only", u"文件是只读的"};
    return {};
}

SafeFileWriter::SafeFileWriter(std::u16string target, const WorkStop* stop) : mTarget(std::move(target)), mStop(stop) {}

SafeFileWriter::~SafeFileWriter() { discard(); }

bool SafeFileWriter::open() {
    discard();
    mFailed = true;
    mRefusal = saveRefusal(mTarget);
    if (mRefusal.known()) return false;
    const platform::SaveTarget target = platform::resolveSaveTarget(mTarget, mReplaced);
    if (target == platform::SaveTarget::NotAFile) return false;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::u16string name = temporaryPathFor(mReplaced, randomNumber());
        bool taken = false;
        mFile = platform::createNewFile(name, taken);
        if (mFile) {
            mTemporary = name;
            break;
        }
        if (!taken) return false;
    }
    if (!mFile) return false;
    if (target == platform::SaveTarget::RegularFile && !platform::copyPermissions(mFile, mReplaced)) {
        discard();
        return false;
    }
    mFailed = false;
    mBuffer.clear();
    mBuffer.reserve(kBufferBytes);
    return true;
}

bool SafeFileWriter::restart() { return open(); }

bool SafeFileWriter::flushBuffer() {
    if (mBuffer.empty()) return !mFailed;
    if (!mFailed && std::fwrite(mBuffer.data(), 1, mBuffer.size(), mFile) != mBuffer.size()) mFailed = true;
    mBuffer.clear();
    if (!mFailed) startWriteBehind();
    return !mFailed;
}

// A file that outgrows the buffer goes to the disk while the rest is being made, rather than all of
// it at the commit; a small file is written at the commit alone, without a thread.
void SafeFileWriter::startWriteBehind() {
    if (!mWriteBehind) mWriteBehind = std::make_unique<WriteBehind>(mFile);
    mWriteBehind->written(platform::seekTell(mFile));
}

bool SafeFileWriter::write(const void* data, size_t length) {
    if (mFailed || !mFile) return false;
    if (mBuffer.size() + length > kBufferBytes && !flushBuffer()) return false;
    if (length >= kBufferBytes) {
        if (std::fwrite(data, 1, length, mFile) != length) mFailed = true;
        if (!mFailed) startWriteBehind();
        return !mFailed;
    }
    mBuffer.append(static_cast<const char*>(data), length);
    return true;
}

int64_t SafeFileWriter::copyFrom(FILE* in, int64_t length) {
    if (mFailed || !mFile || !flushBuffer()) return 0;
    const int64_t copied = platform::copyFileBytes(in, mFile, length);
    if (copied > 0) startWriteBehind();
    return copied;
}

// The write-behind thread is done with the file before it is closed.
void SafeFileWriter::closeFile() {
    mWriteBehind.reset();
    if (std::fclose(mFile) != 0) mFailed = true;
    mFile = nullptr;
}

bool SafeFileWriter::commit() {
    if (!mFile) return false;
    flushBuffer();
    mWriteBehind.reset();
    // On the disk before it takes the target's name: a crash right after the rename must not leave a
    // file under that name whose data never arrived.
    if (!mFailed && !platform::flushToDisk(mFile)) mFailed = true;
    closeFile();
    // Looked at again: while the file was being written something else may have taken its place.
    std::u16string replaced;
    const bool stillReplaceable = platform::resolveSaveTarget(mTarget, replaced) != platform::SaveTarget::NotAFile &&
                                  replaced == mReplaced;
    const bool stopped = mStop && mStop->requested();
    if (mFailed || stopped || !stillReplaceable || !platform::replaceFile(mTemporary, mReplaced)) {
        mFailed = true;
        platform::removeFile(mTemporary);
        mTemporary.clear();
        return false;
    }
    mTemporary.clear();
    // The rename is recorded on the disk too. The new file is in place whatever this says: a folder
    // that fails to flush is no reason to report the save as failed.
    platform::flushFolderOf(mReplaced);
    return true;
}

void SafeFileWriter::discard() {
    if (!mFile) return;
    closeFile();
    platform::removeFile(mTemporary);
    mTemporary.clear();
}
