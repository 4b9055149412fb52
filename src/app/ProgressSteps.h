#pragma once
// What one progress report does to the progress bar: the bar appears with the first report below
// 100, moves to the reported position (kept within 0…100), and goes away at 100 or more. While a
// script run holds the bar, it stays up with a Stop button under it until the run ends.
#include "view/DpiScale.h"

#include <string_view>

struct ProgressStep {
    bool create = false;  // no bar yet: make one (and block the main window's input)
    bool move = false;    // set the bar to `position`
    bool close = false;   // take the bar away (and accept input again)
    int position = 0;
};

// held: a script run holds the bar, so a report never closes it (100 or more fills it).
ProgressStep progressStep(int percent, bool barShown, bool held = false);

// While the bar is up, each report lets the window repaint and take the Stop button for a moment
// (a short message pump, a couple of milliseconds at the least). A long operation reports every
// percent it moves: pumping at each one would cost more than the work on a quick operation, so a
// move pumps only once this long has passed since the last pump. The bar's first show and first
// position, its close and a held bar (a script run) are not held back.
inline constexpr unsigned kProgressPumpIntervalMs = 40;
// Whether a move of the bar at `now` pumps messages, the last pump having been at `lastPump` (both
// tick counts in milliseconds, which wrap around).
bool progressPumpDue(unsigned now, unsigned lastPump);

// The bar: 500 × 20 pixels (96-DPI ones, scaled to the window's) in the middle of the main
// window's client area.
struct ProgressPlace {
    int x = 0, y = 0, width = 500, height = 20;
};
ProgressPlace progressPlace(int clientWidth, int clientHeight, const DpiScale& scale = {});

// The Stop button of a script run: centred under the bar.
struct StopButtonPlace {
    int x = 0, y = 0, width = 80, height = 24;
};
StopButtonPlace stopButtonPlace(int clientWidth, int clientHeight, const DpiScale& scale = {});
inline constexpr int kStopButtonGap = 8;  // between the bar and the button
inline constexpr std::u16string_view kStopButtonText = u"停止";
