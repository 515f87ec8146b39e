// What SDL makes of a desktop, for the harness's tests of the desktops it starts: the displays SDL
// finds and their bounds, one line each ("display <index> <x> <y> <width> <height>"), the primary
// first as SDL orders them. Exit code 2 when SDL cannot start its video.
#include <SDL.h>
#include <cstdio>

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 2;
    }
    std::printf("driver %s\n", SDL_GetCurrentVideoDriver());
    const int count = SDL_GetNumVideoDisplays();
    std::printf("displays %d\n", count);
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(i, &bounds) != 0) {
            std::fprintf(stderr, "SDL_GetDisplayBounds(%d): %s\n", i, SDL_GetError());
            SDL_Quit();
            return 3;
        }
        std::printf("display %d %d %d %d %d\n", i, bounds.x, bounds.y, bounds.w, bounds.h);
    }
    SDL_Quit();
    return 0;
}
