#pragma once

#include "toolkit/application.h"
#include "toolkit/color.h"
#include "toolkit/dialogs.h"
#include "toolkit/events.h"
#include "toolkit/geometry.h"

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace toolkit {
class TForm;
}

// Test support: drives forms through the same message loop a player's input takes, on any video
// driver (SDL's dummy one included), and answers modal boxes.
namespace toolkit::testing {

// Each posts the event the window system would deliver to the form's window, then handles all
// waiting messages. The form must be showing.
void PressMouse(TForm& form, int x, int y, TMouseButton button = TMouseButton::mbLeft, int clicks = 1);
void ReleaseMouse(TForm& form, int x, int y, TMouseButton button = TMouseButton::mbLeft);
void ClickMouse(TForm& form, int x, int y, TMouseButton button = TMouseButton::mbLeft);
void MoveMouse(TForm& form, int x, int y);
// Only post the press or the release: the next pass of the loop handles it together with whatever else
// is due.
void PostMousePress(TForm& form, int x, int y, TMouseButton button = TMouseButton::mbLeft);
void PostMouseRelease(TForm& form, int x, int y, TMouseButton button = TMouseButton::mbLeft);

// What the form's window shows at a point, once painted.
std::optional<TColor> PixelAt(TForm& form, int x, int y);
// Where the form's window lies on the desktop, in the window system's coordinates; empty without one.
TRect NativeBounds(const TForm& form);
// How many passes of the loop have painted the form.
int PaintCount(TForm& form);

// Answers boxes at once, recording them; `whileShown` runs as if the player waited before closing.
class ScriptedDialogs final : public DialogPresenter {
public:
    void ShowModal(const DialogRequest& request) override;
    std::vector<DialogRequest> shown;
    std::function<void(const DialogRequest&)> whileShown;
};

// Installs a presenter for the lifetime of the object and puts the previous one back.
class DialogScope {
public:
    DialogScope();
    ~DialogScope();
    DialogScope(const DialogScope&) = delete;
    DialogScope& operator=(const DialogScope&) = delete;
    ScriptedDialogs& dialogs() { return *dialogs_; }

private:
    ScriptedDialogs* dialogs_;
    std::unique_ptr<DialogPresenter> previous_;
};

// A clock the test moves by hand, installed for the lifetime of the object.
class ManualClock {
public:
    ManualClock();
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    void Advance(std::chrono::steady_clock::duration step) { now_ += step; }
    std::chrono::steady_clock::time_point Now() const { return now_; }

private:
    std::chrono::steady_clock::time_point now_;
    TApplication::Clock previous_;
};

} // namespace toolkit::testing
