#pragma once
// Writes a file beside its target and puts it in the target's place only when every byte is
// written, so that a failed save never destroys the previous file.
//
// The temporary file is created exclusively under an unpredictable name in the folder of the file
// being replaced, so nothing planted there (a file, a symbolic link) is ever written through. A
// target that is a symbolic link has the file it points to replaced, and the link stays; a target
// that is not a regular file (a folder, a device, a pipe) or a file marked read-only is refused and
// left alone. The new file keeps the permissions of the one it replaces. Its bytes are on the disk
// before it takes the target's place, so that a crash or a power cut at any moment leaves either
// the old file or the whole new one.
//
// A save the user stops (see WorkStop) never takes the target's place: commit looks at the request
// last thing before the rename, and the temporary file goes.
#include "files/FileFailure.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class WriteBehind;
class WorkStop;

class SafeFileWriter {
public:
    // `stop`, when given, is the request that stops the save (it must outlive the writer).
    explicit SafeFileWriter(std::u16string target, const WorkStop* stop = nullptr);
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;
    ~SafeFileWriter();  // discards the temporary file unless commit succeeded

    // False when the target may not be replaced or no temporary file can be made beside it;
    // refusal() then says why, where the user can do something about it.
    bool open();
    bool write(const void* data, size_t length);
    bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
    // Appends up to `length` bytes read from `in`'s position, copied by the system where it can;
    // returns how many were copied that way (0: none, write what is left through `write`). What the
    // system copies (gigabytes, for a page saved into a large file) starts on its way to disk at
    // once, beside the rest of the save.
    int64_t copyFrom(FILE* in, int64_t length);
    // Hands everything written so far to the temporary file, so that it can be read back.
    bool flush() { return flushBuffer() && std::fflush(mFile) == 0; }
    // Throws away everything written so far and starts again with an empty temporary file.
    bool restart();
    // Flushes the temporary file to disk, closes it and moves it over the target; false leaves the
    // target as it was (a failure, or a stop requested by then).
    bool commit();
    void discard();
    bool failed() const { return mFailed; }
    const FileFailure& refusal() const { return mRefusal; }
    const std::u16string& temporaryPath() const { return mTemporary; }
    // The file the save replaces: the target, or the file a symbolic link at the target names.
    const std::u16string& replacedPath() const { return mReplaced; }

private:
    bool flushBuffer();
    void startWriteBehind();
    void closeFile();

    std::u16string mTarget;
    const WorkStop* mStop;
    std::u16string mReplaced;
    std::u16string mTemporary;
    FILE* mFile = nullptr;
    std::unique_ptr<WriteBehind> mWriteBehind;  // once the file has outgrown the buffer
    std::string mBuffer;
    bool mFailed = false;
    FileFailure mRefusal;
};

// Why no save may replace the file at `target` (links followed) although it is a file a save could
// replace: it is marked read-only. No reason (not known()) when nothing stands in a save's way.
FileFailure saveRefusal(const std::u16string& target);

// The name of a temporary file for replacing `replaced`, made unpredictable by `random`.
std::u16string temporaryPathFor(const std::u16string& replaced, uint64_t random);

// Where the random part of temporary names comes from; tests set a source of their own to plant
// files at the names a save will try (an empty function restores the system's random source).
void setTemporaryNameSource(std::function<uint64_t()> source);
