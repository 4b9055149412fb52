#pragma once
// Whether releasing Alt may activate the menu bar: only when Alt went down and came up with no
// other key pressed meanwhile, as Windows decides it in its input queue. Wine's default window
// handling remembers only the keys that reached it, so an Alt combination that a command used up
// (Alt+Enter in the cell editor, Alt+A there) would leave the menu bar active on the release, and
// the next letters typed would open menus. The message loop tells this every key going down and
// drops the Alt releases it refuses.
class AltKeyRelease {
public:
    // A key went down; `repeat`: it was down already (the system's auto-repeat).
    void keyDown(int code, bool repeat);
    // Alt came up: whether the release goes on to the window.
    bool passAltUp();

private:
    bool mAltAlone = false;
};

// Alt, left Alt or right Alt.
bool isAltKey(int code);
