#include "toolkit/application.h"
#include "toolkit/screen.h"

#include <cstdlib>
#include <gtest/gtest.h>

// One application for the whole run, on SDL's dummy video driver: the real toolkit, no screen.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LC_ALL", "C.UTF-8", 1);
    toolkit::Application().Initialize();
    toolkit::Application().SetTitle("Pluffel");
    toolkit::Screen().SetPixelsPerInch(96);
    const int result = RUN_ALL_TESTS();
    toolkit::Application().Shutdown();
    return result;
}
