/*
 * Each case starts a new game, presses at one offset from the target's corner and checks the
 * points that follow. The zero must be on the screen before the press, or the number read later
 * would say nothing about that press. Cases that score wait for the new number, while cases that
 * score nothing pause and then read the points once.
 */
#include "game_session.h"

#include <gtest/gtest.h>
#include <thread>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

struct PressCase {
    const char* name;
    Point offset; // from the target's top-left corner
    int points;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PressCase. Without it a failing case would show its parameter as raw bytes.
void PrintTo(const PressCase& c, std::ostream* out) {
    *out << c.name << " at " << c.offset << " -> " << c.points;
}

// The whole 63 x 58 target rectangle takes presses: the picture's transparent corners and the
// 5-pixel strip right of the 58 x 58 picture count like the face, only the nose counts more.
class TargetArea : public testing::TestWithParam<PressCase> {
protected:
    // GoogleTest builds a new fixture for each case, so no points carry over from one press to the
    // next.
    TargetArea() : session_(Size{800, 600}) {}
    GameSession session_;
};

TEST_P(TargetArea, PressScores) {
    const PressCase& c = GetParam();
    session_.PressNewGame();
    const auto zero = session_.WaitForPoints("0", 5s);
    // The picture has to be taken here, because the ASSERT below leaves the test at once.
    if (!zero.satisfied)
        session_.Screenshot("not_started");
    ASSERT_TRUE(zero.satisfied) << "expected points \"0\" after starting, got \"" << zero.last << "\"; "
                                << session_.Diagnostics();
    const auto press = session_.PressTargetAfterJump(c.offset);
    ASSERT_TRUE(press.has_value()) << "could not press the target within six jumps; "
                                   << session_.Diagnostics();
    session_.Save(press->before, "before_press");
    session_.Save(press->after, "after_press");
    const Point at = press->at;
    if (c.points == 0) {
        // Nothing to wait for: give the program the time a score would take, then look.
        std::this_thread::sleep_for(1s);
        // press->after was taken before the pause, so a late change can only be seen in a new
        // screenshot.
        const std::string points = session_.ReadPoints(session_.Screenshot());
        EXPECT_EQ(points, "0") << "a press at " << at << ", outside the target " << press->target.Rectangle()
                               << ", changed the points";
    } else {
        const auto points = session_.WaitForPoints(std::to_string(c.points), 3s);
        EXPECT_TRUE(points.satisfied)
            << "expected \"" << c.points << "\" after a press at " << at << " (offset " << c.offset
            << ") on the target at " << press->target.top_left << ", got \"" << points.last << "\"";
    }
}

// Columns 0 to 62 and rows 0 to 57 belong to the target. So {62, 57} is its last pixel, while {63,
// 30} and {30, 58} are each one step outside.
INSTANTIATE_TEST_SUITE_P(Presses, TargetArea,
                         testing::Values(PressCase{"Nose", {28, 28}, 500},
                                         PressCase{"TransparentTopLeftCorner", {1, 1}, 100},
                                         PressCase{"TransparentBottomLeftCorner", {1, 56}, 100},
                                         PressCase{"StripRightOfThePicture", {60, 30}, 100},
                                         PressCase{"StripBottomRightCorner", {62, 57}, 100},
                                         PressCase{"Cheek", {10, 30}, 100},
                                         PressCase{"JustRightOfTheRectangle", {63, 30}, 0},
                                         PressCase{"JustBelowTheRectangle", {30, 58}, 0}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

} // namespace
} // namespace e2e
