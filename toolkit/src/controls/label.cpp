/*
 * A label that paints its caption and, with AutoSize on, takes its size from it. Caption, font and
 * AutoSize changes all lead to AdjustSize, which does nothing during loading, so Loaded measures
 * once at the end.
 */
#include "toolkit/label.h"

#include "layout/property_table.h"
#include "paint/canvas.h"
#include "paint/rendered_text.h"

namespace toolkit {

const PropertyTable& TLabel::Properties() const {
    static const PropertyTable table(&TControl::Properties(),
                                     {BoolProperty("AutoSize", &TLabel::SetAutoSize),
                                      BoolProperty("Transparent", &TLabel::SetTransparent)});
    return table;
}

TLabel::TLabel(TComponent* owner) : TControl(owner), text_(std::make_unique<RenderedText>()) {}

TLabel::~TLabel() = default;

// Switching it off keeps the size last measured.
void TLabel::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    AdjustSize();
}

void TLabel::SetTransparent(bool transparent) {
    if (transparent_ == transparent)
        return;
    transparent_ = transparent;
    Invalidate();
}

void TLabel::CaptionChanged() {
    Invalidate();
    AdjustSize();
}

void TLabel::FontChanged() {
    Invalidate();
    AdjustSize();
}

void TLabel::Loaded() {
    TControl::Loaded();
    AdjustSize();
}

// A label being read would otherwise open a font for each of its font's properties as it is set.
void TLabel::AdjustSize() {
    if (!autoSize_ || Loading())
        return;
    const TTextExtent extent = MeasureText(Font(), Caption());
    // Left and top stay, so a longer caption grows to the right.
    SetBounds(Left(), Top(), extent.Width, extent.Height);
}

void TLabel::Paint(Canvas& canvas) const {
    // The background goes first, as the text is drawn over it; a transparent label leaves what is
    // already on the canvas.
    if (!transparent_)
        canvas.FillRect(TRect::FromSize(0, 0, Width(), Height()), EffectiveColor());
    canvas.Draw(text_->Of(Font(), Caption()), 0, 0);
}

} // namespace toolkit
