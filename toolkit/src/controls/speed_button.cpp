/*
 * Keeps a button's look and click in one small state, whether the pointer is over it and whether
 * the left button holds it, and passes changes through SetState, which repaints when the look
 * differs. A click needs a left press followed by a release inside; hiding the button or
 * cancelling the mouse in between drops it.
 */
#include "toolkit/speed_button.h"

#include "layout/property_table.h"
#include "paint/canvas.h"
#include "paint/rendered_text.h"

namespace toolkit {

const PropertyTable& TSpeedButton::Properties() const {
    static const PropertyTable table(&TControl::Properties(), {BoolProperty("Flat", &TSpeedButton::SetFlat)});
    return table;
}

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner), text_(std::make_unique<RenderedText>()) {}

// Defined here, where RenderedText is a complete type, as the unique_ptr must be able to delete
// it.
TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetFlat(bool flat) {
    if (flat_ == flat)
        return;
    flat_ = flat;
    Invalidate();
}

void TSpeedButton::SetState(State state) {
    // Compares the look before and after, not the raw fields, so a change that shows nothing costs
    // no repaint.
    const bool wasDown = IsDown();
    const bool wasHot = IsHot();
    state_ = state;
    if (wasDown != IsDown() || wasHot != IsHot())
        Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft)
        SetState({.pointerOver = true, .held = true});
    TControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    const bool inside = TRect::FromSize(0, 0, Width(), Height()).Contains({x, y});
    // Decided before SetState clears held. Click comes last, so nothing in this method touches the
    // button after its handler has run.
    const bool clicked = button == TMouseButton::mbLeft && state_.held && inside;
    if (button == TMouseButton::mbLeft)
        SetState({.pointerOver = inside, .held = false});
    TControl::MouseUp(button, shift, x, y);
    if (clicked)
        Click();
}

void TSpeedButton::MouseMove(TShiftState, int x, int y) {
    const bool inside = TRect::FromSize(0, 0, Width(), Height()).Contains({x, y});
    SetState({.pointerOver = inside, .held = state_.held});
}

void TSpeedButton::MouseEnter() {
    SetState({.pointerOver = true, .held = state_.held});
}

void TSpeedButton::MouseLeave() {
    // held stays, so a pointer dragged back in finds the button still held.
    SetState({.pointerOver = false, .held = state_.held});
}

void TSpeedButton::CancelMode() {
    SetState({.pointerOver = state_.pointerOver, .held = false});
}

void TSpeedButton::VisibilityChanged() {
    if (!Visible())
        SetState({.pointerOver = false, .held = false});
}

void TSpeedButton::CaptionChanged() {
    Invalidate();
}

void TSpeedButton::FontChanged() {
    Invalidate();
}

void TSpeedButton::Paint(Canvas& canvas) const {
    const TRect rect = TRect::FromSize(0, 0, Width(), Height());
    const bool down = IsDown();
    if (!flat_)
        canvas.FillRect(rect, clBtnFace);
    if (down)
        canvas.Edge(rect, clBtnShadow, clBtnHighlight);
    else if (IsHot() || !flat_)
        canvas.Edge(rect, clBtnHighlight, clBtnShadow);

    TFont font = Font();
    if (!Enabled())
        font.Color = clGrayText;
    const RenderedText& text = text_->Of(font, Caption());
    const int shift = down ? 1 : 0;
    // The added 1 rounds an odd remainder up: 21 pixels less 10 of text give 6, not 5.
    canvas.Draw(text, (Width() - text.Width() + 1) / 2 + shift, (Height() - text.Height() + 1) / 2 + shift);
}

} // namespace toolkit
