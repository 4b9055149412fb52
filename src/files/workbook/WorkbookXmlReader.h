#pragma once
// A small pull parser for the XML parts of a workbook, fed a piece at a time so that a large part
// is never held whole. It knows elements, attributes, text, CDATA, the five predefined entities
// and character references; declarations, comments and processing instructions are skipped, and a
// document type is skipped without expanding anything. Names are given without their namespace
// prefix. Input is UTF-8.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace workbook {

class XmlReader {
public:
    // Fills up to `max` bytes and returns how many; 0 at the end of the input.
    using Source = std::function<size_t(char* buffer, size_t max)>;
    enum class Event { StartElement, EndElement, Text, End, Error };

    // A single tag or run of text longer than maxToken bytes makes the document fail.
    explicit XmlReader(Source source, size_t maxToken = 16u << 20);

    // The next event. After End or Error every further call gives the same.
    Event next();

    // The element's local name (StartElement, EndElement).
    std::string_view name() const { return mName; }
    // A start tag that closes itself ("<c/>"); its EndElement comes next.
    bool isEmptyElement() const { return mEmptyElement; }
    // The value of an attribute of the current start tag by its local name, entities decoded.
    std::optional<std::string_view> attribute(std::string_view localName) const;
    // The decoded text of a Text event (line ends normalised to line feeds).
    std::string_view text() const { return mText; }
    int depth() const { return mDepth; }

    // Skips everything up to and including the end of the element just started.
    bool skipElement();

private:
    struct Attribute {
        std::string_view name;
        std::string_view raw;
    };
    bool more();
    Event fail() {
        mFailed = true;
        return Event::Error;
    }
    Event readText();
    Event readMarkup();
    Event readStartTag(size_t end);
    size_t findTagEnd(size_t& from, char& quote) const;
    std::string_view decode(std::string_view raw, std::string& scratch) const;

    Source mSource;
    size_t mMaxToken;
    std::unique_ptr<char[]> mBuffer;  // not zero-filled: only [mPos, mEnd) holds anything
    size_t mCapacity = 0;
    size_t mPos = 0;
    size_t mEnd = 0;
    bool mEof = false;
    bool mFailed = false;
    bool mDone = false;
    bool mStarted = false;
    int mDepth = 0;

    std::string_view mName;
    bool mEmptyElement = false;
    bool mPendingEnd = false;
    std::vector<Attribute> mAttributes;
    mutable std::vector<std::string> mAttributeScratch;
    std::string_view mText;
    std::string mTextScratch;
};

}  // namespace workbook
