#pragma once

#include "platform/wayland/wayland_strip_picture.h"
#include "toolkit/geometry.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct wl_output;
struct wl_surface;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct xdg_activation_token_v1;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;

namespace toolkit::wayland {

class Display;
struct Output;

struct ToplevelDescription {
    std::string title;
    std::string appId;
    // In pixels; a full-screen window takes its output's size.
    int width = 0;
    int height = 0;
    bool fullScreen = false;
    // Where to be full screen; null: where the compositor likes.
    wl_output* output = nullptr;
    // A dialog names the window it belongs to before it is first shown, so that the compositor places
    // and focuses it as a child of that window from the start.
    const class Toplevel* parent = nullptr;
};

// A window of its own on the compositor: a surface in the toplevel role, with no title bar of the
// compositor's where it lets the client choose, its picture in shared memory drawn at the density of
// the outputs it is on.
class Toplevel {
public:
    Toplevel(Display& display, ToplevelDescription description);
    ~Toplevel();
    Toplevel(const Toplevel&) = delete;
    Toplevel& operator=(const Toplevel&) = delete;

    std::uint32_t Id() const { return id_; }
    // Returns once the compositor has configured the window: its picture can then be painted, and the
    // first Present maps it.
    void Show();
    void Hide();
    // Full screen again, for a compositor that dropped it.
    void AskForFullScreen();
    // A window not covering its output takes this size in pixels.
    void SetSize(int width, int height);
    // Asks the compositor to raise the window and give it the keyboard, in the name of the user's
    // latest press or key; a compositor may only mark it as wanting attention.
    void Activate();
    void ActivationTokenDone(xdg_activation_token_v1* token, const char* name);
    bool Shown() const { return surface_ != nullptr; }
    xdg_toplevel* Role() const { return toplevel_; }
    wl_surface* Surface() const { return surface_; }

    // Pixels of the picture per unit of the compositor's logical coordinates.
    double Scale() const;
    // Where the program paints the next picture: XRGB8888, Pitch() bytes a row, what is shown now,
    // with the areas (in the picture's pixels) ready to be painted over; null until shown. Waits for
    // the compositor to let go of a buffer when it still reads both of a part of the picture.
    std::uint8_t* Pixels(std::span<const TRect> areas);
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Pitch() const { return picture_ ? picture_->Pitch() : width_ * 4; }
    // Puts the painted rectangles (in the picture's pixels) on the screen.
    void Present(std::span<const TRect> rects);

    void Configure(std::uint32_t serial);
    void ToplevelConfigure(int width, int height);
    void CloseRequested();
    void Entered(wl_output* output);
    void Left(wl_output* output);
    void PreferredScale(std::uint32_t scale120);
    void OutputRemoved(wl_output* output);
    // The scale of an output changed: the picture follows.
    void FollowScale();

private:
    int IntegerScale() const;
    bool Fractional() const { return scale120_ != 0; }
    void Resize();

    Display& display_;
    ToplevelDescription description_;
    std::uint32_t id_;
    wl_surface* surface_ = nullptr;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    zxdg_toplevel_decoration_v1* decoration_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    wp_fractional_scale_v1* fractionalScale_ = nullptr;
    xdg_activation_token_v1* activationToken_ = nullptr;
    // A token that came before the window was mapped waits for its first picture.
    std::string pendingActivation_;
    std::vector<wl_output*> entered_;
    std::uint32_t scale120_ = 0;
    int appliedScale_ = 0;
    bool configured_ = false;
    int configuredWidth_ = 0;
    int configuredHeight_ = 0;
    int logicalWidth_ = 0;
    int logicalHeight_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<StripPicture> picture_;
    // Grows with each new picture: a paint that waited for a free buffer starts again when the
    // picture changed meanwhile.
    std::uint64_t generation_ = 0;
};

} // namespace toolkit::wayland
