#include "controls/form_window.h"

#include "app/application_state.h"
#include "app/scope_guard.h"
#include "app/screen_geometry.h"
#include "controls/native_window_description.h"
#include "paint/canvas.h"
#include "toolkit/form.h"
#include "toolkit/sysutils.h"

#include <type_traits>
#include <vector>

namespace toolkit {

FormWindow::FormWindow(TForm& form) : form_(form), mouse_(form) {}

FormWindow::~FormWindow() {
    Destroy();
}

void FormWindow::Create() {
    if (window_)
        return;
    const NativeWindowDescription description = DescribeNativeWindow(form_);
    window_ = detail::ThePlatform().OpenWindow(description);
    detail::RegisterWindow(window_.get(), this);
    if (description.placement == WindowPlacement::CoversMonitor && !window_->KeepsCoveringItsMonitor()) {
        coveredMonitor_ = description.bounds;
        coversPrimary_ = IsPrimaryMonitor(coveredMonitor_);
    }
    window_->Show();
    // A window that cannot be painted would run the game with nothing to see.
    try {
        window_->Picture();
    } catch (const EDisplayError&) {
        Destroy();
        throw;
    }
    TakeNativeBounds();
    Invalidate(ClientBounds());
}

void FormWindow::Destroy() {
    if (!window_)
        return;
    detail::UnregisterWindow(window_.get());
    window_.reset();
    coveredMonitor_ = {};
    dirty_.Clear();
}

void FormWindow::TakeNativeBounds() {
    const TRect bounds = window_->Bounds();
    const TPoint topLeft = ScreenFromDesktop({bounds.Left, bounds.Top});
    FollowNativeBounds(topLeft.X, topLeft.Y, bounds.Width(), bounds.Height());
}

// The window already has these bounds: the form takes them without handing them back to it.
void FormWindow::FollowNativeBounds(int left, int top, int width, int height) {
    const ValueRestorer following(followingNativeSize_, true);
    form_.SetBounds(left, top, width, height);
}

void FormWindow::ApplyBounds(const TRect& screenBounds) {
    if (window_ && !followingNativeSize_)
        window_->SetBounds(DesktopFromScreen(screenBounds));
}

// The window covers its monitor again at its new size and place, or the primary monitor when its own
// went away.
void FormWindow::FollowMonitor() {
    if (!window_ || coveredMonitor_.IsEmpty())
        return;
    coveredMonitor_ = FollowedMonitor(coveredMonitor_, coversPrimary_);
    coversPrimary_ = IsPrimaryMonitor(coveredMonitor_);
    if (window_->Bounds() != coveredMonitor_)
        window_->CoverMonitor(coveredMonitor_);
    TakeNativeBounds();
    Invalidate(ClientBounds());
}

// A window manager that moved the window off its monitor dropped its full-screen state (i3 does when
// a dialog takes the focus): the window asks for it again.
void FormWindow::KeepCoveringMonitor() {
    if (!coveredMonitor_.IsEmpty() && window_->Bounds() != coveredMonitor_)
        window_->AskToCoverMonitorAgain();
}

void FormWindow::Activate() {
    if (!window_)
        return;
    window_->Activate();
    ApplicationState::Current().activated = this;
}

TRect FormWindow::ClientBounds() const {
    return TRect::FromSize(0, 0, form_.ClientWidth(), form_.ClientHeight());
}

void FormWindow::Invalidate(const TRect& clientRect) {
    if (window_)
        dirty_.Add(clientRect);
}

void FormWindow::PaintIfDirty() {
    if (!window_ || dirty_.Empty())
        return;
    // Taken before painting: a control that fails to paint is not painted again and again.
    const std::vector<TRect> rects = dirty_.Take();
    const PixelBuffer pixels = window_->PictureToPaint(rects);
    const TRect pictureRect = TRect::FromSize(0, 0, pixels.width, pixels.height);
    const bool eachOnItsOwn = window_->PresentsEachRectangle();
    std::vector<TRect> areas;
    // Each rectangle is painted in the order it was invalidated, and where the platform allows it
    // reaches the screen as soon as it is painted: what a press changed first (the hit face) shows
    // before what follows from it (the score).
    for (const TRect& rect : rects) {
        const TRect clipped = rect.Intersection(pictureRect);
        if (clipped.IsEmpty())
            continue;
        Canvas canvas(pixels, clipped);
        form_.PaintTree(canvas);
        areas.push_back(clipped);
        if (eachOnItsOwn)
            window_->Present({&areas.back(), 1});
    }
    if (areas.empty())
        return;
    if (!eachOnItsOwn)
        window_->Present(areas);
    ++paintCount_;
}

void FormWindow::HandleEvent(const PlatformEvent& event) {
    std::visit(
        [this](const auto& what) {
            using Event = std::decay_t<decltype(what)>;
            namespace pe = platform_event;
            if constexpr (std::is_same_v<Event, pe::MouseButton>) {
                if (what.pressed)
                    mouse_.Press(what.button, what.shift, what.at);
                else
                    mouse_.Release(what.button, what.shift, what.at);
            } else if constexpr (std::is_same_v<Event, pe::MouseMove>) {
                mouse_.Move(what.shift, what.at);
            } else if constexpr (std::is_same_v<Event, pe::MouseLeave>) {
                mouse_.Leave();
            } else if constexpr (std::is_same_v<Event, pe::KeyDown>) {
                form_.KeyDown(what.key);
            } else if constexpr (std::is_same_v<Event, pe::Exposed>) {
                Invalidate(ClientBounds());
            } else if constexpr (std::is_same_v<Event, pe::Resized>) {
                FollowNativeBounds(form_.Left(), form_.Top(), what.width, what.height);
                Invalidate(ClientBounds());
                KeepCoveringMonitor();
            } else if constexpr (std::is_same_v<Event, pe::Moved>) {
                const TPoint topLeft = ScreenFromDesktop(what.topLeft);
                FollowNativeBounds(topLeft.X, topLeft.Y, form_.Width(), form_.Height());
                KeepCoveringMonitor();
            } else if constexpr (std::is_same_v<Event, pe::CloseRequest>) {
                form_.Close();
            } else if constexpr (std::is_same_v<Event, pe::MonitorsChanged>) {
                FollowMonitor();
            }
        },
        event.what);
}

} // namespace toolkit
