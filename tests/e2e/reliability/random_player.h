#pragma once

#include "geometry.h"
#include "x_client.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace e2e {
using namespace harness;

// A player's mouse gone wild: every button, at random places and moments, single and double presses,
// buttons held while the pointer wanders, several buttons at once, the wheel. It never presses
// inside `never` (the program's close button) and never presses the left button inside `no_left`
// (where the score box's OK button will appear, so the box is not closed before it is read). Every
// action is seeded from one generator, so a run can be replayed from its seed.
class RandomPlayer {
public:
    RandomPlayer(XClient& x, Size screen, std::uint64_t seed);

    void SetNever(const Rect& area) { never_ = area; }
    // A second rectangle kept free of presses and releases for a while, e.g. a dialog's button.
    void SetAlsoNever(const std::optional<Rect>& area) { also_never_ = area; }
    void SetNoLeft(const std::optional<Rect>& area) { no_left_ = area; }

    // One random action anywhere on the screen, then a random pause.
    void Act();
    // One random action with its presses inside `area` (and outside `never`).
    void ActWithin(const Rect& area);
    // A left press inside `target`, at any of its points.
    void PressInside(const Rect& target);

    std::mt19937_64& Random() { return random_; }
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }

    long Presses() const { return presses_; }
    long DoubleClicks() const { return double_clicks_; }
    long HeldPresses() const { return held_; }
    // The last few actions, for a failure message.
    std::string RecentActions() const;

private:
    Point PointIn(const Rect& area, MouseButton button);
    MouseButton AnyButton();
    void Click(Point at, MouseButton button, int hold_ms);
    void DoubleClick(Point at, MouseButton button);
    void Held(const Rect& area);
    void Chord(const Rect& area);
    void Wheel(const Rect& area);
    void Pause(int low_ms, int high_ms);
    void Note(std::string action);

    XClient& x_;
    Size screen_;
    std::mt19937_64 random_;
    Rect never_;
    std::optional<Rect> also_never_;
    std::optional<Rect> no_left_;
    long presses_ = 0;
    long double_clicks_ = 0;
    long held_ = 0;
    std::vector<std::string> recent_;
};

} // namespace e2e
