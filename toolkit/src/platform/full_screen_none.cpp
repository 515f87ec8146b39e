/*
 * Counts only SDL's drivers without a screen as covering a monitor unaided; the two requests for
 * the full-screen state do nothing.
 */
#include "full_screen.h"

#include <SDL.h>
#include <string_view>

namespace toolkit {

bool CoversMonitorByItself() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    return name == "dummy" || name == "offscreen";
}

void AnnounceFullScreenBeforeShow(SDL_Window*) {}

void AskFullScreenAgain(SDL_Window*) {}

} // namespace toolkit
