#pragma once

#include "geometry.h"
#include "picture.h"

namespace e2e {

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
    Rect panel() const {
        return {(screen.width - kPanelSize.width) / 2, (screen.height - kPanelSize.height) / 2,
                kPanelSize.width, kPanelSize.height};
    }
    Rect title() const { return Rect{66, 8, 300, 80}.moved(panel().top_left()); }
    Rect new_game_button() const { return Rect{114, 95, 193, 62}.moved(panel().top_left()); }
    Rect version() const { return Rect{313, 71, 110, 20}.moved(panel().top_left()); }
    Rect close_button() const { return {screen.width - 26, 6, 23, 22}; }

    Rect points_caption() const { return {5, 6, 100, 31}; }
    Rect missed_caption() const { return {6, 35, 100, 31}; }
    // The value labels overlap by a few rows; their glyphs do not, so each area stops where the
    // other's glyphs could start.
    Rect points_value() const { return {111, 6, 160, 30}; }
    Rect missed_value() const { return {111, 36, 160, 31}; }
    Rect placeholder_points() const { return {111, 6, 10, 31}; }
    Rect placeholder_missed() const { return {111, 36, 10, 31}; }

    // The start panel's bevel is where the layout puts it: white top and left, grey bottom and right.
    bool start_panel_shown(const Picture& shot) const {
        const Rect p = panel();
        return shot.at(p.x, p.y + p.height / 2) == kWhite && shot.at(p.x + p.width / 2, p.y) == kWhite &&
               shot.at(p.right() - 1, p.y + p.height / 2) == kBevelShadow &&
               shot.at(p.x + p.width / 2, p.bottom() - 1) == kBevelShadow;
    }
};

} // namespace e2e
