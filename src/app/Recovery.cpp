// Offering the journals left behind, replaying the chosen one, and reporting those that cannot be.
#include "app/Recovery.h"

#include "app/Document.h"
#include "app/Prompts.h"
#include "commands/CommandHistory.h"
#include "platform/Platform.h"
#include "recovery/JournalRecovery.h"
#include "texts/UiText.h"

namespace {
constexpr std::u16string_view kCaption = u"恢复未保存的编辑";
constexpr std::u16string_view kNewTableName = u"（未保存的新表格）";
constexpr std::u16string_view kAskBefore = u"程序上次意外结束时，以下表格有未保存的编辑：\n";
constexpr std::u16string_view kAskAfter = u"\n\n是：恢复这些编辑\n否：放弃这些编辑\n取消：下次启动时再问";
constexpr std::u16string_view kChangedBefore = u"以下文件在程序上次意外结束后已被修改，未保存的编辑不能恢复到新的内容上：\n";
constexpr std::u16string_view kCannotOpenBefore = u"无法打开要恢复编辑的文件：\n";
constexpr std::u16string_view kPartlyBefore = u"未能恢复全部编辑，表格保留了能够恢复的部分：\n";
constexpr std::u16string_view kKeptAt = u"\n\n恢复记录已保留在：\n";

std::u16string nameOf(const FoundJournal& found) {
    return found.journal.base.path.empty() ? uiText(kNewTableName) : found.journal.base.path;
}

// The journal is set aside before the message is built, because the message ends with the path
// that setJournalAside returns.
void reportKept(Prompts& prompts, std::u16string_view before, const FoundJournal& found) {
    const std::u16string kept = setJournalAside(found);
    prompts.showMessage(uiText(before) + nameOf(found) + uiText(kKeptAt) + kept, uiText(kCaption));
}

// Three outcomes: the base does not load (false, journal set aside), some steps fail (true,
// journal set aside), all steps apply (true, journal removed).
bool restore(const FoundJournal& found, Document& document, Table& model, CommandHistory& history,
             Prompts& prompts) {
    // The recorded steps only make sense on top of the content they were made on, so the base has
    // to be in place before the replay.
    if (!document.restoreJournalBase(found.journal.base)) {
        reportKept(prompts, kCannotOpenBefore, found);
        return false;
    }
    // Steps that appended files go back through the document by way of this callback, while the
    // replay itself works on the table and its history.
    const bool whole = replaySteps(model, history, found.journal.steps, [&](const std::vector<AppendedFile>& files) {
        return document.appendRecovered(files);
    });
    // Done before the partial result is looked at, so a table with only some of its edits back
    // counts as changed too.
    history.markChangedOutside();  // the file on disk holds none of these edits
    document.updateTitle();
    if (!whole) {
        reportKept(prompts, kPartlyBefore, found);
        // Still true: the steps replayed so far are in the table, and the caller must treat it as
        // restored.
        return true;
    }
    // The replay wrote a journal of its own; the old one (not its snapshot, which the new journal
    // took over) can go.
    platform::removeFile(found.path);
    return true;
}
}  // namespace

bool offerRecovery(const std::u16string& folder, Document& document, Table& model, CommandHistory& history,
                   Prompts& prompts) {
    // The loop ends at the first Yes, even when that restore fails, and later journals are then
    // left untouched. With three journals, No to the first and Yes to the second, the first is
    // deleted, the second restored and the third not asked about.
    for (const FoundJournal& found : findJournals(folder)) {
        switch (found.state) {
            // Here continue goes on to the next journal, while the break of a recoverable one only
            // leaves this switch and so reaches the question below.
            case FoundJournal::State::Empty: deleteJournal(found); continue;
            case FoundJournal::State::SourceChanged: reportKept(prompts, kChangedBefore, found); continue;
            case FoundJournal::State::Recoverable: break;
        }
        const std::u16string question = uiText(kAskBefore) + nameOf(found) + uiText(kAskAfter);
        switch (prompts.askYesNoCancel(question, uiText(kCaption))) {
            case Prompts::Answer::Yes: return restore(found, document, model, history, prompts);
            case Prompts::Answer::No: deleteJournal(found); break;
            // Cancel answers for this journal only: its file stays as it is and the loop asks
            // about the next.
            case Prompts::Answer::Cancel: break;
        }
    }
    return false;
}
