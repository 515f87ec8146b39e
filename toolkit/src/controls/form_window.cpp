#include "controls/form_window.h"

#include "app/application_state.h"
#include "app/scope_guard.h"
#include "app/screen_geometry.h"
#include "paint/canvas.h"
#include "paint/icon.h"
#include "platform/dialog_role.h"
#include "platform/full_screen.h"
#include "platform/monitor_changes.h"
#include "platform/monitors.h"
#include "platform/picture_path.h"
#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/sysutils.h"

#include <SDL.h>
#include <string>
#include <utility>

namespace toolkit {

namespace {

constexpr std::size_t kMostDirtyRects = 16;

std::optional<TMouseButton> ButtonFrom(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return TMouseButton::mbLeft;
    case SDL_BUTTON_RIGHT:
        return TMouseButton::mbRight;
    case SDL_BUTTON_MIDDLE:
        return TMouseButton::mbMiddle;
    case SDL_BUTTON_X1:
        return TMouseButton::mbExtra1;
    case SDL_BUTTON_X2:
        return TMouseButton::mbExtra2;
    default:
        return std::nullopt;
    }
}

TShiftState ShiftNow(Uint32 buttons, bool doubleClick) {
    TShiftState shift;
    const SDL_Keymod keys = SDL_GetModState();
    if (keys & KMOD_SHIFT)
        shift.Add(TShiftFlag::ssShift);
    if (keys & KMOD_ALT)
        shift.Add(TShiftFlag::ssAlt);
    if (keys & KMOD_CTRL)
        shift.Add(TShiftFlag::ssCtrl);
    if (buttons & SDL_BUTTON_LMASK)
        shift.Add(TShiftFlag::ssLeft);
    if (buttons & SDL_BUTTON_RMASK)
        shift.Add(TShiftFlag::ssRight);
    if (buttons & SDL_BUTTON_MMASK)
        shift.Add(TShiftFlag::ssMiddle);
    if (doubleClick)
        shift.Add(TShiftFlag::ssDouble);
    return shift;
}

TVirtualKey KeyFrom(SDL_Keycode key) {
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return TVirtualKey::vkReturn;
    case SDLK_ESCAPE:
        return TVirtualKey::vkEscape;
    case SDLK_SPACE:
        return TVirtualKey::vkSpace;
    default:
        return TVirtualKey::vkOther;
    }
}

// The window a dialog belongs to: the main form's, when it is up.
SDL_Window* OwnerFor(const TForm& dialog) {
    const TForm* main = Application().MainForm();
    return main && main != &dialog && FormWindow::Of(*main).Exists() ? FormWindow::Of(*main).Native()
                                                                     : nullptr;
}

EDisplayError CannotPaint() {
    const std::string reason = SDL_GetError();
    return EDisplayError("Das Fenster kann nicht gezeichnet werden" + (reason.empty() ? "" : ": " + reason));
}

} // namespace

FormWindow::FormWindow(TForm& form) : form_(form), mouse_(form) {}

FormWindow::~FormWindow() {
    Destroy();
}

