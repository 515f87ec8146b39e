#pragma once

#include "toolkit/color.h"
#include "toolkit/component.h"
#include "toolkit/events.h"
#include "toolkit/font.h"
#include "toolkit/geometry.h"

#include <cstdint>
#include <string>

namespace toolkit {

class Canvas;
class TForm;
class TWinControl;

enum class TAnchorKind : std::uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

class TAnchors {
public:
    constexpr TAnchors() = default;
    constexpr TAnchors(std::initializer_list<TAnchorKind> kinds) {
        for (auto kind : kinds)
            bits_ = static_cast<std::uint8_t>(bits_ | static_cast<std::uint8_t>(kind));
    }
    static constexpr TAnchors FromBits(std::uint8_t bits) {
        TAnchors anchors;
        anchors.bits_ = bits;
        return anchors;
    }
    constexpr bool Contains(TAnchorKind kind) const { return (bits_ & static_cast<std::uint8_t>(kind)) != 0; }
    friend bool operator==(const TAnchors&, const TAnchors&) = default;

private:
    std::uint8_t bits_ = 0;
};

inline constexpr TAnchors kDefaultAnchors{TAnchorKind::akLeft, TAnchorKind::akTop};

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// How a control leaves the mouse of its form: a hidden one is told that the pointer left it, a
// destroyed one is told nothing.
enum class ControlDeparture { Hidden, Destroyed };

// A control: a rectangle inside its parent's client area that paints itself and takes the mouse.
// Controls without a window of their own (labels, images, speed buttons) paint below the windowed
// ones (panels) of the same parent.
class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner) : TComponent(owner) {}
    ~TControl() override;

    int Left() const { return bounds_.Left; }
    int Top() const { return bounds_.Top; }
    int Width() const { return bounds_.Width(); }
    int Height() const { return bounds_.Height(); }
    void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
    void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
    void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
    void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return bounds_; }

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);

    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool parentFont);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    // With ParentColor the control shows its parent's colour; setting a colour of its own clears it.
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool parentColor);
    TColor EffectiveColor() const;

    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors anchors) { anchors_ = anchors; }
    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);

    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* parent);

    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnClick;

    virtual bool IsWindowed() const { return false; }

    // Top-left corner in the coordinates of the form's client area.
    TPoint FormOrigin() const;
    TForm* OwningForm();

    // Asks for this control's rectangle to be painted again before the loop next sleeps.
    void Invalidate() const;
    // Paints what waits to be painted in this control's window now, and shows it, instead of when the
    // handler that changed it has returned.
    void Update();

    // Called by the toolkit: paints at the canvas origin, which is this control's top-left corner.
    virtual void Paint(Canvas& canvas) const;
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    // The mouse was taken away, by a modal box, while this control held it.
    virtual void CancelMode() {}
    virtual void Click();

    // Parent-font inheritance and layout scaling.
    void ParentFontChanged(const TFont& parentFont);
    virtual void ScaleBy(int multiplier, int divisor);

protected:
    const PropertyTable& Properties() const override;
    virtual void CaptionChanged() {}
    virtual void FontChanged() {}
    virtual void VisibilityChanged() {}
    void InvalidateRect(const TRect& parentRect) const;

private:
    // A control without a parent tops its tree. A form there shows the tree in its window and hears
    // what changes below it: a rectangle of its client area to paint again, a wish to have it painted
    // now, a control that lets go of the mouse.
    virtual TForm* AsForm() { return nullptr; }
    virtual void InvalidateClientRect(const TRect&) const {}
    virtual void PaintInvalidated() {}
    virtual void ControlGone(const TControl&, ControlDeparture) const {}
    TControl& Root();
    // Hidden, disabled, taken off its parent or destroyed: the control and everything on it let go of
    // the mouse.
    void LeaveMouse(ControlDeparture departure);

    TRect bounds_{0, 0, 0, 0};
    bool visible_ = true;
    bool enabled_ = true;
    std::string caption_;
    TFont font_;
    bool parentFont_ = true;
    TColor color_ = clBtnFace;
    bool parentColor_ = true;
    TAnchors anchors_ = kDefaultAnchors;
    TAlign align_ = TAlign::alNone;
    TWinControl* parent_ = nullptr;
};

} // namespace toolkit
