// The program's entry point.
#include "win32/MainWindow.h"
#include "win32/Canvas.h"

#include <shellapi.h>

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
    int count = 0;
    std::vector<std::u16string> args;
    if (wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
        LocalFree(argv);
    }
    return gApplication.run(instance, showCommand, args);
}
