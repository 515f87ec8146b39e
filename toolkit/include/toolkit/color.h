/*
 * Defines a colour of three 8-bit channels, black by default, and the named colours the controls
 * use.
 */
#pragma once

#include <cstdint>

namespace toolkit {

struct TColor {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    friend bool operator==(const TColor&, const TColor&) = default;
};

inline constexpr TColor clBlack{0, 0, 0};
inline constexpr TColor clWhite{255, 255, 255};
inline constexpr TColor clRed{255, 0, 0};
inline constexpr TColor clYellow{255, 255, 0};
inline constexpr TColor clGray{128, 128, 128};
inline constexpr TColor clBtnFace{240, 240, 240};
// Has the same channels as clWhite, so the two compare equal.
inline constexpr TColor clBtnHighlight{255, 255, 255};
inline constexpr TColor clBtnShadow{160, 160, 160};
inline constexpr TColor clGrayText{109, 109, 109};

} // namespace toolkit
