// The progress bar's next step for a report, and where the bar sits in the client area.
#include "app/ProgressSteps.h"

#include <algorithm>

ProgressStep progressStep(int percent, bool barShown, bool held) {
    ProgressStep step;
    // A finished report with no bar on screen returns the default step, so quick work never
    // flashes a bar.
    if (percent >= 100 && !barShown && !held) return step;  // nothing to close, nothing to show
    step.create = !barShown;
    step.move = true;
    step.position = std::clamp(percent, 0, 100);
    // Tests the raw percent; a held bar stays open at 100 and waits for a later report with held
    // off.
    step.close = percent >= 100 && !held;
    return step;
}

// Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32.
bool progressPumpDue(unsigned now, unsigned lastPump) { return now - lastPump >= kProgressPumpIntervalMs; }

ProgressPlace progressPlace(int clientWidth, int clientHeight, const DpiScale& scale) {
    ProgressPlace place;
    // The place starts with its unscaled default size, which must be scaled before centring uses
    // it.
    place.width = scale.toDevice(place.width);
    place.height = scale.toDevice(place.height);
    place.x = clientWidth / 2 - place.width / 2;
    place.y = clientHeight / 2 - place.height / 2;
    return place;
}

StopButtonPlace stopButtonPlace(int clientWidth, int clientHeight, const DpiScale& scale) {
    const ProgressPlace bar = progressPlace(clientWidth, clientHeight, scale);
    StopButtonPlace place;
    place.width = scale.toDevice(place.width);
    place.height = scale.toDevice(place.height);
    place.x = clientWidth / 2 - place.width / 2;
    place.y = bar.y + bar.height + scale.toDevice(kStopButtonGap);
    return place;
}
