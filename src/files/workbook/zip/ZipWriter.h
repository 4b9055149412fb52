#pragma once
// Writing a zip archive front to back: each entry is deflated as its bytes arrive and followed by a
// data descriptor, so nothing has to be revisited; the central directory closes the archive.
// Archives stay within the classic 32-bit limits (4 GB per entry and in all); finish() refuses
// anything larger.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace workbook {

class ByteSink;

class ZipWriter {
public:
    // level: zlib's compression level, 1 (fastest) to 9 (smallest).
    explicit ZipWriter(ByteSink& sink, int level = 6);
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;
    ~ZipWriter();

    bool beginEntry(std::string_view name);
    bool write(std::string_view bytes);
    bool endEntry();
    // Writes the central directory; false if anything failed on the way.
    bool finish();

    // A whole entry at once.
    bool addEntry(std::string_view name, std::string_view bytes) {
        return beginEntry(name) && write(bytes) && endEntry();
    }

private:
    struct Deflater;
    struct Written {
        std::string name;
        uint32_t crc;
        uint64_t compressedSize;
        uint64_t size;
        uint64_t offset;
    };
    bool emit(const char* data, size_t length);
    bool deflateSome(int flush);

    ByteSink& mSink;
    int mLevel;
    std::unique_ptr<Deflater> mDeflater;
    std::vector<Written> mWritten;
    uint64_t mOffset = 0;
    bool mFailed = false;
    bool mInEntry = false;
    Written mCurrent{};
    std::string mOut;  // deflated bytes on their way to the sink
};

}  // namespace workbook
