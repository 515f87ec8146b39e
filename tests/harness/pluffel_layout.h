#pragma once

#include "geometry.h"
#include "picture.h"

#include <map>
#include <string>
#include <string_view>

namespace harness {

inline constexpr Rgb kBevelShadow{160, 160, 160};

// The window as a layout file designs it: the form's client size and each control's rectangle in
// its parent's coordinates, as the game is built from it.
class DesignedLayout {
public:
    // resources/Unit1.layout.json, read once.
    static const DesignedLayout& Game();
    // Throws std::runtime_error when the text is no layout.
    static DesignedLayout Parse(std::string_view json);

    Size Client() const { return client_; }
    // Throws std::runtime_error for a control the layout does not have.
    Rect Of(std::string_view control) const;
    // Whether the control keeps its distance to the form's right edge rather than to its left one.
    bool FollowsRightEdge(std::string_view control) const;

private:
    struct Control {
        Rect bounds;
        bool followsRightEdge = false;
    };
    const Control& Find(std::string_view control) const;

    Size client_;
    std::map<std::string, Control, std::less<>> controls_;
};

// Where the game puts things on a screen of any size, in screen pixels.
struct PluffelLayout {
    Size screen;
    const DesignedLayout* designed = &DesignedLayout::Game();

    // The face pictures' nose: the middle of a 58 x 58 face.
    static constexpr Point kNose{28, 28};
    static Size FaceSize() { return DesignedLayout::Game().Of("Image1").Extent(); }
    static Size TargetSize() { return DesignedLayout::Game().Of("Target").Extent(); }
    static Size BallSize() { return DesignedLayout::Game().Of("Ball").Extent(); }

    // Centred, with odd free space rounded towards the top left.
    Rect Panel() const;
    Rect NewGameButton() const { return InPanel("btnNew"); }
    Rect CloseButton() const;

    // Where text is read: from a label's top left, as far as its glyphs may reach in the tests' fonts.
    Rect Title() const { return Reading(InPanel("lbTitle"), {300, 80}); }
    Rect Version() const { return Reading(InPanel("Label3"), {110, 20}); }
    Rect PointsCaption() const { return Reading(designed->Of("Label1"), {100, 31}); }
    Rect MissedCaption() const { return Reading(designed->Of("Label2"), {100, 31}); }
    // The value labels overlap by a few rows; their glyphs do not, so each area stops where the
    // other's glyphs could start.
    Rect PointsValue() const { return Reading(designed->Of("lbPunkte"), {160, 30}); }
    Rect MissedValue() const { return Reading(designed->Of("lbMissed"), {160, 31}); }
    Rect PlaceholderPoints() const { return Reading(designed->Of("lbPunkte"), {10, 31}); }
    Rect PlaceholderMissed() const { return Reading(designed->Of("lbMissed"), {10, 31}); }

    // The start panel's bevel is where the layout puts it: white top and left, grey bottom and right.
    bool StartPanelShown(const Picture& shot) const {
        const Rect p = Panel();
        return shot.At(p.x, p.y + p.height / 2) == kWhite && shot.At(p.x + p.width / 2, p.y) == kWhite &&
               shot.At(p.Right() - 1, p.y + p.height / 2) == kBevelShadow &&
               shot.At(p.x + p.width / 2, p.Bottom() - 1) == kBevelShadow;
    }

private:
    Rect InPanel(std::string_view control) const { return designed->Of(control).Moved(Panel().TopLeft()); }
    static Rect Reading(const Rect& label, Size area) { return {label.x, label.y, area.width, area.height}; }
};

} // namespace harness
