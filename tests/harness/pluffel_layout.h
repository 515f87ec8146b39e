#pragma once

#include "geometry.h"
#include "picture.h"

namespace harness {

inline constexpr Rgb kBevelShadow{160, 160, 160};

// Where the game puts things on a screen of any size, in screen pixels.
struct PluffelLayout {
    Size screen;

    static constexpr Size kPanelSize{435, 171};
    static constexpr Size kFaceSize{58, 58};
    static constexpr Size kTargetSize{63, 58};
    static constexpr Size kBallSize{29, 29};
    static constexpr Point kNose{28, 28};

    // Centred, with odd free space rounded towards the top left.
    Rect Panel() const {
        return {(screen.width - kPanelSize.width) / 2, (screen.height - kPanelSize.height) / 2,
                kPanelSize.width, kPanelSize.height};
    }
    Rect Title() const { return Rect{66, 8, 300, 80}.Moved(Panel().TopLeft()); }
    Rect NewGameButton() const { return Rect{114, 95, 193, 62}.Moved(Panel().TopLeft()); }
    Rect Version() const { return Rect{313, 71, 110, 20}.Moved(Panel().TopLeft()); }
    Rect CloseButton() const { return {screen.width - 26, 6, 23, 22}; }

    Rect PointsCaption() const { return {5, 6, 100, 31}; }
    Rect MissedCaption() const { return {6, 35, 100, 31}; }
    // The value labels overlap by a few rows; their glyphs do not, so each area stops where the
    // other's glyphs could start.
    Rect PointsValue() const { return {111, 6, 160, 30}; }
    Rect MissedValue() const { return {111, 36, 160, 31}; }
    Rect PlaceholderPoints() const { return {111, 6, 10, 31}; }
    Rect PlaceholderMissed() const { return {111, 36, 10, 31}; }

    // The start panel's bevel is where the layout puts it: white top and left, grey bottom and right.
    bool StartPanelShown(const Picture& shot) const {
        const Rect p = Panel();
        return shot.At(p.x, p.y + p.height / 2) == kWhite && shot.At(p.x + p.width / 2, p.y) == kWhite &&
               shot.At(p.Right() - 1, p.y + p.height / 2) == kBevelShadow &&
               shot.At(p.x + p.width / 2, p.Bottom() - 1) == kBevelShadow;
    }
};

} // namespace harness
