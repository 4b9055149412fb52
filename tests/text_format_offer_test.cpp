// What Save As offers for a delimited file, its defaults, and the save a pick makes.
#include "DocumentApp.h"
#include "app/TextFormatOffer.h"

#include <gtest/gtest.h>

namespace {
using E = TextFileEncoding;

std::vector<std::u16string> encodingLabels(const TextFormatOffer& offer) {
    std::vector<std::u16string> labels;
    for (const auto& e : offer.encodings) labels.push_back(e.label);
    return labels;
}
std::vector<std::u16string> separatorLabels(const TextFormatOffer& offer) {
    std::vector<std::u16string> labels;
    for (const auto& s : offer.separators) labels.push_back(s.label);
    return labels;
}

TEST(TextFormatOffer, TheDefaultsKeepWhatTheFileWas) {
    auto read = [](E encoding, char16_t separator, char16_t kindSeparator) {
        TextFileFormat f;
        f.encoding = encoding;
        f.separator = separator;
        f.kindSeparator = kindSeparator;
        return f;
    };
    struct Case {
        const char* name;
        TextFileFormat format;
        FileKind kind;
        std::u16string_view encoding, separator;  // the defaults' labels
        size_t encodings, separators;             // how many are offered
    };
    const Case cases[] = {
        {"a new table as .csv", TextFileFormat{}, FileKindCsv, u"ANSI (GBK)", u"逗号", 4, 4},
        {"a new table as .txt", TextFileFormat{}, FileKindText, u"ANSI (GBK)", u"制表符", 4, 4},
        {"UTF-8 with its mark", read(E::Utf8Bom, u',', u','), FileKindCsv, u"UTF-8 BOM", u"逗号", 4, 4},
        {"a \";\" file named .csv", read(E::Utf8, u';', u','), FileKindCsv, u"UTF-8", u"分号", 4, 4},
        {"a \";\" .csv saved as .txt", read(E::Utf8, u';', u','), FileKindText, u"UTF-8", u"制表符", 4, 4},
        {"a \":\" file keeps its separator", read(E::Utf16Le, u':', u'\t'), FileKindOther, u"UTF-16 LE", u"冒号", 4, 5},
        {"UTF-16 BE stays offered", read(E::Utf16Be, u'\t', u'\t'), FileKindText, u"UTF-16 BE", u"制表符", 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextFormatOffer offer = offerTextFormat(c.format, c.kind, 936);
        ASSERT_EQ(offer.encodings.size(), c.encodings);
        ASSERT_EQ(offer.separators.size(), c.separators);
        EXPECT_EQ(offer.encodings[offer.defaultEncoding].label, c.encoding);
        EXPECT_EQ(offer.separators[offer.defaultSeparator].label, c.separator);
        // Keeping the defaults asks nothing of the save: it writes as a plain save does.
        EXPECT_EQ(choiceOf(offer, {offer.defaultEncoding, offer.defaultSeparator}), std::nullopt);
    }
    const TextFormatOffer offer = offerTextFormat(TextFileFormat{}, FileKindCsv, 1252);
    EXPECT_EQ(encodingLabels(offer),
              (std::vector<std::u16string>{u"UTF-8", u"UTF-8 BOM", u"ANSI (Windows-1252)", u"UTF-16 LE"}));
    EXPECT_EQ(separatorLabels(offer), (std::vector<std::u16string>{u"逗号", u"制表符", u"分号", u"竖线"}));
    const auto choice = choiceOf(offer, {3, 2});
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->encoding, E::Utf16Le);
    EXPECT_EQ(choice->separator, u';');
    EXPECT_TRUE(asksTextFormat(FileKindCsv));
    EXPECT_FALSE(asksTextFormat(FileKindNative));
    EXPECT_FALSE(asksTextFormat(FileKindWorkbook));
}

// Save As asks for a delimited file only, after its name; its answer writes the file, a cancel
// writes nothing and keeps the document's file, and ANSI that would lose a character is refused.
TEST(TextFormatOffer, SaveAsAsksAfterTheName) {
    App app;
    const auto csv = app.dir.write("in.csv", "\xEF\xBB\xBF名,值\n甲,1\n");
    ASSERT_TRUE(app.document.openPath(csv));

    const auto utf16 = app.dir.file("out.txt");
    app.prompts.files.push_back(utf16);
    app.prompts.formatPicks.push_back(TextFormatPick{3, 1});  // UTF-16 LE, tab
    ASSERT_EQ(app.document.saveAs(), 1);
    ASSERT_EQ(app.prompts.formatOffers.size(), 1u);
    EXPECT_EQ(app.prompts.formatOffers[0].encodings[app.prompts.formatOffers[0].defaultEncoding].label, u"UTF-8 BOM");
    EXPECT_EQ(TempDir::read(utf16).substr(0, 6), std::string("\xFF\xFE\x0D\x54\t\0", 6));
    EXPECT_EQ(app.titles.back(), utf16 + u" [UTF-16 LE, 制表符, LF] - Tabvane");

    const auto cancelled = app.dir.file("cancelled.csv");
    app.prompts.files.push_back(cancelled);
    app.prompts.formatPicks.push_back(std::nullopt);
    EXPECT_EQ(app.document.saveAs(), 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(cancelled)));
    EXPECT_EQ(app.document.currentPath(), utf16);

