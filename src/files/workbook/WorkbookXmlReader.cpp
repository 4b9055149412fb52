// The pull parser at work: text, tags, attributes, entities and skipped markup, fed piece by piece.
#include "files/workbook/WorkbookXmlReader.h"

#include "platform/Utf.h"

#include <algorithm>
#include <cstring>

namespace workbook {

namespace {
// Turns a byte source into XML events through one buffer that is refilled piece by piece. next
// dispatches to readText or readMarkup, which call more when the bytes between mPos and mEnd end
// too early, and readStartTag splits a tag once it is complete. Names, texts and raw attributes
// are views into the buffer or into scratch strings, so they are good only until the following
// call of next. mDepth counts the open elements, and once mFailed is set, next returns only Error.
constexpr size_t kChunk = 1 << 18;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Prefixes are dropped without being resolved: "x:row" and "row" give the same name.
std::string_view localName(std::string_view name) {
    const size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The character an entity stands for ("lt", "#65", "#x41"); false for an unknown one.
bool decodeEntity(std::string_view entity, std::string& out) {
    if (entity == "lt") return out.push_back('<'), true;
    if (entity == "gt") return out.push_back('>'), true;
    if (entity == "amp") return out.push_back('&'), true;
    if (entity == "quot") return out.push_back('"'), true;
    if (entity == "apos") return out.push_back('\''), true;
    if (entity.size() < 2 || entity[0] != '#') return false;
    const bool hex = entity[1] == 'x' || entity[1] == 'X';
    std::string_view digits = entity.substr(hex ? 2 : 1);
    // Eight digits keep the value within 32 bits even in hexadecimal, where ffffffff just fits.
    if (digits.empty() || digits.size() > 8) return false;
    uint32_t value = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        value = value * (hex ? 16 : 10) + static_cast<uint32_t>(d);
    }
    // The character in UTF-16, then as UTF-8; U+FFFD for a number that is no character.
    char16_t units[2] = {0xFFFD, 0};
    size_t count = 1;
    // Beyond 0xFFFF a surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, which splits into
    // 0xD83D and 0xDE00.
    if (value > 0xFFFF && value <= 0x10FFFF) {
        units[0] = static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10));
        units[1] = static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF));
        count = 2;
    } else if (value != 0 && value <= 0xFFFF && !(value >= 0xD800 && value <= 0xDFFF)) {
        units[0] = static_cast<char16_t>(value);
    }
    appendUtf16AsUtf8(std::u16string_view(units, count), out);
    return true;
}
}  // namespace

XmlReader::XmlReader(Source source, size_t maxToken) : mSource(std::move(source)), mMaxToken(maxToken) {}

// Keeps the unread bytes and reads more behind them. Positions relative to mPos stay valid.
bool XmlReader::more() {
    if (mEof || mFailed) return false;
    // This moves the bytes under every view into the buffer, so callers keep offsets from mPos and
    // build their pointers again after each call.
    if (mPos > 0) {
        std::memmove(mBuffer.get(), mBuffer.get() + mPos, mEnd - mPos);
        mEnd -= mPos;
        mPos = 0;
    }
    // Only unread bytes are left at this point, so the limit applies to a single token and not to
    // the whole document.
    if (mEnd > mMaxToken) {
        mFailed = true;
        return false;
    }
    // At least doubling the capacity keeps the copying for a long token in proportion to its
    // length.
    if (mCapacity < mEnd + kChunk) {
        const size_t capacity = std::max(mEnd + kChunk, mCapacity * 2);
        std::unique_ptr<char[]> grown(new char[capacity]);
        if (mEnd) std::memcpy(grown.get(), mBuffer.get(), mEnd);
        mBuffer = std::move(grown);
        mCapacity = capacity;
    }
    const size_t got = mSource(mBuffer.get() + mEnd, kChunk);
    if (got == 0) {
        mEof = true;
        return false;
    }
    mEnd += got;
    return true;
}

std::string_view XmlReader::decode(std::string_view raw, std::string& scratch) const {
    // Without an entity or a carriage return the view itself is returned and nothing is copied, so
    // the scratch string may be left untouched.
    if (!std::memchr(raw.data(), '&', raw.size()) && !std::memchr(raw.data(), '\r', raw.size())) return raw;
    scratch.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\r') {
            // A carriage return becomes a line feed, and one that follows it is swallowed:
            // "a\r\nb" gives "a\nb".
            scratch.push_back('\n');
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        } else if (c == '&') {
            const size_t semicolon = raw.find(';', i + 1);
            // Up to 11 characters may stand between & and the semicolon. decodeEntity appends only
            // when it succeeds, so the fallback below adds its & to an unchanged scratch.
            if (semicolon != std::string_view::npos && semicolon - i <= 12 &&
                decodeEntity(raw.substr(i + 1, semicolon - i - 1), scratch)) {
                i = semicolon;
            } else {
                scratch.push_back('&');  // not an entity we know: kept as it stands
            }
        } else {
            scratch.push_back(c);
        }
    }
    return scratch;
}

