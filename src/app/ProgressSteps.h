#pragma once
// What one progress report does to the progress bar: the bar appears with the first report below
// 100, moves to the reported position (kept within 0…100), and goes away at 100 or more.
struct ProgressStep {
    bool create = false;  // no bar yet: make one (and block the main window's input)
    bool move = false;    // set the bar to `position`
    bool close = false;   // take the bar away (and accept input again)
    int position = 0;
};

ProgressStep progressStep(int percent, bool barShown);

// The bar: 500 × 20 pixels in the middle of the main window's client area.
struct ProgressPlace {
    int x = 0, y = 0, width = 500, height = 20;
};
ProgressPlace progressPlace(int clientWidth, int clientHeight);
