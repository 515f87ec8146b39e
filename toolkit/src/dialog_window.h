#pragma once

#include "app_internals.h"
#include "rendered_text.h"
#include "toolkit/dialogs.h"
#include "toolkit/geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Window;

namespace toolkit {

// A modal box in a window of its own, centred on the monitor the main form is on: an optional error symbol,
// the text, and one OK button that Enter, Space and Escape press too. While it is up, the other windows keep
// painting and timers and notices keep arriving, but their input is dropped.
class DialogWindow : public WindowEventTarget {
public:
    explicit DialogWindow(const DialogRequest& request);
    ~DialogWindow() override;
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    // Returns when the box has been closed.
    void RunModal();

    void HandleEvent(const SDL_Event& event) override;
    void PaintIfDirty() override;
    // Where the window lies on the desktop, in the window system's coordinates.
    TRect NativeBounds() const;

private:
    void Layout();
    void SetButtonState(bool hot, bool held);

    DialogRequest request_;
    std::vector<std::string> texts_;
    std::vector<std::unique_ptr<RenderedText>> lines_;
    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const;
    };
    // Owned, so that it goes even when building the box fails half-way.
    std::unique_ptr<SDL_Surface, SurfaceDeleter> symbol_;
    SDL_Window* window_ = nullptr;
    std::uint32_t id_ = 0;
    TRect textArea_;
    TRect button_;
    int width_ = 0;
    int height_ = 0;
    bool hot_ = false;
    bool held_ = false;
    bool dirty_ = true;
    bool closed_ = false;
};

} // namespace toolkit
