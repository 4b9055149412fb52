#pragma once
// A document with everything it works on (model, commands, grid layout, scripted prompts), as the
// main window holds them, a command that edits one cell, and the request for a page of a file.
#include "GridFakes.h"
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "app/Document.h"
#include "files/delimited/TextFormatNames.h"
#include "platform/Platform.h"
#include "commands/CommandHistory.h"
#include "files/delimited/RecordSource.h"
#include "model/Table.h"

#include <memory>
#include <string>
#include <vector>

// The title's name of the ANSI code page the tests run with ("GBK" for 936).
inline std::u16string ansiName() { return codePageName(platform::ansiCodePage()); }

// A command that writes one cell, enough to make the document modified.
class SetCell : public Command {
public:
    SetCell(Table& m, std::u16string text, int32_t row = 1, int32_t col = 1)
        : Command(CommandKind::Cell, m), mText(std::move(text)), mRow(row), mCol(col) {}
    bool isEmpty() const override { return false; }
    void execute() override {
        mOld = model->getText(mRow, mCol);
        model->setText(mRow, mCol, mText);
    }
    void undo() override { model->setText(mRow, mCol, mOld); }

private:
    std::u16string mText, mOld;
    int32_t mRow, mCol;
};

// What the paged-open dialog asks for: `size` records from record `start` of the file.
inline PagedOpenState pageOf(const std::u16string& path, int64_t start, int64_t size) {
    PagedOpenState request;
    request.pagePath = path;
    request.startRow = start;
    request.pageSize = size;
    return request;
}

struct App {
    Table model;
    Selection selection;
    GridSettings settings;
    FixedWidthSurface surface;
    RecordingScrollBars bars;
    GridLayout view{model, selection, settings, surface, bars};
    CommandHistory commands;
    ScriptedPrompts prompts;
    std::vector<std::u16string> titles;
    int repaints = 0;
    Document document{model, commands, view, prompts,
                      [this](const std::u16string& t) { titles.push_back(t); }, [this] { ++repaints; }};
    TempDir dir;

    App() { view.onSize({0, 0, 800, 600}); }
    void edit(const char16_t* text, int32_t row = 1, int32_t col = 1) {
        commands.execute(std::make_unique<SetCell>(model, text, row, col));
    }
};
