#include "files/SafeFile.h"

#include "platform/Platform.h"

#include <cstring>

namespace {
constexpr size_t kBufferBytes = 1 << 20;
}

std::u16string temporaryPathFor(const std::u16string& target) { return target + u".temp__"; }

SafeFileWriter::SafeFileWriter(std::u16string target)
    : mTarget(std::move(target)), mTemporary(temporaryPathFor(mTarget)) {}

SafeFileWriter::~SafeFileWriter() { discard(); }

bool SafeFileWriter::open() {
    mFile = platform::openFile(mTemporary, "wb");
    mFailed = mFile == nullptr;
    if (mFile) mBuffer.reserve(kBufferBytes);
    return mFile != nullptr;
}

bool SafeFileWriter::flushBuffer() {
    if (mBuffer.empty()) return !mFailed;
    if (!mFailed && std::fwrite(mBuffer.data(), 1, mBuffer.size(), mFile) != mBuffer.size()) mFailed = true;
    mBuffer.clear();
    return !mFailed;
}

bool SafeFileWriter::write(const void* data, size_t length) {
    if (mFailed || !mFile) return false;
    if (mBuffer.size() + length > kBufferBytes && !flushBuffer()) return false;
    if (length >= kBufferBytes) {
        if (std::fwrite(data, 1, length, mFile) != length) mFailed = true;
        return !mFailed;
    }
    mBuffer.append(static_cast<const char*>(data), length);
    return true;
}

bool SafeFileWriter::commit() {
    if (!mFile) return false;
    flushBuffer();
    if (std::fflush(mFile) != 0) mFailed = true;
    if (std::fclose(mFile) != 0) mFailed = true;
    mFile = nullptr;
    if (mFailed || !platform::replaceFile(mTemporary, mTarget)) {
        mFailed = true;
        platform::removeFile(mTemporary);
        return false;
    }
    return true;
}

void SafeFileWriter::discard() {
    if (!mFile) return;
    std::fclose(mFile);
    mFile = nullptr;
    platform::removeFile(mTemporary);
}
