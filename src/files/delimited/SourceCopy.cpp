// Copying what did not change from the file a table was read from: whole records, or single fields.
#include "files/delimited/SourceCopy.h"

#include "files/delimited/DelimitedLine.h"
#include "files/delimited/TextFileEncoder.h"
#include "model/NumberText.h"
#include "model/Table.h"
#include "platform/Platform.h"


namespace {
// Changed rows and the runs of records between them are read through one input, in order.
constexpr size_t kRecordBufferUnits = 1 << 20;

SourceEncoding sourceEncodingOf(TextFileEncoding encoding) {
    switch (encoding) {
        case TextFileEncoding::Utf8:
        case TextFileEncoding::Utf8Bom: return SourceEncoding::Utf8;
        case TextFileEncoding::Utf16Le: return SourceEncoding::Utf16Le;
        case TextFileEncoding::Utf16Be: return SourceEncoding::Utf16Be;
        default: return SourceEncoding::Ansi;
    }
}

}  // namespace

SourceCopy::SourceCopy(const Table& model, FILE* file, int64_t size)
    : mModel(model),
      mFile(file),
      mFileSize(size),
      mColumnsInPlace(model.source().columnsInPlace()),
      mScattered(model.source(), file, model.source().path(), int64_t(kRecordBufferUnits)) {}

SourceCopy::~SourceCopy() { close(); }

void SourceCopy::close() {
    if (mFile) std::fclose(mFile);
    mFile = nullptr;
    mRecords.close();
    mScattered.close();
}

std::unique_ptr<SourceCopy> SourceCopy::open(const Table& model, const TextFileEncoder& encoder, char16_t separator) {
    const SourceMap& map = model.source();
    // The bytes copied must be what the save writes: the file's own encoding and separator.
    if (!map.active() || map.format().separator != separator || encoder.format().encoding != map.format().encoding)
        return nullptr;
    if (identifyFile(map.path()) != map.identity()) return nullptr;
    FILE* file = platform::openFile(map.path(), "rb");
    if (!file) return nullptr;
    std::unique_ptr<SourceCopy> copy(new SourceCopy(model, file, platform::fileSize(file)));
    if (!copy->mRecords.open(map.path(), separator, kRecordBufferUnits, kRecordBufferUnits)) return nullptr;
    copy->mRecords.settleByteEncoding(sourceEncodingOf(map.format().encoding));
    copy->mSeparator = separator;
    return copy;
}

bool SourceCopy::copiesWhole(int32_t r) const {
    const uint64_t place = mModel.source().row(r);
    return mColumnsInPlace && RecordPlace::isRecord(place) && !RecordPlace::isEdited(place);
}

bool SourceCopy::recordOf(int32_t r, int64_t& offset, int64_t& length) {
    const uint64_t place = mModel.source().row(r);
    if (!RecordPlace::isRecord(place)) return false;
    offset = RecordPlace::offset(place);
    length = RecordPlace::length(place);
    if (length == RecordPlace::kLongRecord) {  // too long to keep: measured by reading it again
        mRecords.seek(offset);
        mRecords.nextRawRecord();
        length = mRecords.position() - offset;
    }
    return true;
}

bool SourceCopy::lacksLineEnd(int64_t offset, int64_t length) const {
    return offset + length == mFileSize && !mModel.source().format().finalLineEnd;
}

bool SourceCopy::appendChangedRow(int32_t r, bool lastRow, const LineRules& rules, TextFileEncoder& encoder,
                                  std::u16string& scratch, std::string& out) {
    const uint64_t place = mModel.source().row(r);
    const bool edited = RecordPlace::isEdited(place);
    mRecords.seekNear(RecordPlace::offset(place));
    const int32_t fields = static_cast<int32_t>(mRecords.nextRawRecord());
    const SourceMap& map = mModel.source();
    auto fieldOf = [&](int32_t c) {
        const int32_t field = map.column(c);
        return field >= 0 && field < fields ? field : -1;
    };
    // The row keeps as many fields as its record had, unless a cell beyond them holds something.
    const size_t start = out.size();
    int32_t width = 0;
    for (int32_t c = 1, cols = mModel.colCount(); c < cols; ++c)
        if (fieldOf(c) >= 0 || !writesNothing(mModel.cellAt(r, c))) width = c;
    for (int32_t c = 1; c <= width; ++c) {
        if (c > 1) encoder.appendAscii(rules.separator, out);
        const CellRecord& cell = mModel.cellAt(r, c);
        const int32_t field = fieldOf(c);
        if (field >= 0 && (!edited || holdsFieldValue(cell, field, scratch))) {
            if (mRecords.isWide())
                encoder.appendUnits(mRecords.rawFieldUnits(static_cast<size_t>(field)), out);
            else
                out.append(mRecords.rawFieldBytes(static_cast<size_t>(field)));
            continue;
        }
        // A field the file quoted without needing to keeps its quotes when its value changes.
        bool quote = false;
        if (field >= 0 && mRecords.fieldQuoted(static_cast<size_t>(field))) {
            mRecords.fieldText(static_cast<size_t>(field), scratch);
            quote = !needsQuotes(scratch, mSeparator);
        }
        if (!appendCellField(mModel, r, c, rules, quote, encoder, scratch, out)) return false;
    }
    // The file ends without a line end, as it did; a last line that is empty needs one to be read
    // back as a record.
    if (lastRow && out.size() != start) return true;
    switch (mRecords.lastLineEnd()) {
        case LineEnd::LineFeed: encoder.appendAscii('\n', out); break;
        case LineEnd::CarriageReturnLineFeed: encoder.appendAscii("\r\n", out); break;
        case LineEnd::CarriageReturn: encoder.appendAscii('\r', out); break;
        case LineEnd::None: encoder.appendLineEnd(out); break;
    }
    return true;
}

bool SourceCopy::holdsFieldValue(const CellRecord& cell, int32_t field, std::u16string& scratch) {
    const size_t i = static_cast<size_t>(field);
    int64_t integer = 0;
    double real = 0;
    if (!mRecords.isWide()) {
        const std::string_view bytes = mRecords.fieldBytes(i);
        const NumberClass kind = parseNumber(bytes, integer, real);
        return holdsReadValue(cell, cell.key() == 0, kind, integer, real, bytes.empty(), [&] {
            mRecords.fieldText(i, scratch);
            return mModel.textOf(cell.key()) == scratch;
        });
    }
    mRecords.fieldText(i, scratch);
    const NumberClass kind = parseNumber(std::u16string_view(scratch), integer, real);
    return holdsReadValue(cell, cell.key() == 0, kind, integer, real, scratch.empty(),
                          [&] { return mModel.textOf(cell.key()) == scratch; });
}
