#pragma once

#include "toolkit/control.h"

#include <vector>

namespace toolkit {

// A control with a window of its own: it holds child controls, clips them to its rectangle, and lies
// above its parent's controls that have no window.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner) : TControl(owner) {}
    ~TWinControl() override;

    bool IsWindowed() const override { return true; }
    void SetBounds(int left, int top, int width, int height) override;

    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    void SetClientWidth(int width) { SetWidth(width); }
    void SetClientHeight(int height) { SetHeight(height); }

    const std::vector<TControl*>& Controls() const { return children_; }

    // The topmost control under the point, in this control's coordinates, that takes the mouse: this
    // control itself when no child does, or nullptr when the point lies outside.
    TControl* ControlAt(TPoint point);

    // Paints this control's own face, then its children in stacking order.
    void PaintTree(Canvas& canvas) const;

    // Lays out bottom-aligned and anchored children again after a change of size.
    void Realign();
    void ScaleBy(int multiplier, int divisor) override;

protected:
    void FontChanged() override;

private:
    friend class TControl;
    void InsertChild(TControl* child);
    void RemoveChild(TControl* child);
    void ResizeChildren(int oldWidth, int oldHeight);

    std::vector<TControl*> children_;
    bool scaling_ = false;
};

} // namespace toolkit