void FormWindow::Create() {
    if (window_)
        return;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    const bool borderless = form_.BorderStyle() == TBorderStyle::bsNone;
    if (borderless)
        flags |= SDL_WINDOW_BORDERLESS;
    // A borderless maximised form covers the monitor it is on, the panels of the desktop included.
    const bool coversMonitor = borderless && form_.WindowState() == TWindowState::wsMaximized;
    const bool placesItself = coversMonitor && CoversMonitorByItself();
    if (coversMonitor && !placesItself)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    else if (form_.WindowState() == TWindowState::wsMaximized && !coversMonitor)
        flags |= SDL_WINDOW_MAXIMIZED;
    else if (form_.WindowState() == TWindowState::wsMinimized)
        flags |= SDL_WINDOW_MINIMIZED;
    if (form_.BorderStyle() == TBorderStyle::bsSizeable || form_.BorderStyle() == TBorderStyle::bsSizeToolWin)
        flags |= SDL_WINDOW_RESIZABLE;

    const TRect bounds = DesktopFromScreen(placesItself ? MonitorRectOf(form_) : form_.BoundsRect());
    // The main window carries the application's title, as its taskbar entry does; a dialog its own.
    const bool dialog = form_.BorderStyle() == TBorderStyle::bsDialog;
    const std::string& title = dialog ? form_.Caption() : Application().Title();
    window_ =
        SDL_CreateWindow(title.c_str(), bounds.Left, bounds.Top, bounds.Width(), bounds.Height(), flags);
    if (!window_)
        throw EDisplayError(std::string("Das Fenster kann nicht geöffnet werden: ") + SDL_GetError());
    id_ = SDL_GetWindowID(window_);
    detail::RegisterWindow(id_, this);
    if (SDL_Surface* icon = LoadProgramIcon()) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
    if (placesItself) {
        AnnounceFullScreenBeforeShow(window_);
        coveredMonitor_ = bounds;
        coversPrimary_ = IsPrimaryMonitor(bounds);
        WatchMonitorsFor(window_);
    }
    if (dialog)
        MakeDialogWindow(window_, OwnerFor(form_));
    SDL_ShowWindow(window_);
    // Wayland gives a window its toplevel only when it is shown, and only a toplevel takes a parent.
    if (dialog)
        TieShownDialogToOwner(window_, OwnerFor(form_));
    picture_ = MakeWindowPicture(window_);
    // A window that cannot be painted would run the game with nothing to see.
    if (!picture_->Pixels().pixels) {
        const EDisplayError error = CannotPaint();
        Destroy();
        throw error;
    }
    if (dialog) {
        CentreShownDialogFrame(window_, bounds);
        FocusShownDialog(window_);
    }
    FollowNativeBounds(NativeBounds());
    Invalidate(ClientBounds());
}

void FormWindow::Destroy() {
    if (!window_)
        return;
    detail::UnregisterWindow(id_);
    if (!coveredMonitor_.IsEmpty())
        StopWatchingMonitors();
    coveredMonitor_ = {};
    picture_.reset();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    dirty_.clear();
}

// The window already has these bounds: the form takes them without handing them back to it.
void FormWindow::FollowNativeBounds(int left, int top, int width, int height) {
    const ValueRestorer following(followingNativeSize_, true);
    form_.SetBounds(left, top, width, height);
}

void FormWindow::FollowNativeBounds(const TRect& desktopBounds) {
    const TPoint topLeft = ScreenFromDesktop({desktopBounds.Left, desktopBounds.Top});
    FollowNativeBounds(topLeft.X, topLeft.Y, desktopBounds.Width(), desktopBounds.Height());
}

void FormWindow::ApplyBounds(const TRect& screenBounds) {
    if (!window_ || followingNativeSize_)
        return;
    const TRect bounds = DesktopFromScreen(screenBounds);
    SDL_SetWindowPosition(window_, bounds.Left, bounds.Top);
    SDL_SetWindowSize(window_, bounds.Width(), bounds.Height());
}

TRect FormWindow::NativeBounds() const {
    if (!window_)
        return {};
    TRect bounds;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(window_, &bounds.Left, &bounds.Top);
    SDL_GetWindowSize(window_, &width, &height);
    return TRect::FromSize(bounds.Left, bounds.Top, width, height);
}

void FormWindow::Activate() {
    if (!window_)
        return;
    ActivateWindow(window_);
    ApplicationState::Current().activated = this;
}

// The window covers its monitor again at its new size and place, or the primary monitor when its own
// went away. Setting the size also sets SDL's size hints (least = largest) anew, which would otherwise
// hold the window at the old size under a window manager.
void FormWindow::MonitorsChanged() {
    if (!window_ || coveredMonitor_.IsEmpty())
        return;
    coveredMonitor_ = FollowedMonitor(coveredMonitor_, coversPrimary_);
    coversPrimary_ = IsPrimaryMonitor(coveredMonitor_);
    if (NativeBounds() != coveredMonitor_) {
        SDL_SetWindowSize(window_, coveredMonitor_.Width(), coveredMonitor_.Height());
        SDL_SetWindowPosition(window_, coveredMonitor_.Left, coveredMonitor_.Top);
        AskFullScreenAgain(window_);
    }
    FollowNativeBounds(NativeBounds());
    Invalidate(ClientBounds());
}

