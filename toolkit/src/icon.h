#pragma once

#include <cstddef>
#include <span>

struct SDL_Surface;

namespace toolkit {

// The program icon, from the ICO resource "MAINICON": its 32 x 32 image (or the largest one), or
// nullptr when the program has no icon. Throws EInvalidGraphic when the resource is damaged.
SDL_Surface* LoadProgramIcon();
SDL_Surface* ReadIcon(std::span<const std::byte> ico);

} // namespace toolkit
