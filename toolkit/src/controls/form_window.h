#pragma once

#include "app/app_internals.h"
#include "controls/dirty_region.h"
#include "controls/mouse_router.h"
#include "platform/platform.h"
#include "toolkit/form.h"
#include "toolkit/geometry.h"

#include <memory>

namespace toolkit {

class TControl;
class TForm;

// The native window behind a form: it paints what was invalidated, once per pass of the loop or when a
// control asks for its Update, and turns the platform's events into the form's mouse, key and size changes.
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
    NativeWindow* Native() const { return window_.get(); }
    void ApplyBounds(const TRect& screenBounds);
    // Raises the window and asks for the keyboard focus, brought back where it was minimised.
    void Activate() override;

    void Invalidate(const TRect& clientRect);
    bool Dirty() const { return !dirty_.Empty(); }
    void PaintIfDirty() override;
    void HandleEvent(const PlatformEvent& event) override;

    MouseRouter& Mouse() { return mouse_; }

    // How many passes have painted something: a window that nothing changed in is not painted.
    int PaintCount() const { return paintCount_; }

private:
    // The desktop's monitors changed: a window that covers one covers it again.
    void FollowMonitor();
    void KeepCoveringMonitor();
    void TakeNativeBounds();
    void FollowNativeBounds(int left, int top, int width, int height);
    TRect ClientBounds() const;

    TForm& form_;
    std::unique_ptr<NativeWindow> window_;
    DirtyRegion dirty_;
    MouseRouter mouse_;
    bool followingNativeSize_ = false;
    // The monitor a window that covers one lies over, in desktop coordinates, where the toolkit keeps
    // it there; empty for other windows.
    TRect coveredMonitor_;
    bool coversPrimary_ = false;
    int paintCount_ = 0;
};

} // namespace toolkit
