#pragma once

#include "Unit1.h"

#include <cstdint>

// What the game holds of the play in progress: the private fields of TForm1, read for tests that drive
// the game and see the state behind what it shows.
class GameState {
public:
    explicit GameState(const TForm1& game) : game_(game) {}

    double BallDx() const { return game_.dx; }
    double BallDy() const { return game_.dy; }
    std::int32_t SpeedUpClock() const { return game_.speedUpClock; }
    std::int32_t JumpInterval() const { return game_.jumpInterval; }
    std::int32_t JumpClock() const { return game_.jumpClock; }
    std::int32_t Missed() const { return game_.missed; }
    std::int32_t Points() const { return game_.points; }
    bool Hit() const { return game_.hit; }

private:
    const TForm1& game_;
};
