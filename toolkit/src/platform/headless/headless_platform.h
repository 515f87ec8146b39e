#pragma once

#include "platform/sdl/sdl_platform.h"

namespace toolkit {

// SDL's dummy or offscreen driver: windows with a picture in memory and no screen, which the unit tests
// run on. A window lies wherever it is put.
class HeadlessPlatform final : public SdlPlatform {
protected:
    bool PlacesWindowsItself() const override { return true; }
};

} // namespace toolkit