std::optional<std::string_view> XmlReader::attribute(std::string_view wanted) const {
    for (size_t i = 0; i < mAttributes.size(); ++i) {
        if (mAttributes[i].name != wanted) continue;
        // Room for all the tag's attributes is made at the first match, so later lookups on the
        // same tag do not move the strings that earlier results point to.
        if (mAttributeScratch.size() < mAttributes.size()) mAttributeScratch.resize(mAttributes.size());
        return decode(mAttributes[i].raw, mAttributeScratch[i]);
    }
    return std::nullopt;
}

XmlReader::Event XmlReader::next() {
    if (mFailed) return Event::Error;
    if (mDone) return Event::End;
    mAttributes.clear();
    mEmptyElement = false;
    // Second half of an element such as <c/>: its end is reported without reading anything. mName
    // is cleared only further down, so this event still carries the element's name.
    if (mPendingEnd) {
        mPendingEnd = false;
        --mDepth;
        return Event::EndElement;
    }
    mName = {};
    mText = {};
    if (!mStarted) {
        // Input shorter than three bytes ends this loop too, hence the tests of `have` below. A
        // UTF-8 mark is skipped, and a UTF-16 mark of either byte order fails, since the parser
        // looks for single-byte markup.
        while (mEnd - mPos < 3 && more()) {
        }
        const auto* b = reinterpret_cast<const unsigned char*>(mBuffer.get() + mPos);
        const size_t have = mEnd - mPos;
        if (have >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) mPos += 3;
        else if (have >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) return fail();
        mStarted = true;
    }
    for (;;) {
        if (mPos == mEnd && !more()) {
            if (mFailed || mDepth != 0) return fail();  // cut off inside an element
            mDone = true;
            return Event::End;
        }
        if (mBuffer[mPos] != '<') return readText();
        const Event event = readMarkup();
        if (event != Event::End) return event;  // End here means "skipped, go on"
    }
}

XmlReader::Event XmlReader::readText() {
    // Remembers how much was searched, so that a long text is not searched from its start again
    // after each piece.
    size_t scanned = 0;
    size_t length;
    for (;;) {
        const char* start = mBuffer.get() + mPos;
        const void* lt = std::memchr(start + scanned, '<', mEnd - mPos - scanned);
        if (lt) {
            length = static_cast<size_t>(static_cast<const char*>(lt) - start);
            break;
        }
        scanned = mEnd - mPos;
        if (!more()) {
            if (mFailed) return Event::Error;
            // Text that runs up to the end of the input is still delivered; the following call
            // deals with the end.
            length = mEnd - mPos;
            break;
        }
    }
    // Decoding waits until the whole text is in the buffer, so an entity or a CR LF pair split
    // between two pieces is seen whole.
    mText = decode(std::string_view(mBuffer.get() + mPos, length), mTextScratch);
    mPos += length;
    return Event::Text;
}

// The '>' that ends the tag at mPos, counted from mPos, skipping quoted attribute values; npos when
// the bytes read so far end first. `from` and `quote` carry the scan over to the next call.
size_t XmlReader::findTagEnd(size_t& from, char& quote) const {
    // In <c t="a>b"> the first > lies inside quotes and is passed over.
    for (; mPos + from < mEnd; ++from) {
        const char c = mBuffer[mPos + from];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return from;
        }
    }
    return std::string_view::npos;
}

