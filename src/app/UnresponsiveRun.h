#pragma once
// A script run that a stop does not end: compiled C code can be ended only at its next host call,
// and a loop that makes none runs on. After a while the user chooses between waiting on and saving
// a recovery copy before the program ends.
#include "app/Prompts.h"

#include <cstdint>
#include <optional>
#include <string_view>

// How long a run may go on after a stop (and after each "keep waiting") before the user is asked.
inline constexpr uint64_t kStopGraceMs = 3000;
// The exit code of a program ended because a script would not stop.
inline constexpr int kUnstoppableScriptExitCode = 3;

inline constexpr std::u16string_view kUnresponsiveRunQuestion =
    u"脚本已被要求停止，但仍在运行（C脚本只能在调用表格函数时停止）。\n\n"
    u"是：继续等待\n否：保存恢复副本并结束程序";
inline constexpr std::u16string_view kUnresponsiveRunCaption = u"脚本没有响应";

// When the question is due. Times are milliseconds of one clock (platform::tickCount).
class UnresponsiveRunWatch {
public:
    // The first stop of a run starts the wait; later ones change nothing.
    void stopRequested(uint64_t now) {
        if (!mDue) mDue = now + kStopGraceMs;
    }
    bool questionDue(uint64_t now) const { return mDue && now >= *mDue; }
    // The user waits on: asked again after another grace period.
    void keepWaiting(uint64_t now) { mDue = now + kStopGraceMs; }
    // A new run.
    void reset() { mDue.reset(); }

private:
    std::optional<uint64_t> mDue;
};

enum class UnresponsiveRunChoice { KeepWaiting, SaveAndExit };

// Asks the user; only an explicit No ends the program (a closed question waits on).
UnresponsiveRunChoice askAboutUnresponsiveRun(Prompts& prompts);
