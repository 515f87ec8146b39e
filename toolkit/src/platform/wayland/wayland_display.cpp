/*
 * Holds the connection to the compositor and lets the program's loop sleep on it. The constructor
 * connects, and the registry listener passes each announced global to Global, which binds those
 * the windows use; outputs may also come and go later. Wait sleeps on the connection's socket and
 * on an eventfd that Wake writes to, then runs the listeners, and WindowEvents queued through Post
 * are taken in order with TakeEvent. Changes of the outputs are passed on to the registered
 * windows. A broken connection ends in Lost, which calls the handler and throws if that returns.
 */
#include "platform/wayland/wayland_display.h"

#include "platform/wayland/wayland_seat.h"
#include "platform/wayland/wayland_toplevel.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fractional-scale-v1-client-protocol.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <viewporter-client-protocol.h>
#include <wayland-client.h>
#include <xdg-activation-v1-client-protocol.h>
#include <xdg-decoration-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>

namespace toolkit::wayland {

namespace {

// Binds the lower of the two versions: 6 offered and 4 wanted gives 4, 3 offered gives 3. Asking
// for more than is offered is a protocol error, and binding more than wanted could bring events
// the listeners have no handler for.
template <typename Proxy>
Proxy* Bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t offered,
            std::uint32_t wanted) {
    return static_cast<Proxy*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

// The handlers write straight into the Output given as their data, and the windows hear of it only
// with done, once the whole group of values has arrived. An output of version 1 sends neither done
// nor scale, so its scale stays 1. The scale is kept at 1 or more because the logical size divides
// by it: a mode 3840 wide at scale 2 is 1920.
const wl_output_listener kOutputListener{
    .geometry =
        [](void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t, std::int32_t,
           const char*, const char*, std::int32_t) {
            auto* output = static_cast<Output*>(data);
            output->x = x;
            output->y = y;
        },
    .mode =
        [](void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
           std::int32_t) {
            // An output may list modes it is not using; without this test the last one listed
            // would count as its size.
            if (!(flags & WL_OUTPUT_MODE_CURRENT))
                return;
            auto* output = static_cast<Output*>(data);
            output->modeWidth = width;
            output->modeHeight = height;
        },
    .done = [](void* data, wl_output*) { static_cast<Output*>(data)->display->OutputsChanged(); },
    .scale = [](void* data, wl_output*,
                std::int32_t factor) { static_cast<Output*>(data)->scale = std::max(1, factor); },
    // Of versions not bound.
    .name = nullptr,
    .description = nullptr,
};

// A compositor may take a program that leaves pings unanswered for hung. The answer is given only
// while events are dispatched, so long work between two waits delays it.
const xdg_wm_base_listener kWmBaseListener{
    .ping = [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

// To the nanosecond: a wait in whole milliseconds wakes a timer up to a millisecond late, by a different
// amount each time, which the timer's period shows as jitter.
timespec TimeUntil(std::chrono::steady_clock::time_point deadline) {
    // A deadline already passed gives zero, so the wait returns at once; ppoll would refuse a
    // negative time.
    const auto left =
        std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration{0});
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    // Only what the whole seconds leave over, as ppoll wants less than a billion here: 2.5 s
    // becomes 2 s and 500000000 ns.
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds);
    return {static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
}

} // namespace

Display::Display(LostHandler lost) : lost_(std::move(lost)) {
    display_ = wl_display_connect(nullptr);
    if (!display_)
        throw Unusable(std::string("Der Bildschirm kann nicht geöffnet werden (WAYLAND_DISPLAY prüfen): ") +
                       std::strerror(errno));
    // Nonblocking, so neither the write in Wake nor the read in Wait can ever hang on it.
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) {
        wl_display_disconnect(display_);
        throw Unusable(std::string("Kein Weckruf für die Nachrichtenschleife: ") + std::strerror(errno));
    }
    // A constructor that throws runs no destructor: what was made goes here.
    try {
        registry_ = wl_display_get_registry(display_);
        // Static because libwayland keeps the pointer to the listener, not a copy of it.
        static const wl_registry_listener listener{
            .global =
                [](void* data, wl_registry*, std::uint32_t name, const char* interface,
                   std::uint32_t version) { static_cast<Display*>(data)->Global(name, interface, version); },
            .global_remove = [](void* data, wl_registry*,
                                std::uint32_t name) { static_cast<Display*>(data)->GlobalRemoved(name); },
        };
        wl_registry_add_listener(registry_, &listener, this);
        // The globals, then what the outputs and the seat tell of themselves.
        Roundtrip();
        // The binds are only made while the first round trip is dispatched, after its own request
        // went out, so the answers to them are sure to be in only after a second one.
        Roundtrip();
        const char* missing = !compositor_ ? "wl_compositor"
                              : !shm_      ? "wl_shm"
                              : !wmBase_   ? "xdg_wm_base"
                                           : nullptr;
        // The other globals are optional: the accessors for the subcompositor, viewporter,
        // fractional scale, decorations and activation may return null, which their users must
        // test for.
        if (missing)
            throw Unusable(std::string("Der Wayland-Bildschirm bietet nicht, was das Fenster braucht (") +
                           missing + ")");
        if (!seat_)
            throw Unusable(
                "Der Wayland-Bildschirm hat keinen Sitz (wl_seat): ohne Maus kann nicht gespielt werden");
        if (outputs_.empty())
            throw Unusable(
                "Der Wayland-Bildschirm hat keine Ausgabe (wl_output): nichts könnte gezeigt werden");
    } catch (...) {
        Release();
        throw;
    }
}

Display::~Display() {
    Release();
}

// Runs once, from the destructor or from a constructor that fails, so it must cope with members
// that were never made. The pointers to the globals are not cleared, so a second call would
// destroy them again. The connection goes last, as each proxy needs it to send its destroy
// request.
void Display::Release() {
    // The seat was given a reference to this Display, so it goes while the connection and the
    // globals still exist.
    seat_.reset();
    for (const auto& output : outputs_)
        wl_output_destroy(output->proxy);
    if (activation_)
        xdg_activation_v1_destroy(activation_);
    if (decorations_)
        zxdg_decoration_manager_v1_destroy(decorations_);
    if (fractionalScale_)
        wp_fractional_scale_manager_v1_destroy(fractionalScale_);
    if (viewporter_)
        wp_viewporter_destroy(viewporter_);
    if (wmBase_)
        xdg_wm_base_destroy(wmBase_);
    if (subcompositor_)
        wl_subcompositor_destroy(subcompositor_);
    if (shm_)
        wl_shm_destroy(shm_);
    if (compositor_)
        wl_compositor_destroy(compositor_);
    if (registry_)
        wl_registry_destroy(registry_);
    if (display_) {
        // Sends the destroy requests still waiting in the buffer. The result does not matter, as
        // the connection ends either way.
        wl_display_flush(display_);
        wl_display_disconnect(display_);
    }
    if (wakeFd_ >= 0)
        close(wakeFd_);
    outputs_.clear();
    display_ = nullptr;
    wakeFd_ = -1;
}

// Called for the globals present at the start and for those that appear later. Of each kind the
// first is kept and further ones are ignored, except outputs, which are all collected.
void Display::Global(std::uint32_t name, const char* interface, std::uint32_t version) {
    const auto is = [&](const wl_interface& candidate) {
        return std::strcmp(interface, candidate.name) == 0;
    };
    if (is(wl_compositor_interface) && !compositor_) {
        compositor_ = Bind<wl_compositor>(registry_, name, wl_compositor_interface, version, 4);
        // The version actually bound, not the one offered: callers test it before sending requests
        // that came later, as ArrowCursor does for the buffer scale.
        compositorVersion_ = static_cast<int>(std::min<std::uint32_t>(version, 4));
    } else if (is(wl_shm_interface) && !shm_) {
        shm_ = Bind<wl_shm>(registry_, name, wl_shm_interface, version, 1);
    } else if (is(wl_subcompositor_interface) && !subcompositor_) {
        subcompositor_ = Bind<wl_subcompositor>(registry_, name, wl_subcompositor_interface, version, 1);
    } else if (is(xdg_wm_base_interface) && !wmBase_) {
        wmBase_ = Bind<xdg_wm_base>(registry_, name, xdg_wm_base_interface, version, 2);
        xdg_wm_base_add_listener(wmBase_, &kWmBaseListener, this);
    } else if (is(wl_seat_interface) && !seat_) {
        seat_ = std::make_unique<Seat>(*this, Bind<wl_seat>(registry_, name, wl_seat_interface, version, 5));
    } else if (is(wl_output_interface)) {
        auto output = std::make_unique<Output>();
        output->display = this;
        output->name = name;
        output->proxy = Bind<wl_output>(registry_, name, wl_output_interface, version, 2);
        // The listener keeps this address. It stays valid when outputs_ grows or is reordered,
        // because the vector holds pointers and not the Outputs themselves.
        wl_output_add_listener(output->proxy, &kOutputListener, output.get());
        outputs_.push_back(std::move(output));
    } else if (is(wp_viewporter_interface) && !viewporter_) {
        viewporter_ = Bind<wp_viewporter>(registry_, name, wp_viewporter_interface, version, 1);
    } else if (is(wp_fractional_scale_manager_v1_interface) && !fractionalScale_) {
        fractionalScale_ = Bind<wp_fractional_scale_manager_v1>(
            registry_, name, wp_fractional_scale_manager_v1_interface, version, 1);
    } else if (is(xdg_activation_v1_interface) && !activation_) {
        activation_ = Bind<xdg_activation_v1>(registry_, name, xdg_activation_v1_interface, version, 1);
    } else if (is(zxdg_decoration_manager_v1_interface) && !decorations_) {
        decorations_ = Bind<zxdg_decoration_manager_v1>(registry_, name, zxdg_decoration_manager_v1_interface,
                                                        version, 1);
    }
}

void Display::GlobalRemoved(std::uint32_t name) {
    const auto gone =
        std::find_if(outputs_.begin(), outputs_.end(),
                     [&](const std::unique_ptr<Output>& output) { return output->name == name; });
    // Only outputs are followed here; the removal of any other global changes nothing.
    if (gone == outputs_.end())
        return;
    // The windows forget it before it goes.
    const std::unique_ptr<Output> output = std::move(*gone);
    // Taken off the list first, so a window that looks it up or walks Outputs() while being told
    // no longer finds it. The proxy stays valid until all windows have been told.
    outputs_.erase(gone);
    for (const auto& [surface, window] : windows_)
        window->OutputRemoved(output->proxy);
    wl_output_destroy(output->proxy);
}

// Null for an output that was never bound or has been removed. The result points into outputs_ and
// must not be kept beyond the output's removal.
const Output* Display::OutputOf(const wl_output* proxy) const {
    for (const auto& output : outputs_)
        if (output->proxy == proxy)
            return output.get();
    return nullptr;
}

Toplevel* Display::WindowOf(wl_surface* surface) const {
    const auto found = windows_.find(surface);
    return found == windows_.end() ? nullptr : found->second;
}

void Display::OutputsChanged() {
    // Walks a copy, so a window may register or unregister during FollowScale without upsetting
    // the loop. The copied pointers still need each window to live until the loop has passed it.
    for (const auto& [surface, window] : std::map(windows_))
        window->FollowScale();
}

// Hands out the oldest event first; with none queued, the caller's event is left untouched.
bool Display::TakeEvent(WindowEvent& event) {
    if (events_.empty())
        return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

// May already run during the constructor's round trips. The handler must be set, as calling an
// empty std::function would throw bad_function_call in place of Unusable.
void Display::Lost() {
    lost_();
    throw Unusable("Die Verbindung zum Wayland-Bildschirm ist abgebrochen");
}

void Display::CheckError() {
    // libwayland remembers a fatal error for good, so one that arose in an earlier call is still
    // found here.
    if (wl_display_get_error(display_) != 0)
        Lost();
}

void Display::Flush() {
    // EAGAIN only means that the socket is full: the rest stays in libwayland's buffer, and Wait
    // watches for room to send it.
    if (wl_display_flush(display_) < 0 && errno != EAGAIN)
        Lost();
}

void Display::Roundtrip() {
    // Blocks until the compositor has handled all requests sent so far. Listeners run meanwhile,
    // so windows can be called back from inside this call.
    if (wl_display_roundtrip(display_) < 0)
        Lost();
}

void Display::DispatchUntil(const std::function<bool()>& done) {
    // Tested before each dispatch, so nothing is read if it already holds. The dispatch blocks
    // without a deadline, and Wake does not end it.
    while (!done())
        if (wl_display_dispatch(display_) < 0)
            Lost();
}

void Display::Wake() {
    // The eventfd adds up what is written: three calls before a Wait leave 3, and its one read
    // takes them all. A write fails for want of room only when the count is at its limit, and then
    // the wake-up is pending anyway.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wakeFd_, &one, sizeof one);
}

// Sleeps at most once per call, so it can also return with no event queued, for instance after a
// signal or once the socket has room again. The caller must look at its queue and its deadline
// again each time.
void Display::Wait(std::optional<std::chrono::steady_clock::time_point> deadline) {
    // Announcing a read fails while events lie undispatched, so those are handled first. Once it
    // succeeds, each way out must either read or cancel, or other threads reading this connection
    // would be held up.
    while (wl_display_prepare_read(display_) != 0)
        if (wl_display_dispatch_pending(display_) < 0)
            Lost();
    // The dispatching above may have queued events; sleeping now would leave them lying until
    // something else arrived.
    if (!events_.empty()) {
        wl_display_cancel_read(display_);
        return;
    }
    // What could not be sent yet goes when the socket takes it.
    bool unsent = false;
    if (wl_display_flush(display_) < 0) {
        if (errno != EAGAIN) {
            wl_display_cancel_read(display_);
            Lost();
        }
        unsent = true;
    }
    pollfd fds[2] = {{wl_display_get_fd(display_), static_cast<short>(POLLIN | (unsent ? POLLOUT : 0)), 0},
                     {wakeFd_, POLLIN, 0}};
    const timespec timeout = deadline ? TimeUntil(*deadline) : timespec{};
    // Without a deadline the null timeout sleeps until something happens. A signal gives -1, which
    // is treated below like nothing being ready.
    const int ready = ppoll(fds, 2, deadline ? &timeout : nullptr, nullptr);
    // Errors and hang-ups are read as well, since it is the failing read that reveals a broken
    // connection.
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP))) {
        if (wl_display_read_events(display_) < 0)
            Lost();
    } else {
        wl_display_cancel_read(display_);
    }
    if (ready > 0 && (fds[1].revents & POLLIN)) {
        // Reading sets the count back to 0; otherwise the following waits would return at once.
        std::uint64_t count = 0;
        [[maybe_unused]] const auto taken = read(wakeFd_, &count, sizeof count);
    }
    // Reading only sorts the events into queues; the listeners run here.
    if (wl_display_dispatch_pending(display_) < 0)
        Lost();
    CheckError();
}

} // namespace toolkit::wayland
