#pragma once

#include "platform/wayland/wayland_events.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_shm;
struct wl_subcompositor;
struct wl_surface;
struct wp_fractional_scale_manager_v1;
struct wp_viewporter;
struct xdg_activation_v1;
struct xdg_wm_base;
struct zxdg_decoration_manager_v1;

namespace toolkit::wayland {

class Display;
class Seat;
class Toplevel;

// The compositor cannot serve the program: it cannot be reached, or it lacks what the windows need.
class Unusable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One of the compositor's outputs, in its logical coordinates (the pixels of its mode over its scale).
struct Output {
    Display* display = nullptr;
    wl_output* proxy = nullptr;
    std::uint32_t name = 0;
    int x = 0;
    int y = 0;
    int modeWidth = 0;
    int modeHeight = 0;
    int scale = 1;
    int LogicalWidth() const { return modeWidth / scale; }
    int LogicalHeight() const { return modeHeight / scale; }
};

// The connection to the compositor named by the environment, with the globals the windows need. The
// program's loop waits here for the compositor's events, the next deadline or a wake-up from another
// thread; what the compositor says of the windows is queued as WindowEvent.
class Display {
public:
    // Called when the connection breaks; it should not return (then the call that found the break
    // throws Unusable).
    using LostHandler = std::function<void()>;
    // Throws Unusable.
    explicit Display(LostHandler lost);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    wl_display* Native() const { return display_; }
    wl_compositor* Compositor() const { return compositor_; }
    int CompositorVersion() const { return compositorVersion_; }
    wl_shm* Shm() const { return shm_; }
    wl_subcompositor* Subcompositor() const { return subcompositor_; }
    xdg_wm_base* WmBase() const { return wmBase_; }
    wp_viewporter* Viewporter() const { return viewporter_; }
    wp_fractional_scale_manager_v1* FractionalScale() const { return fractionalScale_; }
    zxdg_decoration_manager_v1* Decorations() const { return decorations_; }
    xdg_activation_v1* Activation() const { return activation_; }
    Seat& Input() { return *seat_; }
    const std::vector<std::unique_ptr<Output>>& Outputs() const { return outputs_; }
    const Output* OutputOf(const wl_output* proxy) const;

    // Returns at once when an event is queued; otherwise reads and dispatches what the compositor
    // sends until an event is queued, the deadline passes or Wake is called.
    void Wait(std::optional<std::chrono::steady_clock::time_point> deadline);
    // Dispatches the compositor's events until `done` holds.
    void DispatchUntil(const std::function<bool()>& done);
    void Roundtrip();
    void Flush();
    // From any thread: ends the current or next Wait.
    void Wake();

    bool TakeEvent(WindowEvent& event);
    void Post(const WindowEvent& event) { events_.push_back(event); }

    std::uint32_t NewWindowId() { return nextWindowId_++; }
    void Register(wl_surface* surface, Toplevel* window) { windows_[surface] = window; }
    void Unregister(wl_surface* surface) { windows_.erase(surface); }
    Toplevel* WindowOf(wl_surface* surface) const;
    // Someone's outputs changed: each window takes its scale again.
    void OutputsChanged();

private:
    [[noreturn]] void Lost();
    void Release();
    void CheckError();
    void Global(std::uint32_t name, const char* interface, std::uint32_t version);
    void GlobalRemoved(std::uint32_t name);

    LostHandler lost_;
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    int compositorVersion_ = 0;
    wl_shm* shm_ = nullptr;
    wl_subcompositor* subcompositor_ = nullptr;
    xdg_wm_base* wmBase_ = nullptr;
    wp_viewporter* viewporter_ = nullptr;
    wp_fractional_scale_manager_v1* fractionalScale_ = nullptr;
    zxdg_decoration_manager_v1* decorations_ = nullptr;
    xdg_activation_v1* activation_ = nullptr;
    std::unique_ptr<Seat> seat_;
    std::vector<std::unique_ptr<Output>> outputs_;
    std::map<wl_surface*, Toplevel*> windows_;
    std::deque<WindowEvent> events_;
    std::uint32_t nextWindowId_ = 1;
    int wakeFd_ = -1;
};

} // namespace toolkit::wayland
