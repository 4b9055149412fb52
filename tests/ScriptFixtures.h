#pragma once
// Helpers for the script tests: script cells, a shell that records what scripts ask of it, and a
// runner over a small table with its output collected.
#include "CommandFixtures.h"
#include "TestFiles.h"
#include "commands/CommandHistory.h"
#include "model/ColumnLetters.h"
#include "model/Table.h"
#include "scripts/ScriptRunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Puts a script of the given kind (its source as UTF-8) into a cell, as the Script menu leaves it.
inline void putScript(Table& model, int32_t row, int32_t col, CellKind kind, const std::string& source) {
    const std::u16string text = u16(source);
    std::string stored(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    stored.append(2, '\0');
    CellRecord record;
    record.setKind(kind);
    record.setBits(text.empty() ? 0 : firstKeyOf(text));
    model.setCellRecord(row, col, record, stored);
}

// Records the shell requests of scripts; what save and save as do can be replaced.
struct RecordingShell : ScriptShell {
    int saves = 0;
    std::vector<std::u16string> savedAs;
    std::vector<int> progress;
    std::function<int()> onSave = [] { return 1; };
    std::function<int(const std::u16string&)> onSaveAs = [](const std::u16string&) { return 1; };

    int saveTable() override {
        ++saves;
        return onSave();
    }
    int saveTableAs(const std::u16string& path) override {
        savedAs.push_back(path);
        return onSaveAs(path);
    }
    void showProgress(int percent) override { progress.push_back(percent); }
};

// A 10 × 6 table (9 data rows, 5 data columns) and a runner over it.
struct ScriptTest : ::testing::Test {
    Table model;
    CommandHistory commands;
    Selection selection;
    RecordingShell shell;
    CollectedOutput output;
    ScriptRunner runner{model, commands, selection, shell, output};

    ScriptTest() { model.resize(10, 6); }

    std::string outputText() const { return u8(output.text()); }
    std::string text(int32_t row, int32_t col) const { return u8(model.getText(row, col)); }
    CellKind kind(int32_t row, int32_t col) const { return model.cellAt(row, col).kind(); }
};

// The first line of the error block of a cell: the opening text, the cell by its letters and number
// with its row and column after them (C2[2,3]), and the language's closing.
inline std::string errorBanner(int32_t row, int32_t col, const std::string& language) {
    return "========================Run cell " + u8(columnLetters(col)) + std::to_string(row) + "[" +
           std::to_string(row) + "," + std::to_string(col) + "] " + language + " script error:========================\n";
}
