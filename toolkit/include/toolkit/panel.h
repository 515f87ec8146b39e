#pragma once

#include "toolkit/win_control.h"

namespace toolkit {

enum class TPanelBevel { bvNone, bvLowered, bvRaised };

// A rectangle with a window of its own: a background colour, a bevel and child controls.
class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* owner);

    TPanelBevel BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TPanelBevel bevel);
    TPanelBevel BevelInner() const { return bevelInner_; }
    void SetBevelInner(TPanelBevel bevel);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int width);

    void Paint(Canvas& canvas) const override;

protected:
    const PropertyTable& Properties() const override;
    void CaptionChanged() override { Invalidate(); }

private:
    TPanelBevel bevelOuter_ = TPanelBevel::bvRaised;
    TPanelBevel bevelInner_ = TPanelBevel::bvNone;
    int bevelWidth_ = 1;
};

} // namespace toolkit
