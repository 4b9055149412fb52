// Encoding and framing the journal's records, and reading a journal back up to its first bad record.
#include "recovery/JournalFormat.h"

#include "model/ByteCoder.h"

#include <algorithm>

#include <zlib.h>

namespace {
// Turns journal records into bytes and back. A payload from encodeBase, encodeAppend or the caller
// is given its length, checksum and type by frameRecord, and parseJournal walks the same frames
// from the header on. It decodes the base itself but keeps the other payloads as bytes, for
// whoever judges or replays the steps. Fields are written without names or tags, so each encoder
// and its decoder must change together and keep the same order.
constexpr std::string_view kHeader = "TVJOURN1";
constexpr size_t kFrameBytes = 4 + 4 + 1;  // length of the payload, CRC-32 of type and payload, type
// Lies below the encodings decodeBase accepts, so the same field can also say that there is none.
constexpr int32_t kNoEncoding = -1;

// An absent identity still writes three numbers, taken from a default one, so the field has the
// same length either way and getIdentity reads it without branching.
void putIdentity(ByteWriter& out, const std::optional<FileIdentity>& identity) {
    out.putBool(identity.has_value());
    const FileIdentity known = identity.value_or(FileIdentity{});
    out.put<int64_t>(known.size);
    out.put<int64_t>(known.modified);
    out.put<uint64_t>(known.sample);
}

std::optional<FileIdentity> getIdentity(ByteReader& in) {
    const bool present = in.getBool();
    FileIdentity identity;
    identity.size = in.get<int64_t>();
    identity.modified = in.get<int64_t>();
    identity.sample = in.get<uint64_t>();
    return present ? std::optional<FileIdentity>(identity) : std::nullopt;
}

// The CRC starts with the type byte and carries on through the payload, so a damaged type is
// caught too. For an empty payload, as Undo and Redo have, it covers the type alone.
uint32_t checksum(JournalRecord type, std::string_view payload) {
    const auto typeByte = static_cast<Bytef>(type);
    uLong crc = crc32(0, &typeByte, 1);
    // zlib takes lengths as uInt: long payloads go in pieces.
    constexpr size_t kPiece = size_t(1) << 30;
    for (size_t at = 0; at < payload.size(); at += kPiece) {
        const size_t piece = std::min(kPiece, payload.size() - at);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(payload.data() + at), static_cast<uInt>(piece));
    }
    return static_cast<uint32_t>(crc);
}
}  // namespace

std::string_view journalHeader() { return kHeader; }

std::string encodeBase(const JournalBase& base) {
    ByteWriter out;
    out.put<uint8_t>(static_cast<uint8_t>(base.kind));
    out.putText(base.path);
    putIdentity(out, base.identity);
    out.put<int32_t>(base.rows);
    out.put<int32_t>(base.cols);
    out.putBool(base.keepHeader);
    out.put<int64_t>(base.startRow);
    out.put<int64_t>(base.pageSize);
    out.put<int64_t>(base.totalRows);
    out.putBool(base.counted);
    out.put<int32_t>(base.encoding ? static_cast<int32_t>(*base.encoding) : kNoEncoding);
    out.put<int64_t>(base.pageStart);
    out.put<int64_t>(base.pageEnd);
    out.put<uint16_t>(base.separator);
    out.putText(base.snapshotPath);
    return out.take();
}

// Fields are stored as they are read, so after a false return `base` may be partly overwritten and
// must not be used.
bool decodeBase(std::string_view payload, JournalBase& base) {
    ByteReader in(payload);
    const uint8_t kind = in.get<uint8_t>();
    // Tested before the cast, so base.kind cannot take a number past Snapshot, the highest kind.
    if (kind > static_cast<uint8_t>(JournalBase::Kind::Snapshot)) return false;
    base.kind = static_cast<JournalBase::Kind>(kind);
    base.path = in.getText();
    base.identity = getIdentity(in);
    base.rows = in.get<int32_t>();
    base.cols = in.get<int32_t>();
    base.keepHeader = in.getBool();
    base.startRow = in.get<int64_t>();
    base.pageSize = in.get<int64_t>();
    base.totalRows = in.get<int64_t>();
    base.counted = in.getBool();
    const int32_t encoding = in.get<int32_t>();
    // Utf16Be is the upper bound here: an encoding given a higher number would be refused until
    // this test is changed with it.
    if (encoding != kNoEncoding && (encoding < 0 || encoding > static_cast<int32_t>(SourceEncoding::Utf16Be)))
        return false;
    base.encoding = encoding == kNoEncoding ? std::nullopt : std::optional(static_cast<SourceEncoding>(encoding));
    base.pageStart = in.get<int64_t>();
    base.pageEnd = in.get<int64_t>();
    base.separator = in.get<uint16_t>();
    base.snapshotPath = in.getText();
    return in.finished();
}

std::string encodeAppend(const std::vector<AppendedFile>& files) {
    ByteWriter out;
    out.put<uint64_t>(files.size());
    for (const AppendedFile& file : files) {
        out.putText(file.path);
        putIdentity(out, file.identity);
    }
    return out.take();
}

bool decodeAppend(std::string_view payload, std::vector<AppendedFile>& files) {
    ByteReader in(payload);
    const uint64_t count = in.get<uint64_t>();
    // The count comes from the payload itself, so ok() is tested on each round: a damaged, huge
    // count ends with the first failed read.
    for (uint64_t i = 0; i < count && in.ok(); ++i) {
        AppendedFile file;
        file.path = in.getText();
        file.identity = getIdentity(in);
        files.push_back(std::move(file));
    }
    return in.finished();
}

std::string frameRecord(JournalRecord type, std::string_view payload) {
    ByteWriter out;
    out.put<uint32_t>(static_cast<uint32_t>(payload.size()));
    out.put<uint32_t>(checksum(type, payload));
    out.put<uint8_t>(static_cast<uint8_t>(type));
    out.bytes() += payload;
    return out.take();
}

bool parseJournal(std::string_view bytes, ParsedJournal& journal) {
    if (bytes.substr(0, kHeader.size()) != kHeader) return false;
    size_t at = kHeader.size();
    bool haveBase = false;
    // `at` never passes the end, so the subtraction cannot wrap. Fewer than 9 bytes left cannot
    // hold a frame and end the loop.
    while (bytes.size() - at >= kFrameBytes) {
        ByteReader frame(bytes.substr(at, kFrameBytes));
        const uint32_t length = frame.get<uint32_t>();
        const uint32_t crc = frame.get<uint32_t>();
        const auto type = static_cast<JournalRecord>(frame.get<uint8_t>());
        // Compares with what is left instead of adding to `at`, so a damaged length cannot
        // overflow. With 100 bytes and `at` at 80, 11 bytes follow the frame, and a length of 12
        // stops here.
        if (length > bytes.size() - at - kFrameBytes) break;
        const std::string_view payload = bytes.substr(at + kFrameBytes, length);
        if (checksum(type, payload) != crc) break;
        at += kFrameBytes + length;
        if (!haveBase) {
            // Without a readable base the steps have nothing to apply to, so the whole journal is
            // refused, not merely cut short.
            if (type != JournalRecord::Base || !decodeBase(payload, journal.base)) return false;
            haveBase = true;
            continue;
        }
        // A type is not checked here: a second Base, or an unknown number, is kept as a step and
        // makes replaySteps fail when it gets there.
        journal.steps.push_back(JournalStep{type, std::string(payload)});
    }
    // Each break leaves `at` on the first byte of the record that was refused, so any remainder
    // shows up as a difference.
    journal.torn = at != bytes.size();
    return haveBase;
}
