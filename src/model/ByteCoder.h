#pragma once
// Little-endian binary writing and bounds-checked reading: the filter blob the table keeps, and the
// descriptions of changes that are kept on disk and read back after a crash.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

class ByteWriter {
public:
    template <class T>
    void put(T value) {
        static_assert(std::is_trivially_copyable_v<T>);
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        mOut.append(bytes, sizeof(T));
    }
    void putBool(bool value) { put<uint8_t>(value ? 1 : 0); }
    // A length (8 bytes) and the bytes.
    void putBytes(std::string_view bytes) {
        put<uint64_t>(bytes.size());
        mOut.append(bytes);
    }
    void putText(std::u16string_view text) {
        put<uint64_t>(text.size());
        for (char16_t unit : text) put<uint16_t>(unit);
    }

    std::string& bytes() { return mOut; }
    std::string take() { return std::move(mOut); }

private:
    std::string mOut;
};

// Every read past the end (or of a length longer than what is left) fails the reader, which then
// reads zeros and empty strings: callers check ok() once at the end.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : mIn(bytes) {}

    template <class T>
    T get() {
        static_assert(std::is_trivially_copyable_v<T>);
        T value{};
        if (!take(sizeof(T))) return value;
        std::memcpy(&value, mIn.data() + mPos - sizeof(T), sizeof(T));
        return value;
    }
    bool getBool() { return get<uint8_t>() != 0; }
    std::string_view getBytes() {
        const uint64_t size = get<uint64_t>();
        if (size > remaining() || !take(static_cast<size_t>(size))) return {};
        return mIn.substr(mPos - static_cast<size_t>(size), static_cast<size_t>(size));
    }
    std::u16string getText() {
        const uint64_t size = get<uint64_t>();
        if (size > remaining() / 2) {
            mFailed = true;
            return {};
        }
        std::u16string text(static_cast<size_t>(size), u'\0');
        for (char16_t& unit : text) unit = get<uint16_t>();
        return text;
    }

    size_t remaining() const { return mIn.size() - mPos; }
    bool ok() const { return !mFailed; }
    // Everything was read, and nothing more was asked for.
    bool finished() const { return ok() && mPos == mIn.size(); }
    void fail() { mFailed = true; }

private:
    bool take(size_t size) {
        if (mFailed || size > remaining()) {
            mFailed = true;
            return false;
        }
        mPos += size;
        return true;
    }

    std::string_view mIn;
    size_t mPos = 0;
    bool mFailed = false;
};
