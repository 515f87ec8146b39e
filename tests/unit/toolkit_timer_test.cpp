/*
 * Checks when a timer fires and how long the message loop waits for it, on a clock moved by hand,
 * so the tests need no real delay. RunTo sets the time in milliseconds since the start and runs
 * one pass of the loop; the handler notes each firing in `fired`. The grid cases cover late
 * passes, the single tests cover switching off, missing settings and destruction, and
 * TimerWaitTest looks at the wait the loop asks of the platform.
 */
#include "toolkit/application.h"
#include "toolkit/fake_platform.h"
#include "toolkit/testing.h"
#include "toolkit/timer.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A 50 ms timer started at time 0 of a clock moved by hand; it records the times it fired at.
class TimerFixture : public ::testing::Test {
public:
    void SetUp() override {
        timer = std::make_unique<toolkit::TTimer>(nullptr);
        // Switched off during the setup, so that the first interval begins with the last call, at
        // time 0.
        timer->SetEnabled(false);
        timer->SetInterval(50);
        timer->SetOnTimer([this](toolkit::TComponent*) { fired.push_back(now); });
        timer->SetEnabled(true);
    }
    // Ends the timer before members are destroyed. In TimerWaitTest the platform scope belongs to
    // the derived class and would otherwise go before the timer.
    void TearDown() override { timer.reset(); }

    // Moves the clock to `ms` after the start and lets the loop run once.
    void RunTo(int ms) {
        // `ms` counts from the start, not from the last call, so times must not go backwards.
        // `now` is set before the loop runs because the handler reads it.
        clock.Advance(std::chrono::milliseconds(ms - now));
        now = ms;
        toolkit::Application().ProcessMessages();
    }
    void RunThrough(const std::vector<int>& times) {
        for (const int ms : times)
            RunTo(ms);
    }

    toolkit::testing::ManualClock clock;
    int now = 0;
    std::vector<int> fired;
    std::unique_ptr<toolkit::TTimer> timer;
};

struct GridCase {
    const char* name;
    std::vector<int> passes;
    std::vector<int> fires;
};

std::ostream& operator<<(std::ostream& out, const GridCase& c) {
    return out << c.name;
}

class TimerGridTest : public TimerFixture, public ::testing::WithParamInterface<GridCase> {};

TEST_P(TimerGridTest, FiresOnAFixedGridAndNeverCatchesUpABacklog) {
    RunThrough(GetParam().passes);
    EXPECT_EQ(fired, GetParam().fires);
}

// A pass at 60 serves the deadline of 50 and the next stays at 100, not 110. At 100 without an
// earlier pass, two deadlines are due but one firing results, and 150 follows. At 175 three have
// gone by: it fires once and counts anew from there, so 200 stays silent and 225 fires.
INSTANTIATE_TEST_SUITE_P(
    Passes, TimerGridTest,
    ::testing::Values(GridCase{"EveryInterval", {49, 50, 99, 100, 149, 150, 200}, {50, 100, 150, 200}},
                      GridCase{"LateTickKeepsTheGrid", {60, 99, 100, 130, 150}, {60, 100, 150}},
                      GridCase{"OneIntervalBehindFiresOnce", {100, 149, 150}, {100, 150}},
                      GridCase{"FarBehindFiresOnceThenFromNow", {175, 200, 224, 225, 275}, {175, 225, 275}},
                      GridCase{"ManyPassesBetweenDeadlines", {10, 20, 30, 40, 50, 60, 70}, {50}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(TimerFixture, DisablingStopsItAndEnablingStartsANewIntervalFromNow) {
    RunThrough({50, 60});
    timer->SetEnabled(false);
    RunThrough({100, 150, 500});
    EXPECT_EQ(fired, std::vector<int>{50});
    RunTo(530);
    timer->SetEnabled(true);
    // Enabled at 530, it is due at 530 + 50 = 580; the old grid would have fired at 550.
    RunThrough({550, 579, 580, 630});
    EXPECT_EQ(fired, (std::vector<int>{50, 580, 630}));
}

TEST_F(TimerFixture, RunsOnlyWithAPositiveIntervalAndAHandler) {
    // Still enabled, but with an interval of 0 it rests instead of firing on each pass.
    timer->SetInterval(0);
    RunThrough({50, 100, 1000});
    EXPECT_TRUE(fired.empty()) << "no interval";

    auto handler = timer->OnTimer();
    timer->SetOnTimer(nullptr);
    timer->SetInterval(50);
    RunThrough({1050, 1100});
    EXPECT_TRUE(fired.empty()) << "no handler";

    RunTo(1130);
    // Giving the handler back at 1130 starts a full interval, hence 1180.
    timer->SetOnTimer(handler);
    RunThrough({1150, 1179, 1180});
    EXPECT_EQ(fired, std::vector<int>{1180});
}

TEST_F(TimerFixture, DestroyedTimerNeverFires) {
    RunTo(50);
    // It has just fired and would be due again at 100.
    timer.reset();
    RunThrough({100, 150});
    EXPECT_EQ(fired, std::vector<int>{50});
}

struct WaitCase {
    const char* name;
    std::chrono::nanoseconds sinceStart;
    std::chrono::nanoseconds wait;
};

std::ostream& operator<<(std::ostream& out, const WaitCase& c) {
    return out << c.name;
}

class TimerWaitTest : public TimerFixture, public ::testing::WithParamInterface<WaitCase> {
public:
    // Members are built before SetUp runs, so the fake platform is in place when the timer is
    // created.
    toolkit::testing::PlatformScope scope{
        toolkit::DesktopMonitors{{toolkit::TRect::FromSize(0, 0, 640, 480)}, 0}};
};

// A wait rounded to whole milliseconds would wake up to a millisecond off the grid, a different amount
// each tick.
TEST_P(TimerWaitTest, TheLoopWaitsExactlyUntilTheNextDeadline) {
    // The clock is moved directly because RunTo knows only whole milliseconds and would already
    // run the loop.
    clock.Advance(GetParam().sinceStart);
    toolkit::Application().HandleMessage();
    const auto& waits = scope.platform().Waits();
    ASSERT_FALSE(waits.empty());
    ASSERT_TRUE(waits.front().has_value()) << "a running timer bounds the wait";
    EXPECT_EQ(*waits.front(), GetParam().wait);
}

// The wait is what remains of 50 ms: 50,000,000 - 12,345,678 = 37,654,322 ns. Once the deadline is
// reached or passed it is 0, never negative.
INSTANTIATE_TEST_SUITE_P(Deadlines, TimerWaitTest,
                         ::testing::Values(WaitCase{"JustStarted", 0ns, 50ms},
                                           WaitCase{"AFractionOfAMillisecondIn", 300us, 49700us},
                                           WaitCase{"NanosecondsIn", 12345678ns, 37654322ns},
                                           WaitCase{"ANanosecondBefore", 49999999ns, 1ns},
                                           WaitCase{"Due", 50ms, 0ns}, WaitCase{"Overdue", 70ms, 0ns}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

} // namespace