XmlReader::Event XmlReader::readMarkup() {
    // Nine bytes are the length of "<![CDATA[", the longest opening compared below. Near the end
    // of the input there may be fewer, which the comparisons allow for.
    while (mEnd - mPos < 9 && more()) {
    }
    if (mFailed) return Event::Error;
    // Reading more can move the bytes behind this view, so every branch that calls find returns
    // without using it again.
    std::string_view head(mBuffer.get() + mPos, mEnd - mPos);

    // Finds `needle` at or after `from` (relative to mPos), reading more as needed.
    auto find = [this](std::string_view needle, size_t from) -> size_t {
        for (;;) {
            std::string_view window(mBuffer.get() + mPos, mEnd - mPos);
            const size_t at = window.find(needle, from);
            if (at != std::string_view::npos) return at;
            // Steps back far enough to catch a needle split between two pieces: after 100 bytes
            // without "-->" the search resumes at 98.
            if (window.size() >= needle.size()) from = std::max(from, window.size() - needle.size() + 1);
            if (!more()) return std::string_view::npos;
        }
    };

    if (head.size() >= 2 && head[1] == '/') {
        const size_t gt = find(">", 2);
        if (gt == std::string_view::npos) return fail();
        std::string_view name(mBuffer.get() + mPos + 2, gt - 2);
        while (!name.empty() && isSpace(name.back())) name.remove_suffix(1);
        mName = localName(name);
        mPos += gt + 1;
        // An end tag with no element open fails here; the test is on the depth, not on the name.
        if (--mDepth < 0) return fail();
        return Event::EndElement;
    }
    if (head.substr(0, 2) == "<?") {
        const size_t end = find("?>", 2);
        if (end == std::string_view::npos) return fail();
        mPos += end + 2;
        return Event::End;
    }
    if (head.substr(0, 4) == "<!--") {
        const size_t end = find("-->", 4);
        if (end == std::string_view::npos) return fail();
        mPos += end + 3;
        return Event::End;
    }
    if (head.substr(0, 9) == "<![CDATA[") {
        const size_t end = find("]]>", 9);
        if (end == std::string_view::npos) return fail();
        // Handed out as it stands, with no entities decoded. Text around the section arrives in
        // Text events of its own, so a reader that wants the full content has to join them.
        mText = std::string_view(mBuffer.get() + mPos + 9, end - 9);
        mPos += end + 3;
        return Event::Text;
    }
    if (head.substr(0, 2) == "<!") {
        // A document type: skipped whole, internal subset included; nothing in it is used.
        int brackets = 0;
        char quote = 0;
        // The index counts from mPos and so survives a refill. In <!DOCTYPE a [<!ENTITY b "c">]>
        // the inner > lies within brackets, and only the last one ends the skip.
        for (size_t i = 2;; ++i) {
            if (mPos + i >= mEnd && !more()) return fail();
            const char c = mBuffer[mPos + i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                mPos += i + 1;
                return Event::End;
            }
        }
    }
    // Both scan variables live outside the loop, so each new piece continues the scan, even in the
    // middle of a quoted value.
    size_t from = 1;
    char quote = 0;
    size_t end;
    while ((end = findTagEnd(from, quote)) == std::string_view::npos)
        if (!more()) return fail();
    return readStartTag(end);
}

XmlReader::Event XmlReader::readStartTag(size_t end) {
    // Leaves out both angle brackets: for <c r="A1"/> `end` is 10 and the tag is the nine
    // characters between them. Moving mPos past it leaves the bytes in place until more runs
    // again.
    std::string_view tag(mBuffer.get() + mPos + 1, end - 1);
    mPos += end + 1;
    if (!tag.empty() && tag.back() == '/') {
        mEmptyElement = true;
        tag.remove_suffix(1);
    }
    size_t i = 0;
    while (i < tag.size() && !isSpace(tag[i])) ++i;
    if (i == 0) return fail();
    mName = localName(tag.substr(0, i));
    for (;;) {
        while (i < tag.size() && isSpace(tag[i])) ++i;
        if (i == tag.size()) break;
        const size_t nameStart = i;
        while (i < tag.size() && tag[i] != '=' && !isSpace(tag[i])) ++i;
        std::string_view name = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && isSpace(tag[i])) ++i;
        if (i == tag.size() || tag[i] != '=' || name.empty()) return fail();
        ++i;
        while (i < tag.size() && isSpace(tag[i])) ++i;
        if (i == tag.size() || (tag[i] != '"' && tag[i] != '\'')) return fail();
        const char quote = tag[i++];
        const size_t close = tag.find(quote, i);
        if (close == std::string_view::npos) return fail();
        // The value is kept raw, and attribute decodes it only when asked.
        mAttributes.push_back({localName(name), tag.substr(i, close - i)});
        i = close + 1;
    }
    ++mDepth;
    // The depth was raised for an empty element too; the pending end lowers it again in next, so
    // both forms count alike.
    if (mEmptyElement) mPendingEnd = true;
    return Event::StartElement;
}

bool XmlReader::skipElement() {
    // To be called right after a StartElement, whose depth is already counted. From depth 3 the
    // target is 2: a child rises to 4 and its end returns to 3, which does not stop the loop. An
    // empty element stops it at once through its pending end.
    const int target = mDepth - 1;
    for (;;) {
        const Event event = next();
        if (event == Event::Error || event == Event::End) return false;
        if (event == Event::EndElement && mDepth == target) return true;
    }
}

}  // namespace workbook
