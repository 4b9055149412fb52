// The question about a script run that does not stop.
#include "app/UnresponsiveRun.h"
#include "texts/UiText.h"

UnresponsiveRunChoice askAboutUnresponsiveRun(Prompts& prompts) {
    return prompts.askYesNo(uiText(kUnresponsiveRunQuestion), uiText(kUnresponsiveRunCaption)) == Prompts::Answer::No
               ? UnresponsiveRunChoice::SaveAndExit
               : UnresponsiveRunChoice::KeepWaiting;
}
