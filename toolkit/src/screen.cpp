/*
 * Reads the primary display's size from SDL on each call, but looks the resolution up once and
 * keeps it.
 */
#include "toolkit/screen.h"

#include "platform/logical_resolution.h"

#include <SDL.h>

namespace toolkit {

namespace {

SDL_Rect PrimaryBounds() {
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(0, &bounds) != 0)
        return {0, 0, 0, 0};
    return bounds;
}

} // namespace

int TScreen::Width() const {
    return PrimaryBounds().w;
}

int TScreen::Height() const {
    return PrimaryBounds().h;
}

int TScreen::PixelsPerInch() const {
    // A stored value of zero or less triggers the lookup; a report of 0 is stored as 96.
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