    app.edit(u"\U0001F600", 2, 2);
    const auto lossy = app.dir.file("lossy.csv");
    app.prompts.files.push_back(lossy);
    app.prompts.formatPicks.push_back(TextFormatPick{2, 0});  // ANSI, comma
    EXPECT_EQ(app.document.saveAs(), 0);
    ASSERT_FALSE(app.prompts.messages.empty());
    EXPECT_EQ(app.prompts.messages.back(),
              u"保存文件失败：" + lossy + u"\n有字符无法用 ANSI 编码（" + ansiName() + u"）保存，请选择 UTF-8 等编码");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(lossy)));
    EXPECT_TRUE(app.commands.isModified());

    const size_t asked = app.prompts.formatOffers.size();
    app.prompts.files.push_back(app.dir.file("out.tvd"));
    ASSERT_EQ(app.document.saveAs(), 1);
    EXPECT_EQ(app.prompts.formatOffers.size(), asked);  // a native file has no encoding to ask for
}
}  // namespace

namespace {
// A UTF-8 file read again as ANSI and back: unsaved edits are asked about first, and unchanged
// bytes are saved as they were, whichever encoding the table was read with.
TEST(TextFormatOffer, ReopenWithAnotherEncoding) {
    App app;
    const std::string bytes = "\xE4\xB8\xAD\xE6\x96\x87,1\n";  // "中文" in UTF-8
    const auto csv = app.dir.write("utf8.csv", bytes);
    ASSERT_TRUE(app.document.openPath(csv));
    EXPECT_EQ(app.model.getText(1, 1), u"中文");

    app.edit(u"x", 1, 2);
    app.prompts.answers = {Prompts::Answer::Cancel};
    app.document.reopenWithEncoding();
    EXPECT_EQ(app.model.getText(1, 2), u"x");  // kept: the user cancelled the question
    EXPECT_TRUE(app.prompts.formatOffers.empty());

    app.prompts.answers = {Prompts::Answer::No};
    app.prompts.reopenPicks = {size_t(1)};
    app.document.reopenWithEncoding();
    ASSERT_EQ(app.prompts.formatOffers.size(), 1u);
    const TextFormatOffer& offer = app.prompts.formatOffers[0];
    ASSERT_EQ(offer.encodings.size(), 2u);
    EXPECT_EQ(offer.encodings[offer.defaultEncoding].label, u"UTF-8");
    EXPECT_EQ(offer.encodings[1].label, u"ANSI (" + ansiName() + u")");
    EXPECT_TRUE(offer.separators.empty());
    EXPECT_EQ(app.model.textFormat().encoding, TextFileEncoding::Ansi);
    EXPECT_NE(app.model.getText(1, 1), u"中文");
    EXPECT_EQ(app.model.getInteger(1, 2), 1);
    EXPECT_FALSE(app.commands.isModified());
    EXPECT_EQ(app.titles.back(), csv + u" [" + ansiName() + u", 逗号, LF] - Tabvane");
    ASSERT_EQ(app.document.save(), 1);
    EXPECT_EQ(TempDir::read(csv), bytes);

    app.prompts.reopenPicks = {size_t(0)};
    app.document.reopenWithEncoding();
    EXPECT_EQ(app.prompts.formatOffers.back().defaultEncoding, 1u);
    EXPECT_EQ(app.model.getText(1, 1), u"中文");
    EXPECT_EQ(app.titles.back(), csv + u" [UTF-8, 逗号, LF] - Tabvane");

    // A file whose mark says its encoding, and a native file, have nothing to choose.
    for (const char* name : {"marked.csv", "table.tvd"}) {
        SCOPED_TRACE(name);
        App other;
        const auto path = other.dir.write("marked.csv", "\xEF\xBB\xBF" "a,b\n");
        ASSERT_TRUE(other.document.openPath(path));
        if (std::string(name) == "table.tvd") {
            other.prompts.files.push_back(other.dir.file(name));
            ASSERT_EQ(other.document.saveAs(), 1);
        }
        other.document.reopenWithEncoding();
        EXPECT_EQ(other.prompts.messages.back(), u"只有不带BOM的UTF-8或ANSI文本文件才能以其他编码重新打开");
        EXPECT_TRUE(other.prompts.formatOffers.empty() || std::string(name) == "table.tvd");
    }
}
}  // namespace
