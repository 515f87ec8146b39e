#pragma once

#include "toolkit/control.h"
#include "toolkit/events.h"
#include "toolkit/geometry.h"

namespace toolkit {

class TControl;
class TWinControl;

// Hands the mouse of one window to its controls, in form coordinates:
//
//   event          goes to                                           then
//   press          the capturing control, else the topmost control   a left press on a control without
//                  under the pointer that takes the mouse            a window of its own captures it
//   release        the capturing control, else the one under it      a left release ends the capture
//   move           the capturing control, else the one under it      enter and leave follow the pointer
//
// Positions reach the control relative to its own top-left corner, wherever it is now.
class MouseRouter {
public:
    explicit MouseRouter(TWinControl& root) : root_(root) {}

    void Press(TMouseButton button, TShiftState shift, TPoint point);
    void Release(TMouseButton button, TShiftState shift, TPoint point);
    void Move(TShiftState shift, TPoint point);
    void Leave();
    // A control that is hidden, disabled or destroyed, with everything on it, lets go of the mouse;
    // one that is only hidden is told the pointer left it, so it shows no hover state later.
    void ControlGone(const TControl* control, ControlDeparture departure);
    void CancelCapture();
    TControl* Capture() const { return capture_; }

private:
    void SetHot(TControl* control);

    TWinControl& root_;
    TControl* capture_ = nullptr;
    TControl* hot_ = nullptr;
};

} // namespace toolkit
