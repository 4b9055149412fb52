// Converting script texts in either encoding, and the host operations over the table and the shell.
#include "scripts/ScriptHost.h"

#include "commands/SetTableSize.h"
#include "commands/CommandHistory.h"
#include "scripts/ScriptCellWrites.h"
#include "model/Table.h"
#include "platform/Platform.h"
#include "platform/Utf.h"

#include <exception>
#include <new>
#include <stdexcept>

std::string toScriptText(std::u16string_view text, ScriptEncoding encoding) {
    return encoding == ScriptEncoding::Utf8 ? utf16ToUtf8(text) : platform::utf16ToAnsi(text);
}

std::u16string fromScriptText(std::string_view text, ScriptEncoding encoding) {
    return encoding == ScriptEncoding::Utf8 ? utf8ToUtf16(text) : platform::ansiToUtf16(text);
}

// The operations hold references to the table, history, selection and shell and the bare writes
// pointer, so all of these must outlive the returned host and every copy of it.
ScriptHost makeScriptHost(Table& model, CommandHistory& commands, const Selection& selection, ScriptShell& shell,
                          ScriptEncoding encoding, ScriptCellWrites* writes) {
    // Runs on the window thread, where the command history lives.
    auto flushWrites = [&model, &commands, &selection, writes] {
        // Taking the command also clears the marks of written cells, so a later write to the same
        // cell records its state anew. A resize depends on this, because a mark is row * width +
        // column: cell (2, 3) is 23 at width 10 but 27 at width 12.
        if (writes) commands.execute(writes->takeCommand(model, selection));
    };
    ScriptHost host;
    host.GetCellNumber = [&model](int32_t row, int32_t col) {
        return model.contains(row, col) ? model.getNumber(row, col) : 0.0;
    };
    host.SetCellNumber = [&model, writes](int32_t row, int32_t col, double value) {
        if (writes)
            writes->write(model, row, col, [&] { model.setNumber(row, col, value); });
        else
            model.setNumber(row, col, value);
    };
    host.GetCellText = [&model, encoding](int32_t row, int32_t col) {
        return toScriptText(model.getText(row, col), encoding);
    };
    host.SetCellText = [&model, encoding, writes](int32_t row, int32_t col, std::string_view text) {
        // Converted before the table lock is taken, so the lock covers only the write, and a
        // conversion that throws leaves no record behind.
        const std::u16string converted = fromScriptText(text, encoding);
        if (writes)
            writes->write(model, row, col, [&] { model.setText(row, col, converted); });
        else
            model.setText(row, col, converted);
    };
    host.SaveTable = [&shell, flushWrites] {
        int saved = 0;
        // The work can capture the local result by reference because the call returns only once
        // the work is done; what it throws comes out here, on the script's thread.
        shell.runOnWindowThread([&] {
            flushWrites();
            saved = shell.saveTable();
        });
        return saved;
    };
    host.ShowProgress = [&shell](int percent) { shell.showProgress(percent); };
    // The path comes in the context's own encoding, so that a Python script can name any file.
    host.SaveTableAs = [&shell, encoding, flushWrites](std::string_view path) {
        const std::u16string target = fromScriptText(path, encoding);
        int saved = 0;
        shell.runOnWindowThread([&] {
            flushWrites();
            saved = shell.saveTableAs(target);
        });
        return saved;
    };
    host.GetRowCount = [&model] { return model.rowCount(); };
    host.GetColCount = [&model] { return model.colCount(); };
    host.ResizeTable = [&model, &commands, &selection, &shell, flushWrites](int32_t rows, int32_t cols) {
        shell.runOnWindowThread([&] {
            flushWrites();
            // A null command means there is nothing to execute; the writes flushed before it stay
            // in the history as their own step.
            if (auto command = setTableSize(model, selection, rows, cols)) commands.execute(std::move(command));
        });
    };
    return host;
}

// Rethrows the exception being handled to sort it by type; with none active, the bare throw would
// end the process. The two allocation failures derive from std::exception, so their handlers must
// come before the general one.
std::string describeCurrentException() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::length_error&) {  // a text or an array longer than can ever be allocated
        return "out of memory";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}
