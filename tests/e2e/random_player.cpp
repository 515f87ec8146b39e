/*
 * Plays the game with random mouse input while keeping away from rectangles where a press is
 * forbidden. Each action picks its button first, then asks point_in for a place allowed for that
 * button, sends the input through the X client and notes it as text. The last few notes are kept
 * so that a failing test can tell what led up to it, and the counters record how much input was
 * sent. Pauses of random length between the steps vary the timing as well.
 */
#include "random_player.h"

#include <algorithm>
#include <sstream>
#include <thread>

namespace e2e {
namespace {

constexpr unsigned kButtons = 9; // Xvfb's pointer has ten; 8 and 9 are back and forward
constexpr std::size_t kRecentActions = 12;

} // namespace

RandomPlayer::RandomPlayer(XClient& x, Size screen, std::uint64_t seed)
    : x_(x), screen_(screen), random_(seed) {}

// The other half is spread over buttons 2 to 9, the wheel's included.
MouseButton RandomPlayer::any_button() {
    // Half of all presses are left presses, the one button the game counts.
    if (chance(0.5))
        return MouseButton::left;
    return static_cast<MouseButton>(uniform(2, static_cast<int>(kButtons)));
}

// Draws points until one is allowed. Two of the rectangles bar every button, while `no_left_` bars
// the left one alone, so callers must pass the button they will really use. The fallback corner
// may lie outside `area`; a caller that cares has to check.
Point RandomPlayer::point_in(const Rect& area, MouseButton button) {
    const auto allowed = [&](Point p) {
        return !never_.contains(p) && !(also_never_ && also_never_->contains(p)) &&
               !(button == MouseButton::left && no_left_ && no_left_->contains(p));
    };
    for (int attempt = 0; attempt < 200; ++attempt) {
        const Point p{uniform(area.x, area.right() - 1), uniform(area.y, area.bottom() - 1)};
        if (allowed(p))
            return p;
    }
    // Only when `area` lies inside a forbidden rectangle: the bottom-left corner is never one.
    return {1, screen_.height - 2};
}

// Drops the oldest entry once there are more than twelve.
void RandomPlayer::note(std::string action) {
    recent_.push_back(std::move(action));
    if (recent_.size() > kRecentActions)
        recent_.erase(recent_.begin());
}

std::string RandomPlayer::recent_actions() const {
    std::string text;
    for (const auto& a : recent_)
        text += "  " + a + "\n";
    return text;
}

void RandomPlayer::pause(int low_ms, int high_ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(uniform(low_ms, high_ms)));
}

void RandomPlayer::click(Point at, MouseButton button, int hold_ms) {
    std::ostringstream text;
    text << "button " << static_cast<unsigned>(button) << " at " << at << " held " << hold_ms << " ms";
    // Noted before the click is sent, so the action is on record even if sending it fails.
    note(text.str());
    x_.click(at, button, std::chrono::milliseconds(hold_ms));
    ++presses_;
}

void RandomPlayer::double_click(Point at, MouseButton button) {
    std::ostringstream text;
    text << "double click of button " << static_cast<unsigned>(button) << " at " << at;
    note(text.str());
    x_.double_click(at, button);
    presses_ += 2;
    ++double_clicks_;
}

// Presses inside `area` but then drags across the whole screen, and releases at the last stop. The
// stops are chosen for the same button, so a left drag does not stop or end where left is barred.
// The note is written last because the route is known only then.
void RandomPlayer::held(const Rect& area) {
    const MouseButton button = any_button();
    const Point from = point_in(area, button);
    const Rect screen{0, 0, screen_.width, screen_.height};
    std::ostringstream text;
    text << "button " << static_cast<unsigned>(button) << " held from " << from;
    x_.move_pointer(from);
    x_.press(button);
    ++presses_;
    ++held_;
    const int stops = uniform(1, 4);
    for (int i = 0; i < stops; ++i) {
        pause(30, 400);
        const Point via = point_in(screen, button);
        x_.move_pointer(via);
        text << " via " << via;
    }
    pause(0, 300);
    x_.release(button);
    note(text.str() + ", released there");
}

void RandomPlayer::chord(const Rect& area) {
    std::vector<MouseButton> buttons;
    const int count = uniform(2, 3);
    while (static_cast<int>(buttons.size()) < count) {
        // The range grows with the buttons already chosen: 1 to 3 for the first, 1 to 4 for the
        // second, 1 to 5 for the third. Repeats are drawn again, since a button can't be pressed
        // twice without a release.
        const MouseButton b = static_cast<MouseButton>(uniform(1, 3 + static_cast<int>(buttons.size())));
        if (std::find(buttons.begin(), buttons.end(), b) == buttons.end())
            buttons.push_back(b);
    }
    const bool has_left = std::find(buttons.begin(), buttons.end(), MouseButton::left) != buttons.end();
    // One left button in the chord is enough to make the left-only rectangle apply; `right` stands
    // for any other mix.
    const Point at = point_in(area, has_left ? MouseButton::left : MouseButton::right);
    std::ostringstream text;
    text << "buttons";
    x_.move_pointer(at);
    for (const MouseButton b : buttons) {
        x_.press(b);
        ++presses_;
        text << ' ' << static_cast<unsigned>(b);
        pause(0, 80);
    }
    // Shuffled so that the release order is independent of the press order, which the note keeps.
    std::shuffle(buttons.begin(), buttons.end(), random_);
    for (const MouseButton b : buttons) {
        pause(0, 120);
        x_.release(b);
    }
    text << " together at " << at;
    note(text.str());
}

// In X a wheel turn is a press and release of a button from 4 to 7, so each turn counts as one
// press.
void RandomPlayer::wheel(const Rect& area) {
    const Point at = point_in(area, MouseButton::wheel_up);
    const int turns = uniform(2, 10);
    const auto button = static_cast<MouseButton>(uniform(4, 7));
    x_.move_pointer(at);
    for (int i = 0; i < turns; ++i) {
        x_.press(button);
        x_.release(button);
        ++presses_;
    }
    std::ostringstream text;
    text << turns << " turns of button " << static_cast<unsigned>(button) << " at " << at;
    note(text.str());
}

// Out of 100: 45 clicks, 15 double clicks, 15 drags, 10 chords, 7 wheel turns and 8 bare moves. A
// draw of 80, for instance, is past 75 and below 85 and gives a chord.
void RandomPlayer::act_within(const Rect& area) {
    const int kind = uniform(0, 99);
    if (kind < 45) {
        const MouseButton button = any_button();
        click(point_in(area, button), button, uniform(0, 150));
    } else if (kind < 60) {
        const MouseButton button = any_button();
        double_click(point_in(area, button), button);
    } else if (kind < 75) {
        held(area);
    } else if (kind < 85) {
        chord(area);
    } else if (kind < 92) {
        wheel(area);
    } else {
        const Point to = point_in(area, MouseButton::right);
        x_.move_pointer(to);
        std::ostringstream text;
        text << "moved to " << to;
        note(text.str());
    }
    pause(0, 100);
}

void RandomPlayer::act() {
    act_within({0, 0, screen_.width, screen_.height});
}

// Does nothing, and counts no press, when point_in fell back to its corner outside `target`.
void RandomPlayer::press_inside(const Rect& target) {
    const Point at = point_in(target, MouseButton::left);
    if (!target.contains(at))
        return;
    click(at, MouseButton::left, uniform(10, 80));
}

} // namespace e2e
