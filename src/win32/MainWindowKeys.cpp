// The message loop's look at the keys before they are dispatched: the main window's command keys
// pressed in its text fields, the accelerator table, the modeless dialogs' keys and Alt releases.
// Which key does what is decided in FieldKeys, CommandTable and AltKeyRelease.
#include "win32/MainWindow.h"

#include "win32/FindDialogWindows.h"

namespace {
// The previous key-state bit of a key message: the key was down already (auto-repeat).
constexpr LPARAM kWasDown = LPARAM{1} << 30;
// WM_COMMAND's notification code for an accelerator.
constexpr WORD kFromAccelerator = 1;

bool held(int key) { return GetKeyState(key) < 0; }

std::optional<Keystroke> keystrokeOf(const MSG& msg) {
    const bool character = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
    if (!character && msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return std::nullopt;
    return Keystroke{static_cast<uint16_t>(msg.wParam), character, held(VK_CONTROL), held(VK_MENU), held(VK_SHIFT)};
}
}  // namespace

std::optional<TextField> MainWindow::textFieldOf(HWND window) const {
    if (!window) return std::nullopt;
    if (window == mCellEditor.window()) return TextField::CellEditor;
    for (const bool replace : {false, true}) {
        HWND dialog = findDialog(replace);
        if (dialog && (window == dialog || IsChild(dialog, window))) return TextField::FindDialog;
    }
    return std::nullopt;
}

bool MainWindow::translateKeys(MSG* msg) {
    switch (msg->message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            mAltRelease.keyDown(static_cast<int>(msg->wParam), (msg->lParam & kWasDown) != 0);
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            if (isAltKey(static_cast<int>(msg->wParam)) && !mAltRelease.passAltUp()) return true;
            break;
        default: break;
    }
    if (const auto field = textFieldOf(msg->hwnd)) {
        if (const auto stroke = keystrokeOf(*msg)) {
            // Sent as the accelerator table would: the window's input gate and the cell editor's
            // commit before the command are those of every command.
            if (const int id = fieldKeyCommand(*field, *stroke)) {
                // The default handling saw Alt go down in the field but never this key: it would
                // take Alt's release for a menu key in whatever window then has the focus, a
                // question the command asks among them, where no message loop of ours drops it.
                if (stroke->alt) DefWindowProcW(msg->hwnd, WM_CANCELMODE, 0, 0);
                SendMessageW(mWindow, WM_COMMAND, MAKEWPARAM(id, kFromAccelerator), 0);
                return true;
            }
        }
    }
    // The cell editor's Alt+Enter comes to it through the table, translated for its own window.
    if (mAccelerators && TranslateAcceleratorW(msg->hwnd, mAccelerators, msg)) return true;
    return isModelessDialogMessage(msg);
}
