#pragma once
// Little-endian numbers in byte strings and the output sinks that the zip, compound-file and BIFF
// writers hand their bytes to.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace workbook {

inline uint16_t get16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

inline uint32_t get32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

inline uint64_t get64(const char* p) { return get32(p) | (static_cast<uint64_t>(get32(p + 4)) << 32); }

inline double getDouble(const char* p) {
    uint64_t bits = get64(p);
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

inline void put8(std::string& out, unsigned value) { out.push_back(static_cast<char>(value & 0xFF)); }

inline void put16(std::string& out, unsigned value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

inline void put32(std::string& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

inline void put64(std::string& out, uint64_t value) {
    put32(out, static_cast<uint32_t>(value));
    put32(out, static_cast<uint32_t>(value >> 32));
}

inline void putDouble(std::string& out, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    put64(out, bits);
}

// Overwrites four bytes at `offset` (a size or position known only after the bytes behind it).
inline void patch32(std::string& out, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline void patch16(std::string& out, size_t offset, unsigned value) {
    out[offset] = static_cast<char>(value & 0xFF);
    out[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Where a writer's bytes go. write() returns false once anything failed.
class ByteSink {
public:
    virtual bool write(const char* data, size_t length) = 0;
    bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }

protected:
    ~ByteSink() = default;
};

// Bytes collected in memory.
class StringSink : public ByteSink {
public:
    using ByteSink::write;
    bool write(const char* data, size_t length) override {
        mBytes.append(data, length);
        return true;
    }
    std::string& bytes() { return mBytes; }

private:
    std::string mBytes;
};

}  // namespace workbook
