/*
 * Holds a shared bitmap, 0 × 0 while there is none, and calls OnChange after each replacement,
 * when the new size already applies.
 */
#include "toolkit/picture.h"

#include "toolkit/resources.h"

namespace toolkit {

int TPicture::Width() const {
    return bitmap_ ? bitmap_->Width() : 0;
}

int TPicture::Height() const {
    return bitmap_ ? bitmap_->Height() : 0;
}

void TPicture::SetBitmap(std::shared_ptr<const TBitmap> bitmap) {
    bitmap_ = std::move(bitmap);
    if (OnChange)
        OnChange();
}

void TPicture::LoadFromResource(std::string_view name) {
    // The bitmap is read first, so if that throws, the old one stays.
    SetBitmap(TBitmap::FromBmp(FindResource(name), name));
}

} // namespace toolkit
