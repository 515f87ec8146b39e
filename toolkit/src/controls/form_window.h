#pragma once

#include "app/app_internals.h"
#include "controls/mouse_router.h"
#include "paint/window_picture.h"
#include "toolkit/color.h"
#include "toolkit/form.h"
#include "toolkit/geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct SDL_Window;

namespace toolkit {

class TControl;
class TForm;

// The native window behind a form: it paints what was invalidated, once per pass of the loop, and
// turns the window system's events into the form's mouse and size changes.
class FormWindow : public WindowEventTarget {
public:
    explicit FormWindow(TForm& form);
    // The form keeps its window from the program; the toolkit's parts reach it here.
    static FormWindow& Of(const TForm& form) { return *form.window_; }
    ~FormWindow() override;
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    // Creates the native window at the form's bounds in its window state and shows it.
    void Create();
    void Destroy();
    bool Exists() const { return window_ != nullptr; }
    SDL_Window* Native() const { return window_; }
    void ApplyBounds(const TRect& screenBounds);
    // Where the window lies on the desktop, in the window system's coordinates; empty without a window.
    TRect NativeBounds() const;
    // Raises the window and asks for the keyboard focus, brought back where it was minimised.
    void Activate() override;
    void MonitorsChanged() override;

    void Invalidate(const TRect& clientRect);
    bool Dirty() const { return !dirty_.empty(); }
    void PaintIfDirty() override;
    void HandleEvent(const SDL_Event& event) override;

    MouseRouter& Mouse() { return mouse_; }

    // What the window shows at a point of the client area, once painted.
    std::optional<TColor> PixelAt(TPoint point) const;
    // How many passes have painted something: a window that nothing changed in is not painted.
    int PaintCount() const { return paintCount_; }

private:
    void HandleWindowEvent(const SDL_Event& event);
    void KeepCoveringMonitor();
    void FollowNativeBounds(int left, int top, int width, int height);
    void FollowNativeBounds(const TRect& desktopBounds);
    TRect ClientBounds() const;

    TForm& form_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<WindowPicture> picture_;
    std::uint32_t id_ = 0;
    std::vector<TRect> dirty_;
    MouseRouter mouse_;
    bool followingNativeSize_ = false;
    // The monitor a window that covers one lies over, in desktop coordinates; empty for other windows.
    TRect coveredMonitor_;
    bool coversPrimary_ = false;
    int paintCount_ = 0;
};

} // namespace toolkit
