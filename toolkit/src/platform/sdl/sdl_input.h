#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <optional>

union SDL_Event;

namespace toolkit {

// An SDL event in the toolkit's terms, with SDL's id of its window (0 for events of no window).
struct SdlTranslation {
    std::uint32_t windowId = 0;
    PlatformEvent::What what;
};

// The event types SDL registered for the platform's own posts.
struct SdlPostedTypes {
    std::uint32_t notice = 0;
    std::uint32_t wake = 0;
};

// The only reader of SDL's events: nothing when the toolkit has no use for it.
std::optional<SdlTranslation> TranslateSdlEvent(const SDL_Event& event, const SdlPostedTypes& posted);

} // namespace toolkit
