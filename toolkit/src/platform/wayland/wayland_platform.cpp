/*
 * Runs the toolkit's windows on a Wayland connection and turns the connection's events into the
 * toolkit's own. OpenWindow builds a WaylandWindow, which enters itself in windows_ under its
 * toplevel's id and leaves the map when destroyed. WaitEvent is the single way out for events: it
 * looks for a quit, then for notices, then for window events, which Translated matches to their
 * window by id, and sleeps only when all three are empty. Those who post from elsewhere store
 * first and wake the display afterwards.
 */
#include "platform/wayland/wayland_platform.h"

#include "platform/display_loss.h"
#include "platform/wayland/wayland_toplevel.h"
#include "toolkit/sysutils.h"

#include <algorithm>
#include <cctype>

namespace toolkit {

namespace {

namespace pe = platform_event;
using wayland::WindowEvent;

TMouseButton MouseButtonOf(WindowEvent::Button button) {
    switch (button) {
    case WindowEvent::Button::Left:
        return TMouseButton::mbLeft;
    case WindowEvent::Button::Right:
        return TMouseButton::mbRight;
    case WindowEvent::Button::Middle:
        return TMouseButton::mbMiddle;
    case WindowEvent::Button::Extra1:
        return TMouseButton::mbExtra1;
    case WindowEvent::Button::Extra2:
        return TMouseButton::mbExtra2;
    }
    // Reached only by a value outside the cases above.
    return TMouseButton::mbLeft;
}

TVirtualKey VirtualKeyOf(WindowEvent::Key key) {
    switch (key) {
    case WindowEvent::Key::Return:
        return TVirtualKey::vkReturn;
    case WindowEvent::Key::Escape:
        return TVirtualKey::vkEscape;
    case WindowEvent::Key::Space:
        return TVirtualKey::vkSpace;
    case WindowEvent::Key::Other:
        break;
    }
    return TVirtualKey::vkOther;
}

// Builds the set from the bits of event.held: with kShift and kLeftButton held it contains ssShift
// and ssLeft. The extra buttons have no flag here, so holding one adds nothing.
TShiftState ShiftOf(const WindowEvent& event) {
    TShiftState shift;
    const std::pair<std::uint32_t, TShiftFlag> flags[] = {
        {WindowEvent::kShift, TShiftFlag::ssShift},       {WindowEvent::kAlt, TShiftFlag::ssAlt},
        {WindowEvent::kControl, TShiftFlag::ssCtrl},      {WindowEvent::kLeftButton, TShiftFlag::ssLeft},
        {WindowEvent::kRightButton, TShiftFlag::ssRight}, {WindowEvent::kMiddleButton, TShiftFlag::ssMiddle},
    };
    for (const auto& [held, flag] : flags)
        if (event.held & held)
            shift.Add(flag);
    if (event.doubleClick)
        shift.Add(TShiftFlag::ssDouble);
    return shift;
}

std::string AppIdOf(const std::string& programName) {
    std::string id = programName;
    // std::tolower is undefined for negative values other than EOF, which a plain char beyond
    // ASCII can be; hence the unsigned char.
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
    return id;
}

} // namespace

// A native window over a toplevel. Its bounds are those it was asked for: a Wayland client neither
// learns nor chooses where its windows lie.
class WaylandWindow final : public NativeWindow {
public:
    // The window keeps a reference to the platform and uses it again in its destructor, so the
    // platform must outlive it.
    WaylandWindow(WaylandPlatform& platform, const NativeWindowDescription& description,
                  wayland::ToplevelDescription toplevel)
        : platform_(platform), bounds_(description.bounds),
          coversMonitor_(description.placement == WindowPlacement::CoversMonitor),
          dialog_(description.dialog), toplevel_(platform.Connection(), std::move(toplevel)) {
        // The id exists only once toplevel_ is constructed, so registering has to wait for the
        // constructor's body.
        platform_.Register(toplevel_.Id(), this);
    }
    // The body runs before toplevel_ is destroyed, so the id is still readable. Events still
    // queued for this window then find no entry and are dropped by Translated.
    ~WaylandWindow() override { platform_.Unregister(toplevel_.Id()); }
    WaylandWindow(const WaylandWindow&) = delete;
    WaylandWindow& operator=(const WaylandWindow&) = delete;

