// The containers and encodings under the workbook files: zip, XML, the compound file and BIFF
// records.
#include "files/workbook/WorkbookBytes.h"
#include "files/workbook/WorkbookXmlReader.h"
#include "files/workbook/WorkbookXmlWriter.h"
#include "files/workbook/xls/XlsBiff.h"
#include "files/workbook/xls/XlsCompoundFile.h"
#include "files/workbook/zip/ZipReader.h"
#include "files/workbook/zip/ZipWriter.h"
#include "workbook_test_files.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace workbook;

namespace {

std::string randomBytes(size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(random());
    return out;
}

// ---------------------------------------------------------------- zip

TEST(WorkbookZip, EntriesComeBackWhateverTheirSize) {
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"empty", ""},
        {"small.xml", "<a>hello</a>"},
        {"dir/random.bin", randomBytes(300000, 1)},  // does not compress
        {"dir/repeat.txt", std::string(5000000, 'z')},  // compresses a thousandfold
    };
    const std::string archive = wbtest::zipOf(entries);
    ZipReader zip;
    ASSERT_TRUE(zip.open(archive));
    ASSERT_EQ(zip.entries().size(), entries.size());
    for (const auto& [name, bytes] : entries) {
        const ZipEntry* entry = zip.find(name);
        ASSERT_TRUE(entry) << name;
        std::string out;
        ASSERT_TRUE(readZipEntry(zip, *entry, out, 1u << 30)) << name;
        EXPECT_EQ(out, bytes) << name;
        // Read a few bytes at a time as well.
        ZipEntryStream stream(zip, *entry);
        std::string pieces;
        char buffer[7];
        size_t got;
        while ((got = stream.read(buffer, sizeof buffer)) > 0 && pieces.size() < 100000) pieces.append(buffer, got);
        if (bytes.size() < 100000) {
            EXPECT_TRUE(stream.complete()) << name;
            EXPECT_EQ(pieces, bytes) << name;
        }
    }
    EXPECT_TRUE(zip.find("DIR\\Random.BIN"));  // a loose match by case and slash
    EXPECT_FALSE(zip.find("nothing"));
    std::string out;
    EXPECT_FALSE(readZipEntry(zip, *zip.find("dir/repeat.txt"), out, 1000));  // above the caller's limit
}

// A stored (uncompressed) archive made by hand, as other tools write them.
std::string storedArchive(const std::string& name, const std::string& bytes, uint32_t declaredSize, uint32_t crc) {
    std::string out;
    put32(out, 0x04034b50);
    put16(out, 10), put16(out, 0), put16(out, 0), put16(out, 0), put16(out, 0);
    put32(out, crc), put32(out, static_cast<uint32_t>(bytes.size())), put32(out, declaredSize);
    put16(out, static_cast<unsigned>(name.size())), put16(out, 0);
    out += name + bytes;
    const size_t directory = out.size();
    put32(out, 0x02014b50);
    put16(out, 20), put16(out, 10), put16(out, 0), put16(out, 0), put16(out, 0), put16(out, 0);
    put32(out, crc), put32(out, static_cast<uint32_t>(bytes.size())), put32(out, declaredSize);
    put16(out, static_cast<unsigned>(name.size())), put16(out, 0), put16(out, 0), put16(out, 0), put16(out, 0);
    put32(out, 0), put32(out, 0);
    out += name;
    const size_t directorySize = out.size() - directory;
    put32(out, 0x06054b50);
    put16(out, 0), put16(out, 0), put16(out, 1), put16(out, 1);
    put32(out, static_cast<uint32_t>(directorySize)), put32(out, static_cast<uint32_t>(directory));
    put16(out, 0);
    return out;
}

