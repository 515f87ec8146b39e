#include "toolkit/screen.h"

#include "app/screen_geometry.h"
#include "platform/logical_resolution.h"

namespace toolkit {

int TScreen::Width() const {
    return PrimaryMonitorRect().Width();
}

int TScreen::Height() const {
    return PrimaryMonitorRect().Height();
}

int TScreen::PixelsPerInch() const {
    if (pixelsPerInch_ <= 0) {
        const int reported = LogicalResolution();
        pixelsPerInch_ = reported > 0 ? reported : 96;
    }
    return pixelsPerInch_;
}

TScreen& Screen() {
    static TScreen screen;
    return screen;
}

} // namespace toolkit
