// The run-scripts verb: its arguments, the script run with errors on stderr, and saving the result.
#include "RunScripts.h"

#include "CliSupport.h"
#include "commands/Selection.h"
#include "commands/CommandHistory.h"
#include "files/FileKind.h"
#include "model/Table.h"
#include "platform/Utf.h"
#include "scripts/ScriptRunner.h"

#include <cstdio>
#include <optional>

namespace {

void printError(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stderr); }

int usage() {
    printError("usage: tabvane-cli run-scripts FILE [--out OUT] [--selection R1,C1,R2,C2]\n");
    return 1;
}

// What the scripts' save and save_as do here: what the program's file commands do (save writes the
// file the table came from), with the failure message on standard error.
class CliShell : public ScriptShell {
public:
    CliShell(Table& model, CommandHistory& commands, std::u16string path)
        : mModel(model), mCommands(commands), mPath(std::move(path)) {}

    int saveTable() override { return write(mPath); }
    int saveTableAs(const std::u16string& path) override { return write(path); }
    void showProgress(int) override {}

private:
    int write(const std::u16string& path) {
        FileFailure failure;
        if (saveOutput(mModel, path, failure)) {
            mCommands.markSaved();
            return 1;
        }
        // As the program says it, with the reason on a line of its own when the writer gave one.
        const std::string because = failure.chinese.empty() ? "" : "\n" + utf16ToUtf8(failure.chinese);
        printError("保存文件失败：" + utf16ToUtf8(path) + because + "\n");
        return 0;
    }

    Table& mModel;
    CommandHistory& mCommands;
    std::u16string mPath;
};

}  // namespace

int runScripts(const std::vector<std::u16string>& args) {
    if (args.size() < 2) return usage();
    const std::u16string& in = args[1];
    std::optional<std::u16string> out;
    std::optional<Selection> selection;
    for (size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return usage();
        if (args[i] == u"--out" && !out) {
            out = args[i + 1];
        } else if (args[i] == u"--selection" && !selection) {
            selection = parseSelection(args[i + 1]);
            if (!selection) return usage();
        } else {
            return usage();
        }
    }

    Table model;
    std::string reason;
    if (!openInput(model, in, reason)) return fail(in, reason);

    CommandHistory commands;
    Selection current = selection.value_or(Selection{});
    CliShell shell(model, commands, in);
    CollectedOutput output;
    ScriptRunner runner(model, commands, current, shell, output);
    if (selection)
        runner.RunSelectedScripts();
    else
        runner.RunAllScripts();
    printError(utf16ToUtf8(output.text()));

    FileFailure failure;
    if (out && !saveOutput(model, *out, failure)) return fail(*out, failure.english);
    return 0;
}
