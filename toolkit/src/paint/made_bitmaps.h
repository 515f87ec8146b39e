#pragma once

#include "toolkit/color.h"
#include "toolkit/picture.h"

#include <memory>
#include <span>
#include <string_view>

namespace toolkit {

// A bitmap made from its pixels' colours, rows top first; throws EInvalidGraphic naming `what` when
// the colours do not fill width × height.
std::shared_ptr<const TBitmap> BitmapOfColors(int width, int height, std::span<const TColor> colors,
                                              std::string_view what);

// A copy scaled to the size by averaging; with keepTransparent, transparent pixels are left out of
// the averages, so the transparent colour never blends into the picture's edge.
std::shared_ptr<const TBitmap> ScaleBitmap(const TBitmap& source, int width, int height,
                                           bool keepTransparent);

} // namespace toolkit
