#include "toolkit/image.h"

#include "layout/property_table.h"
#include "paint/canvas.h"
#include "paint/made_bitmaps.h"

namespace toolkit {

const PropertyTable& TImage::Properties() const {
    static const PropertyTable table(
        &TControl::Properties(),
        {CustomProperty<TImage>("Picture",
                                [](TImage& image, const PropertyValue& value) {
                                    image.Picture().LoadFromResource(value.String());
                                }),
         BoolProperty("Stretch", &TImage::SetStretch), BoolProperty("AutoSize", &TImage::SetAutoSize),
         BoolProperty("Transparent", &TImage::SetTransparent)});
    return table;
}

TImage::TImage(TComponent* owner) : TControl(owner) {
    picture_.OnChange = [this] { PictureChanged(); };
}

void TImage::SetStretch(bool stretch) {
    if (stretch_ == stretch)
        return;
    stretch_ = stretch;
    Invalidate();
}

void TImage::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    AdjustSize();
}

// The scaled copy leaves the transparent colour out of its averages only when made for a transparent
// picture, so it is made again.
void TImage::SetTransparent(bool transparent) {
    if (transparent_ == transparent)
        return;
    transparent_ = transparent;
    stretched_.reset();
    Invalidate();
}

// A picture keeps its pixels at any resolution; an image that takes its size from it does too.
void TImage::ScaleBy(int multiplier, int divisor) {
    TControl::ScaleBy(multiplier, divisor);
    AdjustSize();
}

void TImage::PictureChanged() {
    stretched_.reset();
    Invalidate();
    AdjustSize();
}

void TImage::AdjustSize() {
    if (autoSize_ && !picture_.Empty())
        SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
}

void TImage::Paint(Canvas& canvas) const {
    const TBitmap* bitmap = picture_.Bitmap();
    if (!bitmap)
        return;
    if (stretch_ && (bitmap->Width() != Width() || bitmap->Height() != Height()) && Width() > 0 &&
        Height() > 0) {
        if (!stretched_ || stretched_->Width() != Width() || stretched_->Height() != Height())
            stretched_ = ScaleBitmap(*bitmap, Width(), Height(), transparent_);
        bitmap = stretched_.get();
    }
    if (transparent_)
        canvas.DrawTransparent(*bitmap, 0, 0);
    else
        canvas.Draw(*bitmap, 0, 0);
}

} // namespace toolkit
