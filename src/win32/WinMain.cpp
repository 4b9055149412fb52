// The program's entry point.
#include "win32/MainWindow.h"
#include "win32/Canvas.h"
#include "win32/InterfaceLanguage.h"
#include "platform/SharedLibrary.h"

namespace {
// GDI+ runs for the whole life of the process: started before the application object exists,
// stopped after it is gone.
struct GdiplusForTheProcess {
    GdiplusForTheProcess() { Canvas::startGdiplus(); }
    ~GdiplusForTheProcess() { Canvas::stopGdiplus(); }
} gGdiplus;

MainWindow gApplication;
}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    chooseInterfaceLanguage();
    return gApplication.run(instance, showCommand, platform::commandLineArguments());
}
