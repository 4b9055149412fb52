// Writing local headers, deflated data, data descriptors and the central directory of a zip archive.
#include "files/workbook/zip/ZipWriter.h"

#include "files/workbook/WorkbookBytes.h"
#include "files/workbook/zip/ZipFormat.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace workbook {

namespace {

using namespace zip;
// Produces the archive strictly forwards, so the sink never has to seek. Each entry goes through
// beginEntry(), any number of write() calls and endEntry(), and finish() comes last. Compressed
// bytes pass from the deflater through mOut to emit(), which counts them in mOffset; mCurrent
// gathers the entry's CRC and sizes, and mWritten keeps them for the central directory. A failure
// recorded in mFailed is permanent and makes every later call return false.
constexpr uint32_t kDescriptorSignature = 0x08074b50;
constexpr uint16_t kVersion = 20;
constexpr uint16_t kDescriptorFlag = 0x0008;
constexpr uint16_t kDosTime = 0;         // 00:00:00
// The year since 1980 starts at bit 9, the month at bit 5 and the day at bit 0, which gives 33.
constexpr uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1 January 1980
constexpr size_t kOutChunk = 1 << 18;
constexpr uint64_t kLimit32 = 0xFFFFFFFF;
}  // namespace

struct ZipWriter::Deflater {
    z_stream stream{};
    bool ready = false;
    ~Deflater() {
        if (ready) deflateEnd(&stream);
    }
};

ZipWriter::ZipWriter(ByteSink& sink, int level) : mSink(sink), mLevel(level) {}

ZipWriter::~ZipWriter() = default;

bool ZipWriter::emit(const char* data, size_t length) {
    if (mFailed) return false;
    if (!mSink.write(data, length)) mFailed = true;
    // Local header and directory offsets are taken from mOffset, so all output has to go through
    // here. It also grows after a failed write, which no longer matters because mFailed blocks
    // further output.
    mOffset += length;
    return !mFailed;
}

bool ZipWriter::beginEntry(std::string_view name) {
    // The end record counts entries in 16 bits, hence the cap at 65535. Starting an entry inside
    // another one fails the whole archive.
    if (mFailed || mInEntry || mWritten.size() >= 0xFFFF) return mFailed = true, false;
    // mOffset is read before the header is emitted, so it points at the local header, as the
    // directory requires.
    mCurrent = Written{std::string(name), static_cast<uint32_t>(crc32(0, nullptr, 0)), 0, 0, mOffset};
    std::string header;
    put32(header, kLocalSignature);
    put16(header, kVersion);
    put16(header, kDescriptorFlag);
    put16(header, kDeflated);
    put16(header, kDosTime);
    put16(header, kDosDate);
    put32(header, 0);  // CRC and sizes follow the data
    put32(header, 0);
    put32(header, 0);
    put16(header, static_cast<unsigned>(name.size()));
    put16(header, 0);
    header.append(name);
    mDeflater = std::make_unique<Deflater>();
    if (deflateInit2(&mDeflater->stream, mLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return mFailed = true, false;
    mDeflater->ready = true;
    mInEntry = true;
    return emit(header.data(), header.size());
}

bool ZipWriter::deflateSome(int flush) {
    z_stream& z = mDeflater->stream;
    for (;;) {
        mOut.resize(kOutChunk);
        z.next_out = reinterpret_cast<Bytef*>(mOut.data());
        z.avail_out = static_cast<uInt>(mOut.size());
        const int status = deflate(&z, flush);
        if (status == Z_STREAM_ERROR) return mFailed = true, false;
        const size_t made = mOut.size() - z.avail_out;
        mCurrent.compressedSize += made;
        if (made && !emit(mOut.data(), made)) return false;
        // Without a flush, a completely filled buffer may mean that zlib holds more output, so the
        // loop goes on until some room is left over. If exactly 262144 bytes were made, the extra
        // round may make none and report Z_BUF_ERROR, which is harmless. Finishing goes on until
        // Z_STREAM_END.
        if (flush == Z_FINISH ? status == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0)) return true;
    }
}

bool ZipWriter::write(std::string_view bytes) {
    if (mFailed || !mInEntry) return false;
    z_stream& z = mDeflater->stream;
    while (!bytes.empty()) {
        const size_t piece = std::min<size_t>(bytes.size(), UINT_MAX);
        mCurrent.crc = static_cast<uint32_t>(
            crc32(mCurrent.crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(piece)));
        mCurrent.size += piece;
        // zlib reads straight from the caller's bytes; deflateSome() succeeds only once all of
        // them are consumed, so they need not live beyond this call.
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        z.avail_in = static_cast<uInt>(piece);
        if (!deflateSome(Z_NO_FLUSH)) return false;
        bytes.remove_prefix(piece);
    }
    return true;
}

bool ZipWriter::endEntry() {
    if (mFailed || !mInEntry) return false;
    mDeflater->stream.avail_in = 0;
    if (!deflateSome(Z_FINISH)) return false;
    mDeflater.reset();
    mInEntry = false;
    // Tested before the casts below, which would silently cut larger values to 32 bits.
    if (mCurrent.size > kLimit32 || mCurrent.compressedSize > kLimit32 || mCurrent.offset > kLimit32)
        return mFailed = true, false;
    std::string descriptor;
    put32(descriptor, kDescriptorSignature);
    put32(descriptor, mCurrent.crc);
    put32(descriptor, static_cast<uint32_t>(mCurrent.compressedSize));
    put32(descriptor, static_cast<uint32_t>(mCurrent.size));
    mWritten.push_back(mCurrent);
    return emit(descriptor.data(), descriptor.size());
}

bool ZipWriter::finish() {
    if (mFailed || mInEntry) return false;
    const uint64_t directoryOffset = mOffset;
    std::string directory;
    for (const Written& w : mWritten) {
        put32(directory, kCentralSignature);
        put16(directory, kVersion);  // made by
        put16(directory, kVersion);  // needed
        put16(directory, kDescriptorFlag);
        put16(directory, kDeflated);
        put16(directory, kDosTime);
        put16(directory, kDosDate);
        put32(directory, w.crc);
        put32(directory, static_cast<uint32_t>(w.compressedSize));
        put32(directory, static_cast<uint32_t>(w.size));
        put16(directory, static_cast<unsigned>(w.name.size()));
        put16(directory, 0);  // extra
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, static_cast<uint32_t>(w.offset));
        directory.append(w.name);
    }
    // Measured before the end record joins the same string, since that record is not part of the
    // directory's size. With no entries this is 0 and just the 22-byte end record is written.
    const uint64_t directorySize = directory.size();
    if (directoryOffset > kLimit32 || directorySize > kLimit32 - directoryOffset) return mFailed = true, false;
    put32(directory, kEndSignature);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, static_cast<unsigned>(mWritten.size()));
    put16(directory, static_cast<unsigned>(mWritten.size()));
    put32(directory, static_cast<uint32_t>(directorySize));
    put32(directory, static_cast<uint32_t>(directoryOffset));
    put16(directory, 0);  // comment
    return emit(directory.data(), directory.size());
}

}  // namespace workbook
