// The question about a script run that does not stop.
#include "app/UnresponsiveRun.h"

UnresponsiveRunChoice askAboutUnresponsiveRun(Prompts& prompts) {
    return prompts.askYesNo(kUnresponsiveRunQuestion, kUnresponsiveRunCaption) == Prompts::Answer::No
               ? UnresponsiveRunChoice::SaveAndExit
               : UnresponsiveRunChoice::KeepWaiting;
}
