/*
 * Turns draws from one seeded generator into mouse input on an X client. Act gives ActWithin the
 * whole screen; ActWithin draws a kind of action and passes the area on. The button is settled
 * before the point, because PointIn checks against rectangles that depend on the button. Pauses
 * and the shuffle use the same generator, so an added or reordered draw changes what a given seed
 * plays from there on.
 */
#include "random_player.h"

#include <algorithm>
#include <sstream>
#include <thread>

namespace e2e {
using namespace harness;
namespace {

constexpr unsigned kButtons = 9; // Xvfb's pointer has ten; 8 and 9 are back and forward
constexpr std::size_t kRecentActions = 12;

} // namespace

RandomPlayer::RandomPlayer(XClient& x, Size screen, std::uint64_t seed)
    : x_(x), screen_(screen), random_(seed) {}

MouseButton RandomPlayer::AnyButton() {
    // Half of all presses are left presses, the one button the game counts.
    if (Chance(0.5))
        return MouseButton::left;
    // The other half is spread evenly over buttons 2 to 9, both ends included, so each comes up in
    // one draw of sixteen.
    return static_cast<MouseButton>(Uniform(2, static_cast<int>(kButtons)));
}

// Draws points until one is allowed, at most 200 times. Right() and Bottom() lie just past the
// area, hence the minus one: x = 10 with width 5 gives 10 to 14. The area must not be empty, or
// Uniform would get a low bound above its high one.
Point RandomPlayer::PointIn(const Rect& area, MouseButton button) {
    const auto allowed = [&](Point p) {
        return !never_.Contains(p) && !(also_never_ && also_never_->Contains(p)) &&
               !(button == MouseButton::left && no_left_ && no_left_->Contains(p));
    };
    for (int attempt = 0; attempt < 200; ++attempt) {
        const Point p{Uniform(area.x, area.Right() - 1), Uniform(area.y, area.Bottom() - 1)};
        if (allowed(p))
            return p;
    }
    // Only when `area` lies inside a forbidden rectangle: the bottom-left corner is never one.
    return {1, screen_.height - 2};
}

void RandomPlayer::Note(std::string action) {
    recent_.push_back(std::move(action));
    if (recent_.size() > kRecentActions)
        recent_.erase(recent_.begin());
}

std::string RandomPlayer::RecentActions() const {
    std::string text;
    for (const auto& a : recent_)
        text += "  " + a + "\n";
    return text;
}

void RandomPlayer::Pause(int low_ms, int high_ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(Uniform(low_ms, high_ms)));
}

void RandomPlayer::Click(Point at, MouseButton button, int hold_ms) {
    std::ostringstream text;
    text << "button " << static_cast<unsigned>(button) << " at " << at << " held " << hold_ms << " ms";
    Note(text.str());
    x_.Click(at, button, std::chrono::milliseconds(hold_ms));
    ++presses_;
}

void RandomPlayer::DoubleClick(Point at, MouseButton button) {
    std::ostringstream text;
    text << "double click of button " << static_cast<unsigned>(button) << " at " << at;
    Note(text.str());
    x_.DoubleClick(at, button);
    presses_ += 2;
    ++double_clicks_;
}

// Only the starting point is tied to the area; the stops range over the whole screen. Each stop is
// checked for the held button, and there is at least one, so the release happens at a checked
// point too.
void RandomPlayer::Held(const Rect& area) {
    const MouseButton button = AnyButton();
    const Point from = PointIn(area, button);
    const Rect screen{0, 0, screen_.width, screen_.height};
    std::ostringstream text;
    text << "button " << static_cast<unsigned>(button) << " held from " << from;
    x_.MovePointer(from);
    x_.Press(button);
    ++presses_;
    ++held_;
    const int stops = Uniform(1, 4);
    for (int i = 0; i < stops; ++i) {
        Pause(30, 400);
        const Point via = PointIn(screen, button);
        x_.MovePointer(via);
        text << " via " << via;
    }
    Pause(0, 300);
    x_.Release(button);
    Note(text.str() + ", released there");
}

void RandomPlayer::Chord(const Rect& area) {
    std::vector<MouseButton> buttons;
    const int count = Uniform(2, 3);
    while (static_cast<int>(buttons.size()) < count) {
        // The range grows with the picks: 1 to 3, then 1 to 4, then 1 to 5. It stays wider than
        // the number already picked, so redrawing duplicates comes to an end.
        const MouseButton b = static_cast<MouseButton>(Uniform(1, 3 + static_cast<int>(buttons.size())));
        if (std::find(buttons.begin(), buttons.end(), b) == buttons.end())
            buttons.push_back(b);
    }
    const bool has_left = std::find(buttons.begin(), buttons.end(), MouseButton::left) != buttons.end();
    // PointIn treats only the left button differently, so right can stand for a chord without it.
    const Point at = PointIn(area, has_left ? MouseButton::left : MouseButton::right);
    std::ostringstream text;
    text << "buttons";
    x_.MovePointer(at);
    for (const MouseButton b : buttons) {
        x_.Press(b);
        ++presses_;
        text << ' ' << static_cast<unsigned>(b);
        Pause(0, 80);
    }
    // The release order is drawn anew, so the first button down need not be the first up.
    std::shuffle(buttons.begin(), buttons.end(), random_);
    for (const MouseButton b : buttons) {
        Pause(0, 120);
        x_.Release(b);
    }
    text << " together at " << at;
    Note(text.str());
}

void RandomPlayer::Wheel(const Rect& area) {
    const Point at = PointIn(area, MouseButton::wheel_up);
    const int turns = Uniform(2, 10);
    const auto button = static_cast<MouseButton>(Uniform(4, 7));
    x_.MovePointer(at);
    for (int i = 0; i < turns; ++i) {
        x_.Press(button);
        x_.Release(button);
        ++presses_;
    }
    std::ostringstream text;
    text << turns << " turns of button " << static_cast<unsigned>(button) << " at " << at;
    Note(text.str());
}

void RandomPlayer::ActWithin(const Rect& area) {
    // Out of 100 draws on average 45 are clicks, 15 double clicks, 15 held presses, 10 chords, 7
    // wheel turns and 8 bare moves: 84 is still a chord, 85 the wheel.
    const int kind = Uniform(0, 99);
    if (kind < 45) {
        const MouseButton button = AnyButton();
        Click(PointIn(area, button), button, Uniform(0, 150));
    } else if (kind < 60) {
        const MouseButton button = AnyButton();
        DoubleClick(PointIn(area, button), button);
    } else if (kind < 75) {
        Held(area);
    } else if (kind < 85) {
        Chord(area);
    } else if (kind < 92) {
        Wheel(area);
    } else {
        const Point to = PointIn(area, MouseButton::right);
        x_.MovePointer(to);
        std::ostringstream text;
        text << "moved to " << to;
        Note(text.str());
    }
    Pause(0, 100);
}

void RandomPlayer::Act() {
    ActWithin({0, 0, screen_.width, screen_.height});
}

void RandomPlayer::PressInside(const Rect& target) {
    const Point at = PointIn(target, MouseButton::left);
    // PointIn may have fallen back to the corner of the screen; then nothing is pressed and the
    // press count stays as it was.
    if (!target.Contains(at))
        return;
    Click(at, MouseButton::left, Uniform(10, 80));
}

} // namespace e2e
