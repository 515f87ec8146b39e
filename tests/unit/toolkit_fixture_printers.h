/*
 * Lets gtest print colours and rectangles; it finds PrintTo through the namespace of the argument,
 * so both must stay in `toolkit`.
 */
#pragma once

#include "toolkit/color.h"
#include "toolkit/geometry.h"

#include <ostream>

// Readable values in failure messages.
namespace toolkit {
// int{} makes the channels print as numbers, not characters.
inline void PrintTo(const TColor& color, std::ostream* out) {
    *out << "(" << int{color.R} << "," << int{color.G} << "," << int{color.B} << ")";
}
inline void PrintTo(const TRect& rect, std::ostream* out) {
    *out << rect.Width() << " x " << rect.Height() << " at (" << rect.Left << "," << rect.Top << ")";
}
} // namespace toolkit
