/*
 * Turns a window's mouse events into calls on one control at a time. Two pointers last between
 * events: capture_, which takes presses, moves and releases ahead of whatever lies under the
 * pointer, and hot_, the control last told that the pointer entered it. ControlGone clears both,
 * and has to run while the parent links still stand, because it finds held descendants by walking
 * up them.
 */
#include "controls/mouse_router.h"

#include "toolkit/win_control.h"

#include <utility>

namespace toolkit {

namespace {

TPoint LocalTo(const TControl& control, TPoint formPoint) {
    const TPoint origin = control.FormOrigin();
    return {formPoint.X - origin.X, formPoint.Y - origin.Y};
}

bool IsWithin(const TControl* control, const TControl* ancestor) {
    for (; control; control = control->Parent())
        if (control == ancestor)
            return true;
    return false;
}

} // namespace

void MouseRouter::Press(TMouseButton button, TShiftState shift, TPoint point) {
    TControl* target = capture_ ? capture_ : root_.ControlAt(point);
    if (!target)
        return;
    if (!capture_ && button == TMouseButton::mbLeft && !target->IsWindowed())
        capture_ = target;
    const TPoint local = LocalTo(*target, point);
    target->MouseDown(button, shift, local.X, local.Y);
}

void MouseRouter::Release(TMouseButton button, TShiftState shift, TPoint point) {
    TControl* target = capture_ ? capture_ : root_.ControlAt(point);
    // Capture ends before MouseUp runs, so a handler that hides the control or opens another
    // window finds none left to cancel.
    if (button == TMouseButton::mbLeft)
        capture_ = nullptr;
    if (!target)
        return;
    const TPoint local = LocalTo(*target, point);
    target->MouseUp(button, shift, local.X, local.Y);
    // The tree is searched again, as the handler may have hidden or moved controls.
    SetHot(root_.ControlAt(point));
}

void MouseRouter::Move(TShiftState shift, TPoint point) {
    SetHot(root_.ControlAt(point));
    TControl* target = capture_ ? capture_ : hot_;
    if (!target)
        return;
    const TPoint local = LocalTo(*target, point);
    target->MouseMove(shift, local.X, local.Y);
}

void MouseRouter::Leave() {
    SetHot(nullptr);
}

void MouseRouter::CancelCapture() {
    if (TControl* held = std::exchange(capture_, nullptr))
        held->CancelMode();
}

void MouseRouter::SetHot(TControl* control) {
    if (control == hot_)
        return;
    // hot_ changes before MouseLeave is called and is read again after it, so a ControlGone from
    // within that handler counts.
    TControl* previous = hot_;
    hot_ = control;
    if (previous)
        previous->MouseLeave();
    if (hot_)
        hot_->MouseEnter();
}

void MouseRouter::ControlGone(const TControl* control, ControlDeparture departure) {
    if (IsWithin(capture_, control))
        capture_ = nullptr;
    if (IsWithin(hot_, control)) {
        TControl* left = std::exchange(hot_, nullptr);
        if (departure == ControlDeparture::Hidden)
            left->MouseLeave();
    }
}

} // namespace toolkit