uint32_t crcOf(const std::string& bytes) {
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

TEST(WorkbookZip, StoredEntriesAndTheirChecks) {
    const std::string text = "stored text";
    ZipReader zip;
    std::string out;
    const std::string good = storedArchive("a.xml", text, static_cast<uint32_t>(text.size()), crcOf(text));
    ASSERT_TRUE(zip.open(good));
    ASSERT_TRUE(readZipEntry(zip, zip.entries()[0], out, 1000));
    EXPECT_EQ(out, text);

    const std::string badCrc = storedArchive("a.xml", text, static_cast<uint32_t>(text.size()), crcOf(text) ^ 1);
    ASSERT_TRUE(zip.open(badCrc));
    EXPECT_FALSE(readZipEntry(zip, zip.entries()[0], out, 1000));

    const std::string badSize = storedArchive("a.xml", text, 3, crcOf(text));
    ASSERT_TRUE(zip.open(badSize));
    EXPECT_FALSE(readZipEntry(zip, zip.entries()[0], out, 1000));
}

// Rewrites the sizes an entry declares, in its local header and in the central directory.
std::string withDeclaredSize(std::string archive, uint32_t size) {
    for (size_t p = 0; p + 4 <= archive.size(); ++p) {
        const uint32_t signature = get32(archive.data() + p);
        if (signature == 0x02014b50) patch32(archive, p + 24, size);
        if (signature == 0x08074b50) patch32(archive, p + 12, size);
    }
    return archive;
}

TEST(WorkbookZip, AnEntryNeverInflatesPastWhatItDeclares) {
    const std::string archive = wbtest::zipOf({{"bomb.xml", std::string(10000000, ' ')}});
    // Declares 1,000 bytes but holds ten million: reading stops with an error right after 1,000.
    const std::string lying = withDeclaredSize(archive, 1000);
    ZipReader zip;
    ASSERT_TRUE(zip.open(lying));
    ZipEntryStream stream(zip, zip.entries()[0]);
    std::vector<char> buffer(1 << 20);
    size_t total = 0, got;
    while ((got = stream.read(buffer.data(), buffer.size())) > 0) total += got;
    EXPECT_TRUE(stream.failed());
    EXPECT_LE(total, 1001u);

    // Declares more than deflate can make of its compressed bytes: refused at once.
    const std::string inflated = withDeclaredSize(archive, 0xF0000000);
    ASSERT_TRUE(zip.open(inflated));
    ZipEntryStream refused(zip, zip.entries()[0]);
    EXPECT_TRUE(refused.failed());
    EXPECT_EQ(refused.read(buffer.data(), buffer.size()), 0u);
}

TEST(WorkbookZip, DamagedArchivesAreRefused) {
    const std::string archive = wbtest::zipOf({{"a.xml", std::string(2000, 'a') + "b"}, {"b.xml", "<b/>"}});
    ZipReader zip;
    EXPECT_FALSE(zip.open(""));
    EXPECT_FALSE(zip.open("PK\3\4 just a start"));
    // Every cut-off archive either fails to open or fails to read an entry.
    for (size_t cut = 0; cut < archive.size(); ++cut) {
        if (!zip.open(std::string_view(archive.data(), cut))) continue;
        bool allRead = true;
        for (const ZipEntry& entry : zip.entries()) {
            std::string out;
            allRead = readZipEntry(zip, entry, out, 1 << 20) && allRead;
        }
        EXPECT_FALSE(allRead) << cut;
    }
    // Every single flipped byte is caught or harmless: nothing reads outside the archive (sanitizers).
    for (size_t at = 0; at < archive.size(); ++at) {
        std::string damaged = archive;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
        if (!zip.open(damaged)) continue;
        for (const ZipEntry& entry : zip.entries()) {
            std::string out;
            readZipEntry(zip, entry, out, 1 << 20);
        }
    }
}

TEST(WorkbookZip, WriterRefusesUseOutOfOrder) {
    StringSink sink;
    ZipWriter zip(sink);
    EXPECT_FALSE(zip.write("no entry open"));
    EXPECT_FALSE(zip.endEntry());
    StringSink other;
    ZipWriter unfinished(other);
    ASSERT_TRUE(unfinished.beginEntry("a"));
    EXPECT_FALSE(unfinished.finish());
}

// ---------------------------------------------------------------- XML

struct XmlEvent {
    XmlReader::Event event;
    std::string value;
    bool operator==(const XmlEvent&) const = default;
};

void PrintTo(const XmlEvent& e, std::ostream* out) { *out << int(e.event) << ":" << e.value; }

// Every event of a document, read from a source that hands out `piece` bytes at a time.
std::vector<XmlEvent> events(const std::string& xml, size_t piece, size_t maxToken = 1 << 20) {
    size_t at = 0;
    XmlReader reader(
        [&](char* buffer, size_t max) {
            const size_t n = std::min({piece, max, xml.size() - at});
            std::memcpy(buffer, xml.data() + at, n);
            at += n;
            return n;
        },
        maxToken);
    std::vector<XmlEvent> out;
    for (;;) {
        const XmlReader::Event e = reader.next();
        std::string value;
        if (e == XmlReader::Event::StartElement) {
            value = std::string(reader.name());
            if (auto a = reader.attribute("a")) value += "@" + std::string(*a);
            if (reader.isEmptyElement()) value += "/";
        } else if (e == XmlReader::Event::EndElement) {
            value = std::string(reader.name());
        } else if (e == XmlReader::Event::Text) {
            value = std::string(reader.text());
        }
        out.push_back({e, value});
        if (e == XmlReader::Event::End || e == XmlReader::Event::Error) return out;
    }
}

using E = XmlReader::Event;

TEST(WorkbookXml, EventsAreTheSameHoweverTheInputIsCut) {
    const std::string xml =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!DOCTYPE x [<!ENTITY e \"boom\">]><!-- note -->"
        "<x:root xmlns:x=\"urn:x\"><x:c a=\"1 &lt;2&gt; &amp; &quot;&apos; &#65;&#x42;&#x1F600;\" b='>'/>"
        "<t>a &amp; b &e; &#0; c\r\nd\re</t><![CDATA[<raw> & ]]><empty></empty></x:root>";
    const std::vector<XmlEvent> expected = {
        {E::Text, "\n"},  // text outside the root; line ends become line feeds
        {E::StartElement, "root"},
        {E::StartElement, "c@1 <2> & \"' AB\xF0\x9F\x98\x80/"},
        {E::EndElement, "c"},
        {E::StartElement, "t"},
        {E::Text, "a & b &e; \xEF\xBF\xBD c\nd\ne"},  // unknown entities stay, line ends become line feeds
        {E::EndElement, "t"},
        {E::Text, "<raw> & "},
        {E::StartElement, "empty"},
        {E::EndElement, "empty"},
        {E::EndElement, "root"},
        {E::End, ""},
    };
    for (size_t piece : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(64), xml.size()})
        EXPECT_EQ(events(xml, piece), expected) << "pieces of " << piece;
}

TEST(WorkbookXml, MalformedDocumentsEndInAnError) {
    const char* const documents[] = {
        "<a><b></a></b></a></a>",  // more ends than starts
        "<a>text",                 // cut off inside an element
        "<a b=\"1></a>",           // unterminated attribute
        "<a b></a>",               // attribute without a value
        "<a><!-- unterminated",
        "<a><![CDATA[ unterminated",
        "< a/>",
        "\xFF\xFE<\0a\0/\0>\0",    // UTF-16 is not read
    };
    for (const char* doc : documents) {
        const std::string xml(doc, std::strlen(doc) + (doc[0] == '\xFF' ? 7 : 0));
        EXPECT_EQ(events(xml, 5).back().event, E::Error) << doc;
    }
    // A single token longer than the limit.
    const std::string huge = "<a>" + std::string(5000, 'x') + "</a>";
    EXPECT_EQ(events(huge, 100, 1000).back().event, E::Error);
    EXPECT_EQ(events(huge, 100, 10000).back().event, E::End);
    const std::string hugeTag = "<a b=\"" + std::string(5000, 'x') + "\"/>";
    EXPECT_EQ(events(hugeTag, 100, 1000).back().event, E::Error);
}

TEST(WorkbookXml, SkipElementJumpsOverAWholeSubtree) {
    const std::string xml = "<r><skip><a><b/></a>text</skip><keep/></r>";
    size_t at = 0;
    XmlReader reader([&](char* buffer, size_t max) {
        const size_t n = std::min(max, xml.size() - at);
        std::memcpy(buffer, xml.data() + at, n);
        at += n;
        return n;
    });
    ASSERT_EQ(reader.next(), E::StartElement);
    ASSERT_EQ(reader.next(), E::StartElement);
    ASSERT_EQ(reader.name(), "skip");
    ASSERT_TRUE(reader.skipElement());
    ASSERT_EQ(reader.next(), E::StartElement);
    EXPECT_EQ(reader.name(), "keep");
}

TEST(WorkbookXml, TextsAreEscapedForTheirPlace) {
    std::string out;
    appendXmlText(u"a<b>&\"c\"\r\n\t\x01\xFFFF_x0041_ é😀", out);
    EXPECT_EQ(out, "a&lt;b&gt;&amp;\"c\"&#13;\n\t_x0001__xFFFF__x005F_x0041_ \xC3\xA9\xF0\x9F\x98\x80");
    out.clear();
    appendXmlAttribute(u"\"q\"\t\n", out);
    EXPECT_EQ(out, "&quot;q&quot;&#9;&#10;");
    out.clear();
    appendXmlText(std::u16string(1, char16_t(0xD800)) + u"x", out);  // a lone surrogate
    EXPECT_EQ(out, "\xEF\xBF\xBDx");

    std::u16string text = u"_x0041__x005F_x0042__xZZZZ_ _x00";
    decodeEscapedCharacters(text);
    EXPECT_EQ(text, u"A_x0042__xZZZZ_ _x00");
    EXPECT_TRUE(needsSpacePreserved(u" a"));
    EXPECT_TRUE(needsSpacePreserved(u"a\n"));
    EXPECT_FALSE(needsSpacePreserved(u"a b"));
    EXPECT_FALSE(needsSpacePreserved(u""));
}

// ---------------------------------------------------------------- compound file

TEST(WorkbookCompoundFile, StreamsComeBackAtEverySize) {
    // Small ones are padded out of the small-stream area; large ones need more than the 109 FAT
    // sectors the header lists (a DIFAT sector).
    for (size_t size : {size_t(0), size_t(10), size_t(4095), size_t(4096), size_t(70000), size_t(9000000)}) {
        const std::string stream = randomBytes(size, static_cast<uint32_t>(size));
        const std::string file = wbtest::compoundFile(stream);
        EXPECT_EQ(file.size() % 512, 0u);
        std::string back;
        ASSERT_TRUE(readCompoundStream(file, u"WORKBOOK", back)) << size;
        ASSERT_GE(back.size(), size);
        EXPECT_EQ(back.substr(0, size), stream) << size;
        EXPECT_EQ(back.find_first_not_of('\0', size), std::string::npos);
        EXPECT_FALSE(readCompoundStream(file, u"Book", back));
    }
}

// A compound file by hand: 512-byte sectors, one FAT sector (sector 0), the directory in sector 1
// and a small stream in the mini stream held by sector 2, with its mini FAT in sector 3.
std::string handMadeCompoundFile(const std::string& small) {
    std::string header;
    const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    header.append(reinterpret_cast<const char*>(signature), 8);
    header.append(16, '\0');
    put16(header, 0x3E), put16(header, 3), put16(header, 0xFFFE), put16(header, 9), put16(header, 6);
    header.append(6, '\0');
    put32(header, 0), put32(header, 1), put32(header, 1), put32(header, 0), put32(header, 4096);
    put32(header, 3), put32(header, 1), put32(header, 0xFFFFFFFE), put32(header, 0);
    put32(header, 0);
    for (int i = 1; i < 109; ++i) put32(header, 0xFFFFFFFF);
    std::string fat;
    put32(fat, 0xFFFFFFFD), put32(fat, 0xFFFFFFFE), put32(fat, 0xFFFFFFFE), put32(fat, 0xFFFFFFFE);
    fat.resize(512, '\xFF');
    auto entry = [](std::u16string_view name, uint8_t type, uint32_t child, uint32_t start, uint32_t size) {
        std::string e;
        for (char16_t c : name) put16(e, c);
        e.resize(64, '\0');
        put16(e, static_cast<unsigned>((name.size() + 1) * 2));
        put8(e, type), put8(e, 1);
        put32(e, 0xFFFFFFFF), put32(e, 0xFFFFFFFF), put32(e, child);
        e.resize(116, '\0');
        put32(e, start), put64(e, size);
        return e;
    };
    std::string directory = entry(u"Root Entry", 5, 1, 2, 512) + entry(u"Workbook", 2, 0xFFFFFFFF, 0,
                                                                       static_cast<uint32_t>(small.size()));
    directory.resize(512, '\0');
    std::string mini = small;
    mini.resize(512, '\0');
    std::string miniFat;
    const uint32_t sectors = static_cast<uint32_t>((small.size() + 63) / 64);
    for (uint32_t i = 0; i < sectors; ++i) put32(miniFat, i + 1 < sectors ? i + 1 : 0xFFFFFFFE);
    miniFat.resize(512, '\xFF');
    return header + fat + directory + mini + miniFat;
}

TEST(WorkbookCompoundFile, SmallStreamsAreReadFromTheMiniStream) {
    const std::string small = "a small stream of a few bytes that lives in sixty-four-byte sectors";
    std::string back;
    ASSERT_TRUE(readCompoundStream(handMadeCompoundFile(small), u"Workbook", back));
    EXPECT_EQ(back, small);
}

TEST(WorkbookCompoundFile, LoopsAndOutsideSectorsAreRefused) {
    const std::string stream = randomBytes(20000, 3);
    const std::string good = wbtest::compoundFile(stream);
    std::string back;
    ASSERT_TRUE(readCompoundStream(good, u"Workbook", back));
    const size_t fatStart = 512 * (1 + 40 + 1);  // after the header, 40 stream sectors, the directory
    ASSERT_EQ(get32(good.data() + 76), 41u);      // the first FAT sector is the one after them

    std::string loop = good;
    patch32(loop, fatStart + 4 * 20, 5);  // sector 20 leads back to sector 5
    EXPECT_FALSE(readCompoundStream(loop, u"Workbook", back));

    std::string selfLoop = good;
    patch32(selfLoop, fatStart + 4 * 40, 40);  // the directory chain points at itself
    EXPECT_FALSE(readCompoundStream(selfLoop, u"Workbook", back));

    std::string outside = good;
    patch32(outside, fatStart + 4 * 10, 100000);  // a sector past the end of the file
    EXPECT_FALSE(readCompoundStream(outside, u"Workbook", back));

    std::string manyFats = good;
    patch32(manyFats, 44, 0x7FFFFFFF);  // more FAT sectors than the file has sectors
    EXPECT_FALSE(readCompoundStream(manyFats, u"Workbook", back));

    std::string longer = good;
    patch32(longer, 512 + 512 * 40 + 128 + 120, 30000);  // the stream claims more than its chain holds
    EXPECT_FALSE(readCompoundStream(longer, u"Workbook", back));

    // A DIFAT chain that comes back to itself, in a file large enough to need one.
    std::string big = wbtest::compoundFile(randomBytes(150000, 4));
    ASSERT_TRUE(readCompoundStream(big, u"Workbook", back));
    patch32(big, 44, 250);  // 250 FAT sectors: 141 of them from the DIFAT chain
    patch32(big, 68, 10);   // which starts at sector 10 …
    patch32(big, 72, 5);
    patch32(big, 512 * 11 + 508, 10);  // … and goes on at sector 10
    EXPECT_FALSE(readCompoundStream(big, u"Workbook", back));

    for (size_t cut : {size_t(0), size_t(100), size_t(511), size_t(512 * 20), good.size() - 512, good.size() - 1}) {
        if (cut == good.size() - 1) continue;  // a partial last sector is still read
        EXPECT_FALSE(readCompoundStream(std::string_view(good.data(), cut), u"Workbook", back)) << cut;
    }
}

// ---------------------------------------------------------------- BIFF records

TEST(WorkbookBiff, LongRecordsContinueAndJoinAgain) {
    const std::string data = randomBytes(20000, 9);
    std::string stream;
    putRecord(stream, 0x1234, data);
    putRecord(stream, biff::kEof, "");
    EXPECT_EQ(stream.size(), 20000u + 4 * 3 + 4);  // three pieces and the EOF
    BiffReader reader(stream, 0);
    BiffRecord record;
    ASSERT_TRUE(reader.next(record));
    EXPECT_EQ(record.type, 0x1234);
    EXPECT_EQ(record.data, data);
    EXPECT_EQ(record.continuations, (std::vector<size_t>{8224, 16448}));
    ASSERT_TRUE(reader.next(record));
    EXPECT_EQ(record.type, biff::kEof);
    EXPECT_FALSE(reader.next(record));
    EXPECT_FALSE(reader.failed());

    BiffReader cut(std::string_view(stream.data(), 9000), 0);
    EXPECT_FALSE(cut.next(record));
    EXPECT_TRUE(cut.failed());
}

TEST(WorkbookBiff, StringsContinueWithAFreshFlagsByte) {
    // "ab" in one byte per character, then the CONTINUE switches to two bytes: "汉字".
    std::string stream = wbtest::record(0x00FC, wbtest::le16({4}) + std::string("\0ab", 3));
    stream += wbtest::record(biff::kContinue, std::string("\1", 1) + wbtest::le16({0x6C49, 0x5B57}));
    // A rich string with two formatting runs and phonetic data that run on into the next record.
    std::string rich = wbtest::le16({3}) + std::string("\x0C", 1) + wbtest::le16({2}) + wbtest::le32(5) + "xyz" +
                       std::string(8 + 5, '\x77');
    stream += wbtest::record(0x00FC, rich.substr(0, 14));
    stream += wbtest::record(biff::kContinue, rich.substr(14));
    BiffReader reader(stream, 0);
    BiffRecord record;
    std::u16string text;
    ASSERT_TRUE(reader.next(record));
    BiffCursor cursor(record);
    ASSERT_TRUE(cursor.string(text));
    EXPECT_EQ(text, u"ab汉字");
    EXPECT_EQ(cursor.remaining(), 0u);
    ASSERT_TRUE(reader.next(record));
    BiffCursor richCursor(record);
    ASSERT_TRUE(richCursor.string(text, false, true));
    EXPECT_EQ(text, u"xyz");
    EXPECT_EQ(richCursor.remaining(), 0u);

    // Characters that run past the data fail instead of reading on.
    BiffRecord shortRecord;
    const std::string truncated = wbtest::le16({50}) + std::string("\0abc", 4);
    shortRecord.data = truncated;
    BiffCursor shortCursor(shortRecord);
    EXPECT_FALSE(shortCursor.string(text));
}

TEST(WorkbookBiff, RkNumbersCarryWhatFitsAndNothingElse) {
    struct Case {
        double value;
        bool fits;
    };
    const Case cases[] = {
        {0, true},           {1, true},       {-1, true},         {536870911, true},   {-536870912, true},
        {536870912, true},   // as a double with a short mantissa
        {1.25, true},        {0.01, true},    {-123.45, true},    {1e100, false},      {0.1, true},  // 10 / 100
        {0.123456789, false},
        {1.0 / 3, false},    {-0.0, true},    {123456789.123, false},
    };
    for (const Case& c : cases) {
        uint32_t rk = 0;
        EXPECT_EQ(encodeRk(c.value, rk), c.fits) << c.value;
        if (c.fits) {
            const double back = decodeRk(rk);
            EXPECT_EQ(std::memcmp(&back, &c.value, 8), 0) << c.value;
        }
    }
    uint32_t rk;
    EXPECT_FALSE(encodeRk(std::nan(""), rk));
    EXPECT_EQ(decodeRk(0x3FF00000), 1.0);         // a double's top bits
    EXPECT_EQ(decodeRk((100 << 2) | 3), 1.0);     // an integer divided by 100
    EXPECT_EQ(decodeRk(0xFFFFFFFE), -1.0);        // a negative integer
}

}  // namespace
