#pragma once

#include "toolkit/control.h"

#include <memory>

namespace toolkit {

class RenderedText;

// A button without a window of its own. A flat one draws no background and no frame while idle, a
// raised edge while the pointer is over it and a sunken edge while it is held down. OnClick fires when
// the left button, pressed on it, is released over it:
//
//   event                     pointer over it   held   face
//   left press on it          yes               yes    sunken
//   pointer leaves, held      no                yes    flat
//   pointer returns, held     yes               yes    sunken
//   left release over it      yes               no     raised, OnClick
//   left release elsewhere    no                no     flat, no click
class TSpeedButton : public TControl {
public:
    explicit TSpeedButton(TComponent* owner);
    ~TSpeedButton() override;

    bool Flat() const { return flat_; }
    void SetFlat(bool flat);

    void Paint(Canvas& canvas) const override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void CancelMode() override;

    bool IsHot() const { return state_.pointerOver; }
    bool IsDown() const { return state_.held && state_.pointerOver; }

protected:
    const PropertyTable& Properties() const override;
    void CaptionChanged() override;
    void FontChanged() override;
    void VisibilityChanged() override;

private:
    // The two columns of the table above.
    struct State {
        bool pointerOver = false;
        bool held = false;
    };
    void SetState(State state);

    bool flat_ = false;
    State state_;
    mutable std::unique_ptr<RenderedText> text_;
};

} // namespace toolkit