TRect FormWindow::ClientBounds() const {
    return TRect::FromSize(0, 0, form_.ClientWidth(), form_.ClientHeight());
}

// Overlapping rectangles merge; many small ones collapse into their bounding box.
void FormWindow::Invalidate(const TRect& clientRect) {
    if (!window_ || clientRect.IsEmpty())
        return;
    TRect rect = clientRect;
    for (auto existing = dirty_.begin(); existing != dirty_.end();) {
        if (existing->Intersects(rect)) {
            rect = rect.Union(*existing);
            existing = dirty_.erase(existing);
        } else {
            ++existing;
        }
    }
    dirty_.push_back(rect);
    if (dirty_.size() > kMostDirtyRects) {
        TRect all;
        for (const TRect& each : dirty_)
            all = all.Union(each);
        dirty_.assign(1, all);
    }
}

void FormWindow::PaintIfDirty() {
    if (!window_ || dirty_.empty())
        return;
    // Taken before painting: a control that fails to paint is not painted again and again.
    const std::vector<TRect> rects = std::exchange(dirty_, {});
    const PixelBuffer pixels = picture_->Pixels();
    if (!pixels.pixels)
        throw CannotPaint();
    const TRect pictureRect = TRect::FromSize(0, 0, pixels.width, pixels.height);
    const bool eachOnItsOwn = picture_->ShowsEachRectangle();
    std::vector<TRect> areas;
    // Each rectangle is painted in the order it was invalidated, and where the path allows it reaches
    // the screen as soon as it is painted: what a press changed first (the hit face) shows before what
    // follows from it (the score).
    for (const TRect& rect : rects) {
        const TRect clipped = rect.Intersection(pictureRect);
        if (clipped.IsEmpty())
            continue;
        Canvas canvas(pixels, clipped);
        form_.PaintTree(canvas);
        areas.push_back(clipped);
        if (eachOnItsOwn)
            picture_->Show({&areas.back(), 1});
    }
    if (areas.empty())
        return;
    if (!eachOnItsOwn)
        picture_->Show(areas);
    ++paintCount_;
}

std::optional<TColor> FormWindow::PixelAt(TPoint point) const {
    if (!window_)
        return std::nullopt;
    const PixelBuffer pixels = picture_->Pixels();
    if (!pixels.pixels || !TRect::FromSize(0, 0, pixels.width, pixels.height).Contains(point))
        return std::nullopt;
    return pixels.At(point.X, point.Y);
}

void FormWindow::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const auto button = ButtonFrom(event.button.button);
        if (!button)
            break;
        const TPoint point{event.button.x, event.button.y};
        const TShiftState shift = ShiftNow(SDL_GetMouseState(nullptr, nullptr), event.button.clicks >= 2);
        if (event.type == SDL_MOUSEBUTTONDOWN)
            mouse_.Press(*button, shift, point);
        else
            mouse_.Release(*button, shift, point);
        break;
    }
    case SDL_MOUSEMOTION:
        mouse_.Move(ShiftNow(event.motion.state, false), {event.motion.x, event.motion.y});
        break;
    case SDL_KEYDOWN:
        form_.KeyDown(KeyFrom(event.key.keysym.sym));
        break;
    default:
        break;
    }
}

// A window manager that moved the window off its monitor dropped its full-screen state (i3 does when
// a dialog takes the focus): the window asks for it again.
void FormWindow::KeepCoveringMonitor() {
    if (!coveredMonitor_.IsEmpty() && NativeBounds() != coveredMonitor_)
        AskFullScreenAgain(window_);
}

void FormWindow::HandleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        Invalidate(ClientBounds());
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        FollowNativeBounds(form_.Left(), form_.Top(), event.window.data1, event.window.data2);
        Invalidate(ClientBounds());
        KeepCoveringMonitor();
        break;
    case SDL_WINDOWEVENT_MOVED: {
        const TPoint topLeft = ScreenFromDesktop({event.window.data1, event.window.data2});
        FollowNativeBounds(topLeft.X, topLeft.Y, form_.Width(), form_.Height());
        KeepCoveringMonitor();
        break;
    }
    case SDL_WINDOWEVENT_LEAVE:
        mouse_.Leave();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        form_.Close();
        break;
    default:
        break;
    }
}

} // namespace toolkit
