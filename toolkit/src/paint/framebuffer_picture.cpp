#include "paint/window_picture.h"

#include <SDL.h>

namespace toolkit {

namespace {

class FramebufferPicture final : public WindowPicture {
public:
    explicit FramebufferPicture(SDL_Window* window) : window_(window) {}
    SDL_Surface* Surface() override { return SDL_GetWindowSurface(window_); }
    void Show(const SDL_Rect* rects, int count) override {
        SDL_UpdateWindowSurfaceRects(window_, rects, count);
    }
    bool ShowsEachRectangle() const override { return true; }

private:
    SDL_Window* window_;
};

} // namespace

std::unique_ptr<WindowPicture> MakeFramebufferPicture(SDL_Window* window) {
    return std::make_unique<FramebufferPicture>(window);
}

} // namespace toolkit