    // A box asks for the keyboard as it comes: compositors that give a new window over a full-screen
    // one no focus by themselves may grant it.
    void Show() override {
        toplevel_.Show();
        if (dialog_)
            toplevel_.Activate();
    }
    void Hide() override { toplevel_.Hide(); }
    void Activate() override { toplevel_.Activate(); }
    // The whole rectangle is remembered, but only its size goes to the toplevel, and not even that
    // for a window covering its monitor.
    void SetBounds(const TRect& bounds) override {
        bounds_ = bounds;
        if (!coversMonitor_)
            toplevel_.SetSize(bounds.Width(), bounds.Height());
    }
    // The compositor keeps a full-screen window over its output and configures it anew when that
    // changes.
    void CoverMonitor(const TRect&) override {}
    void AskToCoverMonitorAgain() override {
        if (coversMonitor_)
            toplevel_.AskForFullScreen();
    }
    bool KeepsCoveringItsMonitor() const override { return coversMonitor_; }
    // Mixes two sources: the place that was asked for and the size the toplevel really has. Asked
    // for 800 by 600 at (100, 50) and given 820 by 600, it reports 820 by 600 at (100, 50). Before
    // the toplevel has a size, the requested bounds stand in.
    TRect Bounds() const override {
        if (toplevel_.Width() > 0 && toplevel_.Height() > 0)
            return TRect::FromSize(bounds_.Left, bounds_.Top, toplevel_.Width(), toplevel_.Height());
        return bounds_;
    }
    PixelBuffer Picture() override { return PictureToPaint({}); }
    PixelBuffer PictureToPaint(std::span<const TRect> areas) override {
        // Null means there is nothing to draw into; the exception keeps callers from getting a
        // PixelBuffer without memory.
        std::uint8_t* pixels = toplevel_.Pixels(areas);
        if (!pixels)
            throw EDisplayError("Das Fenster kann nicht gezeichnet werden: es ist nicht gezeigt");
        return {reinterpret_cast<std::uint32_t*>(pixels), toplevel_.Width(), toplevel_.Height(),
                toplevel_.Pitch()};
    }
    void Present(std::span<const TRect> rects) override { toplevel_.Present(rects); }
    bool PresentsEachRectangle() const override { return false; }

