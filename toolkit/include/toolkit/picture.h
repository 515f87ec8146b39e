#pragma once

#include "toolkit/color.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace toolkit {

class BitmapPixels;

// An immutable bitmap. Pictures share one when copied, which copies the picture as a whole.
class TBitmap {
public:
    // Reads a Windows BMP; throws EInvalidGraphic naming `what` when the data is not one.
    static std::shared_ptr<const TBitmap> FromBmp(std::span<const std::byte> data, std::string_view what);
    ~TBitmap();

    int Width() const;
    int Height() const;
    TColor Pixel(int x, int y) const;
    // The colour drawn as see-through when the picture is shown transparently: the bottom-left pixel's.
    TColor TransparentColor() const;

private:
    friend class BitmapPixels;
    explicit TBitmap(std::unique_ptr<BitmapPixels> pixels);

    std::unique_ptr<BitmapPixels> pixels_;
};

class TPicture {
public:
    const TBitmap* Bitmap() const { return bitmap_.get(); }
    bool Empty() const { return bitmap_ == nullptr; }
    int Width() const;
    int Height() const;

    void Assign(const TPicture& source) { SetBitmap(source.bitmap_); }
    void SetBitmap(std::shared_ptr<const TBitmap> bitmap);
    // Loads a BMP from the program's resources.
    void LoadFromResource(std::string_view name);

    std::function<void()> OnChange;

private:
    std::shared_ptr<const TBitmap> bitmap_;
};

} // namespace toolkit
