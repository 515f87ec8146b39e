/*
 * Draws a push button whose face shows its state, and on a click hands its modal result, if it has
 * one, to the form it is on.
 */
#include "toolkit/button.h"

#include "paint/canvas.h"
#include "paint/rendered_text.h"

namespace toolkit {

namespace {

constexpr TColor kFace{225, 225, 225};
constexpr TColor kFaceHot{229, 241, 251};
constexpr TColor kFaceDown{204, 228, 247};
constexpr TColor kFrame{0, 120, 215};

} // namespace

TButton::TButton(TComponent* owner) : TSpeedButton(owner), text_(std::make_unique<RenderedText>()) {}

// Defined here because unique_ptr needs the complete RenderedText to delete it.
TButton::~TButton() = default;

void TButton::Click() {
    // The click handler runs first, so a modal result it sets on the button already counts for
    // this click.
    TSpeedButton::Click();
    if (modalResult_ != TModalResult::mrNone)
        if (TForm* form = OwningForm())
            form->SetModalResult(modalResult_);
}

void TButton::Paint(Canvas& canvas) const {
    const TRect rect = TRect::FromSize(0, 0, Width(), Height());
    canvas.FillRect(rect, kFrame);
    // Down takes precedence over hot, as a pressed button usually has the mouse over it too.
    const TColor face = IsDown() ? kFaceDown : IsHot() ? kFaceHot : kFace;
    canvas.FillRect({rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1}, face);
    TFont font = Font();
    if (!Enabled())
        font.Color = clGrayText;
    const RenderedText& text = text_->Of(font, Caption());
    // A caption wider than the button gives a negative offset and overhangs both sides evenly.
    canvas.Draw(text, (Width() - text.Width()) / 2, (Height() - text.Height()) / 2);
}

} // namespace toolkit