    const wayland::Toplevel& Toplevel() const { return toplevel_; }

private:
    WaylandPlatform& platform_;
    // Left and Top are returned by Bounds for good; Width and Height only until the toplevel has a
    // size.
    TRect bounds_;
    bool coversMonitor_;
    bool dialog_;
    wayland::Toplevel toplevel_;
};

WaylandPlatform::WaylandPlatform(const std::string& programName)
    : appId_(AppIdOf(programName)), display_([] { EndForLostDisplay(); }) {}

WaylandPlatform::~WaylandPlatform() = default;

// Collects everything the toplevel needs before it is created. The caller owns the window; the
// platform keeps a plain pointer in windows_.
std::unique_ptr<NativeWindow> WaylandPlatform::OpenWindow(const NativeWindowDescription& description) {
    wayland::ToplevelDescription toplevel;
    toplevel.title = description.title;
    toplevel.appId = appId_;
    toplevel.width = description.bounds.Width();
    toplevel.height = description.bounds.Height();
    if (description.placement == WindowPlacement::CoversMonitor) {
        toplevel.fullScreen = true;
        // The output whose pixels the bounds are.
        const DesktopMonitors monitors = Monitors();
        // Monitors lists the outputs in the order of Outputs(), so one index serves both. The
        // second bound matters when there is no output: Monitors then still returns one empty
        // rectangle, with no output behind it. The first output that intersects the bounds wins,
        // even if a later one overlaps them more.
        for (std::size_t i = 0; i < monitors.bounds.size() && i < display_.Outputs().size(); ++i)
            if (monitors.bounds[i].Intersects(description.bounds)) {
                toplevel.output = display_.Outputs()[i]->proxy;
                break;
            }
    }
    // Only a dialog gets a parent. An owner that is no WaylandWindow has no toplevel to name, so
    // the dialog opens without one.
    if (description.dialog && description.owner)
        if (const auto* owner = dynamic_cast<const WaylandWindow*>(description.owner))
            toplevel.parent = &owner->Toplevel();
    return std::make_unique<WaylandWindow>(*this, description, std::move(toplevel));
}

// The outputs in pixels: their logical places times their scale, their modes' sizes.
DesktopMonitors WaylandPlatform::Monitors() const {
    DesktopMonitors monitors;
    // An output at logical x 1920 with scale 2 and a mode of 3840 by 2160 becomes a rectangle at
    // 3840 of that size. The mode is in pixels already and is not scaled.
    for (const auto& output : display_.Outputs())
        monitors.bounds.push_back(TRect::FromSize(output->x * output->scale, output->y * output->scale,
                                                  output->modeWidth, output->modeHeight));
    // Gives callers at least one entry, so that taking the first one is valid without outputs too.
    if (monitors.bounds.empty())
        monitors.bounds.push_back({});
    return monitors;
}

// The first output decides for the whole desktop: scale 1 gives 96, scale 3 gives 288.
int WaylandPlatform::LogicalResolution() const {
    constexpr int kUnscaled = 96;
    return display_.Outputs().empty() ? kUnscaled : kUnscaled * display_.Outputs().front()->scale;
}

WaylandWindow* WaylandPlatform::WindowById(std::uint32_t id) const {
    const auto found = windows_.find(id);
    return found == windows_.end() ? nullptr : found->second;
}

// Returns nothing for an event whose window is not registered, which happens when the window was
// destroyed while the event was queued.
std::optional<PlatformEvent> WaylandPlatform::Translated(const WindowEvent& event) const {
    WaylandWindow* window = WindowById(event.window);
    if (!window)
        return std::nullopt;
    const TPoint at{event.x, event.y};
    switch (event.kind) {
    case WindowEvent::Kind::PointerMoved:
        return PlatformEvent{window, pe::MouseMove{at, ShiftOf(event)}};
    case WindowEvent::Kind::ButtonPressed:
    case WindowEvent::Kind::ButtonReleased:
        return PlatformEvent{window, pe::MouseButton{MouseButtonOf(event.button),
                                                     event.kind == WindowEvent::Kind::ButtonPressed, at,
                                                     ShiftOf(event)}};
    case WindowEvent::Kind::PointerLeft:
        return PlatformEvent{window, pe::MouseLeave{}};
    case WindowEvent::Kind::KeyPressed:
        // Only the key is passed on; the held modifiers and buttons in the event are left out.
        return PlatformEvent{window, pe::KeyDown{VirtualKeyOf(event.key)}};
    case WindowEvent::Kind::CloseRequested:
        return PlatformEvent{window, pe::CloseRequest{}};
    case WindowEvent::Kind::Resized:
        return PlatformEvent{window, pe::Resized{event.width, event.height}};
    }
    return std::nullopt;
}

// Returns the next event, or nothing after a wake-up without one or at the end of the time.
// Without a timeout it sleeps until woken.
std::optional<PlatformEvent> WaylandPlatform::WaitEvent(std::optional<std::chrono::nanoseconds> timeout) {
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // Fixed once as a point in time, so that the work done before sleeping counts against the
    // timeout. A timeout of zero still delivers what is already queued, since the sources are
    // searched before the deadline is compared.
    if (timeout)
        deadline = std::chrono::steady_clock::now() + *timeout;
    for (bool waited = false;; waited = true) {
        // Reading and clearing in one step reports a quit once; several PostQuit calls made before
        // this point become a single Quit.
        if (quit_.exchange(false))
            return PlatformEvent{nullptr, pe::Quit{}};
        {
            // The lock ends with this block, so PostNotice is not held up while the display is
            // waited on.
            const std::lock_guard lock(noticesMutex_);
            if (!notices_.empty()) {
                const pe::Notice notice = notices_.front();
                notices_.pop_front();
                return PlatformEvent{nullptr, notice};
            }
        }
        WindowEvent event;
        // Events that translate to nothing are skipped here; the first that does translate is
        // returned, and the rest stay with the display for the next call.
        while (display_.TakeEvent(event))
            if (auto translated = Translated(event))
                return translated;
        // Woken, or the time ran out: back to the loop with nothing.
        if (waited || (deadline && std::chrono::steady_clock::now() >= *deadline))
            return std::nullopt;
        display_.Wait(deadline);
    }
}

void WaylandPlatform::PostQuit() {
    // Set before the wake-up, so that the loop it wakes finds the flag.
    quit_ = true;
    display_.Wake();
}

void WaylandPlatform::Wake() {
    display_.Wake();
}

bool WaylandPlatform::PostNotice(std::uint32_t receiver, int code) {
    {
        // Released before Wake, so that the woken thread does not run straight into a locked
        // mutex.
        const std::lock_guard lock(noticesMutex_);
        notices_.push_back({receiver, code});
    }
    display_.Wake();
    return true;
}

} // namespace toolkit
