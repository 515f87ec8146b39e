#pragma once

#include "toolkit/color.h"
#include "toolkit/picture.h"

#include <memory>

namespace toolkit {

inline constexpr int kErrorSymbolSize = 32;

// The error boxes' symbol: a red disc with a white cross, its smooth edge blended into `background`.
std::shared_ptr<const TBitmap> MakeErrorSymbol(TColor background);

} // namespace toolkit
