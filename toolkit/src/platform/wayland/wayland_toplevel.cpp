/*
 * Turns a window description into a Wayland toplevel surface and keeps a shared memory picture
 * that fits it. Showing commits the bare surface and dispatches events until the first configure,
 * which works out the size and makes the picture. Later configures, size requests and output or
 * scale changes run through the same resize step, which replaces the picture only when something
 * differs. To draw, a caller asks for the pixels of the areas it will paint, paints them and
 * presents the changed rectangles; a wait in between dispatches events and may itself replace the
 * picture.
 */
#include "platform/wayland/wayland_toplevel.h"

#include "platform/wayland/wayland_display.h"
#include "platform/wayland/wayland_seat.h"

#include <algorithm>
#include <cmath>
#include <fractional-scale-v1-client-protocol.h>
#include <utility>
#include <viewporter-client-protocol.h>
#include <wayland-client.h>
#include <xdg-activation-v1-client-protocol.h>
#include <xdg-decoration-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>

namespace toolkit::wayland {

namespace {

// Holds because each listener here is added with the Toplevel itself as its data.
Toplevel& WindowOf(void* data) {
    return *static_cast<Toplevel*>(data);
}

const wl_surface_listener kSurfaceListener{
    .enter = [](void* data, wl_surface*, wl_output* output) { WindowOf(data).Entered(output); },
    .leave = [](void* data, wl_surface*, wl_output* output) { WindowOf(data).Left(output); },
};

const xdg_surface_listener kXdgSurfaceListener{
    .configure = [](void* data, xdg_surface*, std::uint32_t serial) { WindowOf(data).Configure(serial); },
};

const xdg_toplevel_listener kToplevelListener{
    .configure = [](void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                    wl_array*) { WindowOf(data).ToplevelConfigure(width, height); },
    .close = [](void* data, xdg_toplevel*) { WindowOf(data).CloseRequested(); },
    // Of versions not bound.
    .configure_bounds = nullptr,
    .wm_capabilities = nullptr,
};

const wp_fractional_scale_v1_listener kFractionalScaleListener{
    .preferred_scale = [](void* data, wp_fractional_scale_v1*,
                          std::uint32_t scale) { WindowOf(data).PreferredScale(scale); },
};

const xdg_activation_token_v1_listener kActivationTokenListener{
    .done = [](void* data, xdg_activation_token_v1* token,
               const char* name) { WindowOf(data).ActivationTokenDone(token, name); },
};

// Rounds up, but the small subtraction keeps a quotient that floating point left a hair above a
// whole number from gaining a unit. 801 / 1.25 = 640.8 gives 641, 1000 / 1.25 gives 800.
int CeilDiv(int value, double by) {
    return static_cast<int>(std::ceil(value / by - 1e-9));
}

} // namespace

// The id is drawn once here, so events carry the same one however often the window is hidden and
// shown.
Toplevel::Toplevel(Display& display, ToplevelDescription description)
    : display_(display), description_(std::move(description)), id_(display.NewWindowId()) {}

Toplevel::~Toplevel() {
    Hide();
}

void Toplevel::Show() {
    if (surface_)
        return;
    surface_ = wl_compositor_create_surface(display_.Compositor());
    wl_surface_add_listener(surface_, &kSurfaceListener, this);
    display_.Register(surface_, this);
    // Both are needed: buffer scale takes whole numbers only, so a fractional scale has to be
    // expressed through a viewport's destination size.
    if (display_.FractionalScale() && display_.Viewporter()) {
        fractionalScale_ =
            wp_fractional_scale_manager_v1_get_fractional_scale(display_.FractionalScale(), surface_);
        wp_fractional_scale_v1_add_listener(fractionalScale_, &kFractionalScaleListener, this);
        viewport_ = wp_viewporter_get_viewport(display_.Viewporter(), surface_);
    }
    xdgSurface_ = xdg_wm_base_get_xdg_surface(display_.WmBase(), surface_);
    xdg_surface_add_listener(xdgSurface_, &kXdgSurfaceListener, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
    // A parent without a role is passed over, so it has to be shown before its child.
    if (description_.parent && description_.parent->Role())
        xdg_toplevel_set_parent(toplevel_, description_.parent->Role());
    xdg_toplevel_set_title(toplevel_, description_.title.c_str());
    xdg_toplevel_set_app_id(toplevel_, description_.appId.c_str());
    if (display_.Decorations()) {
        decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(display_.Decorations(), toplevel_);
        zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
    }
    if (description_.fullScreen) {
        AskForFullScreen();
    } else {
        // Of one size: nothing to maximise.
        const double scale = Scale();
        const int width = CeilDiv(description_.width, scale);
        const int height = CeilDiv(description_.height, scale);
        xdg_toplevel_set_min_size(toplevel_, width, height);
        xdg_toplevel_set_max_size(toplevel_, width, height);
    }
    // xdg-shell wants a first commit without a buffer and forbids attaching one before the first
    // configure is acknowledged. The wait runs the listeners, so Configure makes the first picture
    // in here.
    wl_surface_commit(surface_);
    display_.DispatchUntil([&] { return configured_; });
}

void Toplevel::Hide() {
    if (!surface_)
        return;
    // Input and the display drop the surface first, while the pointer still names a live object.
    display_.Input().Forget(surface_);
    display_.Unregister(surface_);
    if (activationToken_)
        xdg_activation_token_v1_destroy(activationToken_);
    activationToken_ = nullptr;
    pendingActivation_.clear();
    picture_.reset();
    if (decoration_)
        zxdg_toplevel_decoration_v1_destroy(decoration_);
    // The protocols fix this order: decoration before toplevel, toplevel before xdg_surface, and
    // that before the wl_surface. The picture went earlier because its strips lie on this surface.
    xdg_toplevel_destroy(toplevel_);
    xdg_surface_destroy(xdgSurface_);
    if (viewport_)
        wp_viewport_destroy(viewport_);
    if (fractionalScale_)
        wp_fractional_scale_v1_destroy(fractionalScale_);
    wl_surface_destroy(surface_);
    decoration_ = nullptr;
    toplevel_ = nullptr;
    xdgSurface_ = nullptr;
    viewport_ = nullptr;
    fractionalScale_ = nullptr;
    surface_ = nullptr;
    entered_.clear();
    // Cleared so that the next Show waits for a configure of its own and Resize takes it as a
    // change.
    configured_ = false;
    appliedScale_ = 0;
    width_ = height_ = 0;
    wl_display_flush(display_.Native());
}

void Toplevel::AskForFullScreen() {
    if (!toplevel_)
        return;
    // An output the display no longer knows is not passed on; null leaves the choice to the
    // compositor.
    xdg_toplevel_set_fullscreen(toplevel_,
                                display_.OutputOf(description_.output) ? description_.output : nullptr);
    display_.Flush();
}

void Toplevel::SetSize(int width, int height) {
    if (width == description_.width && height == description_.height)
        return;
    description_.width = width;
    description_.height = height;
    if (!toplevel_ || description_.fullScreen)
        return;
    // Matches neither a whole scale (1, 2) nor a negated fractional one (-180), so Resize can't
    // return early. It must not be 0 either, as that would skip sending the new size limits.
    appliedScale_ = -1;
    Resize();
}

void Toplevel::Activate() {
    xdg_activation_v1* activation = display_.Activation();
    const std::uint32_t serial = display_.Input().LastInputSerial();
    // A token request needs the serial of some earlier input, and only one runs at a time:
    // activationToken_ stays set until the answer arrives.
    if (!surface_ || !activation || serial == 0 || activationToken_)
        return;
    activationToken_ = xdg_activation_v1_get_activation_token(activation);
    xdg_activation_token_v1_add_listener(activationToken_, &kActivationTokenListener, this);
    xdg_activation_token_v1_set_serial(activationToken_, serial, display_.Input().Native());
    if (wl_surface* focused = display_.Input().KeyboardFocus())
        xdg_activation_token_v1_set_surface(activationToken_, focused);
    xdg_activation_token_v1_set_app_id(activationToken_, description_.appId.c_str());
    xdg_activation_token_v1_commit(activationToken_);
    display_.Flush();
}

// A picture not yet presented, including one just remade by a resize, leaves the surface waiting
// for content. The token's name is then kept and Present uses it.
void Toplevel::ActivationTokenDone(xdg_activation_token_v1* token, const char* name) {
    if (surface_ && picture_ && picture_->Mapped())
        xdg_activation_v1_activate(display_.Activation(), name, surface_);
    else if (surface_)
        pendingActivation_ = name;
    xdg_activation_token_v1_destroy(token);
    activationToken_ = nullptr;
    display_.Flush();
}

// The largest scale among the outputs the window touches: on outputs of scale 1 and 2 it is
// painted at 2. Zero marks that none was found.
int Toplevel::IntegerScale() const {
    int scale = 0;
    for (wl_output* output : entered_)
        if (const Output* known = display_.OutputOf(output))
            scale = std::max(scale, known->scale);
    if (scale > 0)
        return scale;
    // Not on any output yet: the one it will be full screen on, else the first.
    if (const Output* output = display_.OutputOf(description_.output))
        return output->scale;
    return display_.Outputs().empty() ? 1 : display_.Outputs().front()->scale;
}

double Toplevel::Scale() const {
    return Fractional() ? scale120_ / 120.0 : IntegerScale();
}

// Only noted here; the xdg_surface configure that closes the sequence applies it. A zero size
// leaves the choice to the client.
void Toplevel::ToplevelConfigure(int width, int height) {
    configuredWidth_ = width;
    configuredHeight_ = height;
}

// The acknowledgement has to precede the commit that answers it. If Resize has just made a new
// picture, Refresh does nothing, since that one was not presented yet.
void Toplevel::Configure(std::uint32_t serial) {
    xdg_surface_ack_configure(xdgSurface_, serial);
    configured_ = true;
    Resize();
    if (picture_) {
        picture_->Refresh();
        display_.Flush();
    }
}

void Toplevel::CloseRequested() {
    WindowEvent event;
    event.kind = WindowEvent::Kind::CloseRequested;
    event.window = id_;
    display_.Post(event);
}

void Toplevel::Entered(wl_output* output) {
    if (std::find(entered_.begin(), entered_.end(), output) == entered_.end())
        entered_.push_back(output);
    FollowScale();
}

void Toplevel::Left(wl_output* output) {
    std::erase(entered_, output);
    FollowScale();
}

// The description must forget the output too, as its pointer is about to go stale. A full screen
// window then falls back to the first output.
void Toplevel::OutputRemoved(wl_output* output) {
    std::erase(entered_, output);
    if (description_.output == output)
        description_.output = nullptr;
    FollowScale();
}

void Toplevel::PreferredScale(std::uint32_t scale120) {
    scale120_ = scale120;
    FollowScale();
}

void Toplevel::FollowScale() {
    Resize();
}

// Sizes go from pixels to logical units and back, so the picture can be slightly larger than asked
// for: 1000 pixels at scale120 180 make 667 units, which make 1001 pixels.
void Toplevel::Resize() {
    if (!configured_)
        return;
    const double scale = Scale();
    const int integerScale = IntegerScale();
    int logicalWidth = configuredWidth_;
    int logicalHeight = configuredHeight_;
    if (description_.fullScreen && (logicalWidth <= 0 || logicalHeight <= 0)) {
        // Left to the client: its output's size.
        const Output* output = display_.OutputOf(description_.output);
        if (!output && !display_.Outputs().empty())
            output = display_.Outputs().front().get();
        logicalWidth = output ? output->LogicalWidth() : 0;
        logicalHeight = output ? output->LogicalHeight() : 0;
    } else if (!description_.fullScreen) {
        logicalWidth = CeilDiv(description_.width, scale);
        logicalHeight = CeilDiv(description_.height, scale);
    }
    const int width =
        Fractional() ? static_cast<int>(std::lround(logicalWidth * scale)) : logicalWidth * integerScale;
    const int height =
        Fractional() ? static_cast<int>(std::lround(logicalHeight * scale)) : logicalHeight * integerScale;
    // The sign keeps the two kinds apart: a whole scale of 2 is 2, the same scale through a
    // viewport is -240.
    const int applied = Fractional() ? -static_cast<int>(scale120_) : integerScale;
    // Configures also come for mere state changes; returning here keeps the painted picture and
    // posts no event.
    if (width == width_ && height == height_ && applied == appliedScale_ && logicalWidth == logicalWidth_ &&
        logicalHeight == logicalHeight_)
        return;
    // Zero means no picture was made since Show, which has sent the limits itself.
    if (!description_.fullScreen && appliedScale_ != 0) {
        xdg_toplevel_set_min_size(toplevel_, logicalWidth, logicalHeight);
        xdg_toplevel_set_max_size(toplevel_, logicalWidth, logicalHeight);
    }
    appliedScale_ = applied;
    logicalWidth_ = logicalWidth;
    logicalHeight_ = logicalHeight;
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    const PictureGeometry geometry{.width = width_,
                                   .height = height_,
                                   .logicalWidth = std::max(logicalWidth, 1),
                                   .logicalHeight = std::max(logicalHeight, 1),
                                   .scale120 = Fractional() ? scale120_
                                                            : 120 * static_cast<std::uint32_t>(integerScale),
                                   .fractional = Fractional()};
    const bool layered = StripPicture::Layered(display_, geometry);
    // Show makes a viewport only for fractional scales, but the one-pixel backdrop of a layered
    // picture needs stretching at whole scales too.
    if (layered && !viewport_)
        viewport_ = wp_viewporter_get_viewport(display_.Viewporter(), surface_);
    if (layered || Fractional())
        wp_viewport_set_destination(viewport_, geometry.logicalWidth, geometry.logicalHeight);
    else if (viewport_)
        wp_viewport_set_destination(viewport_, -1, -1);
    // Where the viewport sets the size, a buffer scale on top would count the scale twice. Both
    // settings wait for the next commit of the surface.
    if (display_.CompositorVersion() >= 3)
        wl_surface_set_buffer_scale(surface_, layered || Fractional() ? 1 : integerScale);
    // The first picture is painted whole as the window is shown: only a new one is news.
    const bool resized = picture_ != nullptr;
    // Dropped before the new one is built, so that two sets of strips and buffers never exist
    // together.
    picture_.reset();
    picture_ = std::make_unique<StripPicture>(display_, surface_, geometry);
    // Tells a wait in Pixels that the picture was replaced; its release count alone could not, as
    // each picture starts again at zero.
    ++generation_;
    if (!resized)
        return;
    WindowEvent event;
    event.kind = WindowEvent::Kind::Resized;
    event.window = id_;
    event.width = width_;
    event.height = height_;
    display_.Post(event);
}

// Null when the window is hidden or has no picture. The pointer is good only until the next resize
// or Hide, and a new picture starts without the old one's content.
std::uint8_t* Toplevel::Pixels(std::span<const TRect> areas) {
    while (surface_ && picture_ && !picture_->Prepare(areas)) {
        // The compositor still reads both buffers of a strip: wait for it to let one go, or for a new
        // picture.
        const std::uint64_t generation = generation_;
        // The release may belong to another strip, so the loop calls Prepare again after each one.
        // Dispatching can also hide the window, hence the checks on every round.
        const std::uint64_t releases = picture_->Releases();
        display_.DispatchUntil(
            [&] { return !picture_ || generation_ != generation || picture_->Releases() != releases; });
    }
    return surface_ && picture_ ? picture_->Pixels() : nullptr;
}

// Without rectangles nothing is committed, and strips already made ready stay so for the next
// call.
void Toplevel::Present(std::span<const TRect> rects) {
    if (!surface_ || !picture_ || rects.empty())
        return;
    picture_->Present(rects);
    // The surface has content now, so a held token can be used; the exchange empties it so that it
    // is sent once.
    if (!pendingActivation_.empty())
        xdg_activation_v1_activate(display_.Activation(), std::exchange(pendingActivation_, {}).c_str(),
                                   surface_);
    display_.Flush();
}

} // namespace toolkit::wayland
