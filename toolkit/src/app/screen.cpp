/*
 * Gives the primary monitor's size, asked afresh on each call, and the resolution, which is kept
 * once it is known.
 */
#include "toolkit/screen.h"

#include "app/application_state.h"
#include "app/screen_geometry.h"

namespace toolkit {

int TScreen::Width() const {
    return PrimaryMonitorRect().Width();
}

int TScreen::Height() const {
    return PrimaryMonitorRect().Height();
}

int TScreen::PixelsPerInch() const {
    if (pixelsPerInch_ <= 0) {
        const auto& platform = ApplicationState::Current().platform;
        const int reported = platform ? platform->LogicalResolution() : 0;
        // 96 is the customary desktop resolution, used when there is no platform or it reports
        // zero or less.
        pixelsPerInch_ = reported > 0 ? reported : 96;
    }
    return pixelsPerInch_;
}

TScreen& Screen() {
    static TScreen screen;
    return screen;
}

} // namespace toolkit
