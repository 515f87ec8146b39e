/*
 * Holds child controls in one list and carries resizing, hit testing, painting, scaling and font
 * changes down to them. The order of that list decides which aligned child gets its strip first in
 * Realign and which child lies on top when painted. ControlAt searches in the reverse of the
 * painting order, so among the children that can take the pointer the uppermost wins.
 */
#include "toolkit/win_control.h"

#include "app/scope_guard.h"
#include "paint/canvas.h"

#include <algorithm>

namespace toolkit {

TWinControl::~TWinControl() {
    // Works on a copy, since SetParent can take the child out of children_ while the loop runs.
    // The children are let go here, not deleted.
    for (TControl* child : std::vector<TControl*>(children_))
        child->SetParent(nullptr);
}

void TWinControl::InsertChild(TControl* child) {
    children_.push_back(child);
    if (child->Align() != TAlign::alNone)
        Realign();
}

void TWinControl::RemoveChild(TControl* child) {
    std::erase(children_, child);
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    const int oldWidth = Width();
    const int oldHeight = Height();
    TControl::SetBounds(left, top, width, height);
    // While ScaleBy holds scaling_, the children wait for their own scaling. The size is read back
    // rather than taken from the arguments, so only a real change reaches them.
    if (!scaling_ && (Width() != oldWidth || Height() != oldHeight))
        ResizeChildren(oldWidth, oldHeight);
}

// Anchored edges keep their distance to the parent's edges; aligned children are laid out anew.
void TWinControl::ResizeChildren(int oldWidth, int oldHeight) {
    // When the width goes from 200 to 260, dw is 60: a child anchored left and right grows by 60,
    // one anchored right but not left moves by 60, and one without akRight keeps its left and
    // width.
    const int dw = Width() - oldWidth;
    const int dh = Height() - oldHeight;
    for (TControl* child : children_) {
        if (child->Align() != TAlign::alNone)
            continue;
        const TAnchors anchors = child->Anchors();
        int left = child->Left();
        int top = child->Top();
        int width = child->Width();
        int height = child->Height();
        if (anchors.Contains(TAnchorKind::akRight)) {
            if (anchors.Contains(TAnchorKind::akLeft))
                width += dw;
            else
                left += dw;
        }
        if (anchors.Contains(TAnchorKind::akBottom)) {
            if (anchors.Contains(TAnchorKind::akTop))
                height += dh;
            else
                top += dh;
        }
        child->SetBounds(left, top, width, height);
    }
    Realign();
}

void TWinControl::Realign() {
    // Each aligned child takes a strip off what is left. In 300 x 200, a top child 30 high and
    // then a left one 50 wide leave 250 x 170 at (50, 30) for alClient. That one takes nothing
    // away itself, so aligned children listed after it would overlap it.
    TRect remaining = TRect::FromSize(0, 0, ClientWidth(), ClientHeight());
    for (TControl* child : children_) {
        switch (child->Align()) {
        case TAlign::alNone:
            break;
        case TAlign::alTop:
            child->SetBounds(remaining.Left, remaining.Top, remaining.Width(), child->Height());
            remaining.Top += child->Height();
            break;
        case TAlign::alBottom:
            child->SetBounds(remaining.Left, remaining.Bottom - child->Height(), remaining.Width(),
                             child->Height());
            remaining.Bottom -= child->Height();
            break;
        case TAlign::alLeft:
            child->SetBounds(remaining.Left, remaining.Top, child->Width(), remaining.Height());
            remaining.Left += child->Width();
            break;
        case TAlign::alRight:
            child->SetBounds(remaining.Right - child->Width(), remaining.Top, child->Width(),
                             remaining.Height());
            remaining.Right -= child->Width();
            break;
        case TAlign::alClient:
            child->SetBounds(remaining.Left, remaining.Top, remaining.Width(), remaining.Height());
            break;
        }
    }
}

TControl* TWinControl::ControlAt(TPoint point) {
    if (!TRect::FromSize(0, 0, Width(), Height()).Contains(point))
        return nullptr;
    auto hit = [&](bool windowed) -> TControl* {
        for (auto child = children_.rbegin(); child != children_.rend(); ++child) {
            TControl* control = *child;
            // A disabled or hidden child is passed over with everything on it, so the pointer
            // reaches what lies beneath.
            if (control->IsWindowed() != windowed || !control->Visible() || !control->Enabled() ||
                !control->BoundsRect().Contains(point))
                continue;
            const TPoint local{point.X - control->Left(), point.Y - control->Top()};
            return windowed ? static_cast<TWinControl*>(control)->ControlAt(local) : control;
        }
        return nullptr;
    };
    if (TControl* windowed = hit(true))
        return windowed;
    if (TControl* graphic = hit(false))
        return graphic;
    return this;
}

void TWinControl::PaintTree(Canvas& canvas) const {
    Paint(canvas);
    // Children without a window go first, so windowed ones cover them whatever their place in the
    // list.
    for (const bool windowed : {false, true}) {
        for (const TControl* child : children_) {
            if (child->IsWindowed() != windowed || !child->Visible())
                continue;
            Canvas childCanvas = canvas.Child(child->BoundsRect());
            if (childCanvas.Empty())
                continue;
            if (windowed)
                static_cast<const TWinControl*>(child)->PaintTree(childCanvas);
            else
                child->Paint(childCanvas);
        }
    }
}

// Children are scaled themselves, so anchors must not move them while this control grows.
void TWinControl::ScaleBy(int multiplier, int divisor) {
    {
        const ValueRestorer holdChildren(scaling_, true);
        TControl::ScaleBy(multiplier, divisor);
    }
    for (TControl* child : std::vector<TControl*>(children_))
        child->ScaleBy(multiplier, divisor);
    // The children were scaled one by one, so the aligned ones are fitted to the new client area
    // again.
    Realign();
}

void TWinControl::FontChanged() {
    for (TControl* child : children_)
        child->ParentFontChanged(Font());
}

} // namespace toolkit
