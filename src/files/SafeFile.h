#pragma once
// Writes a file beside its target and puts it in the target's place only when every byte is
// written, so that a failed save never destroys the previous file.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class SafeFileWriter {
public:
    explicit SafeFileWriter(std::u16string target);
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;
    ~SafeFileWriter();  // discards the temporary file unless commit succeeded

    bool open();
    bool write(const void* data, size_t length);
    bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
    // Flushes, closes and moves the temporary file over the target; false leaves the target as it was.
    bool commit();
    void discard();
    bool failed() const { return mFailed; }
    const std::u16string& temporaryPath() const { return mTemporary; }

private:
    bool flushBuffer();

    std::u16string mTarget;
    std::u16string mTemporary;
    FILE* mFile = nullptr;
    std::string mBuffer;
    bool mFailed = false;
};

// The temporary file a save writes before it replaces `target`.
std::u16string temporaryPathFor(const std::u16string& target);
