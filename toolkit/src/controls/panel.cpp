/*
 * Draws a panel as a filled rectangle with up to two nested bevels and a centred caption, and
 * offers the bevel settings by name through the property table. A setter that changes a value only
 * invalidates; the look is worked out from the fields at each Paint.
 */
#include "toolkit/panel.h"

#include "layout/property_table.h"
#include "paint/canvas.h"
#include "paint/rendered_text.h"

namespace toolkit {

namespace {

constexpr ValueNames<TPanelBevel> kBevels[] = {{"bvNone", TPanelBevel::bvNone},
                                               {"bvLowered", TPanelBevel::bvLowered},
                                               {"bvRaised", TPanelBevel::bvRaised}};

} // namespace

const PropertyTable& TPanel::Properties() const {
    static const PropertyTable table(&TControl::Properties(),
                                     {NamedProperty("BevelOuter", &TPanel::SetBevelOuter, kBevels),
                                      NamedProperty("BevelInner", &TPanel::SetBevelInner, kBevels),
                                      IntProperty("BevelWidth", &TPanel::SetBevelWidth)});
    return table;
}

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {}

void TPanel::SetBevelOuter(TPanelBevel bevel) {
    if (bevelOuter_ == bevel)
        return;
    bevelOuter_ = bevel;
    Invalidate();
}

void TPanel::SetBevelInner(TPanelBevel bevel) {
    if (bevelInner_ == bevel)
        return;
    bevelInner_ = bevel;
    Invalidate();
}

void TPanel::SetBevelWidth(int width) {
    if (bevelWidth_ == width)
        return;
    bevelWidth_ = width;
    Invalidate();
}

void TPanel::Paint(Canvas& canvas) const {
    TRect rect = TRect::FromSize(0, 0, Width(), Height());
    canvas.FillRect(rect, EffectiveColor());
    // rect carries over from the outer bevel to the inner one: with a width of 2 and both set, the
    // outer rings lie 0 and 1 pixels in, the inner ones 2 and 3. A width of 0 draws no ring.
    for (const TPanelBevel bevel : {bevelOuter_, bevelInner_}) {
        if (bevel == TPanelBevel::bvNone)
            continue;
        const bool raised = bevel == TPanelBevel::bvRaised;
        for (int ring = 0; ring < bevelWidth_; ++ring) {
            canvas.Edge(rect, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight);
            rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
        }
    }
    if (!Caption().empty()) {
        RenderedText rendered;
        const RenderedText& text = rendered.Of(Font(), Caption());
        // Centred on the whole panel, bevels included: 40 pixels of text in a width of 100 start
        // at 30, and 120 start at -10, running over both sides.
        canvas.Draw(text, (Width() - text.Width()) / 2, (Height() - text.Height()) / 2);
    }
}

} // namespace toolkit
