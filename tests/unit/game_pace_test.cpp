/*
 * Drives the game tick by tick and checks when the target jumps, how the interval between jumps
 * shrinks, where a jump may land and when misses end the game. Play keeps a long run alive by
 * hitting the target after each jump and hands back the ticks it noted, which the tests compare
 * with worked-out numbers. The remaining tests steer the random draws or leave the target unhit.
 */
#include "game_fixture.h"

namespace {

// Plays with a hit after every jump, so that no game ends, and notes the tick of every jump and
// every change of the interval.
struct PaceRecord {
    std::vector<int> jumpTicks;
    std::vector<std::pair<int, int>> intervalChanges; // tick, new interval
};

class PaceTest : public GameFixture {
protected:
    PaceRecord Play(int ticks) {
        PaceRecord record;
        // A second Play carries on a running game whose target may already be hit. Without a hit
        // here the first jump would count as a miss.
        if (!State().Hit())
            PressTargetAt(28, 28);
        int interval = State().JumpInterval();
        for (int tick = 1; tick <= ticks; ++tick) {
            Tick();
            // A jump sets this clock back to 0, so 0 after a tick marks that tick as a jump. The
            // press must follow at once, since ten unhit jumps end the game.
            if (State().JumpClock() == 0) {
                record.jumpTicks.push_back(tick);
                PressTargetAt(28, 28);
                EXPECT_TRUE(State().Hit()) << "tick " << tick << " target at " << Game().Target->Left() << ","
                                           << Game().Target->Top();
            }
            if (State().JumpInterval() != interval) {
                interval = State().JumpInterval();
                record.intervalChanges.emplace_back(tick, interval);
            }
        }
        return record;
    }
};

TEST_F(PaceTest, TheIntervalShortensEvery201TicksDownTo300AtTick3417) {
    PressNewGame();
    const PaceRecord record = Play(4000);
    ASSERT_EQ(record.intervalChanges.size(), 17u);
    for (std::size_t i = 0; i < record.intervalChanges.size(); ++i) {
        // For i = 0 this is tick 201 and 1900, for i = 16 tick 3417 and 1900 - 1600 = 300.
        EXPECT_EQ(record.intervalChanges[i].first, 201 * static_cast<int>(i + 1)) << "shortening " << i + 1;
        EXPECT_EQ(record.intervalChanges[i].second, 1900 - 100 * static_cast<int>(i));
    }
    EXPECT_EQ(record.intervalChanges.back().first, 3417);
    EXPECT_EQ(State().JumpInterval(), 300);
    EXPECT_EQ(State().Missed(), 0);
}

TEST_F(PaceTest, TheTargetJumpsEvery40TicksAtFirstAndEvery6AtTheEnd) {
    PressNewGame();
    const PaceRecord record = Play(4000);
    ASSERT_GE(record.jumpTicks.size(), 3u);
    EXPECT_EQ(record.jumpTicks[0], 40);
    EXPECT_EQ(record.jumpTicks[1], 80);
    // From tick 3417 on, 583 of the 4000 ticks are left, so the last three jumps all fall at the
    // interval of 300, which is 300 / 50 = 6 ticks.
    const auto last = record.jumpTicks.size() - 1;
    EXPECT_EQ(record.jumpTicks[last] - record.jumpTicks[last - 1], 6);
    EXPECT_EQ(record.jumpTicks[last - 1] - record.jumpTicks[last - 2], 6);
}

TEST_F(PaceTest, OnceAt300TheSpeedUpClockOnlyGrows) {
    PressNewGame();
    Play(3417);
    // Read right after the tick of the last shortening; a reset in the next 1000 ticks would break
    // the sum below.
    const int atFloor = State().SpeedUpClock();
    Play(1000);
    EXPECT_EQ(State().SpeedUpClock(), atFloor + 1000 * 50);
    EXPECT_EQ(State().JumpInterval(), 300);
}

TEST_F(GameFixture, TheTargetAlwaysLiesWhollyInsideTheClientArea) {
    PressNewGame();
    // A draw stays below its bound, hence the - 1: a client area 1024 wide and a target 63 wide
    // give 960.
    const int maxLeft = Game().ClientWidth() - Game().Target->Width() - 1;
    const int maxTop = Game().ClientHeight() - Game().Target->Height() - 1;
    for (const int percent : {0, 99, 100}) {
        Random().fallbackPercent = percent;
        TicksUntilJump();
        EXPECT_GE(Game().Target->Left(), 0);
        EXPECT_GE(Game().Target->Top(), 0);
        EXPECT_LE(Game().Target->Left(), maxLeft);
        EXPECT_LE(Game().Target->Top(), maxTop);
    }
    Random().fallbackPercent = 100;
    TicksUntilJump();
    EXPECT_EQ(Game().Target->Left(), maxLeft) << "the largest draw reaches the last place";
    EXPECT_EQ(Game().Target->Top(), maxTop);
}

TEST_F(GameFixture, AJumpDrawsTheHorizontalPlaceFirst) {
    PressNewGame();
    Game().Ball->SetVisible(false);
    // Cleared after the new game, so that entries 0 and 1 are the jump's own draws.
    Random().asked.clear();
    Random().script = {11, 22};
    TicksUntilJump();
    ASSERT_GE(Random().asked.size(), 2u);
    EXPECT_EQ(Random().asked[0], Game().ClientWidth() - Game().Target->Width());
    EXPECT_EQ(Random().asked[1], Game().ClientHeight() - Game().Target->Height());
    EXPECT_EQ(Game().Target->Left(), 11);
    EXPECT_EQ(Game().Target->Top(), 22);
}

TEST_F(GameFixture, TheTenthMissEndsTheGameWithTheScoreMessage) {
    PressNewGame();
    // This hit spares the jump at tick 40. The ten misses then fall at 80, 120, 160, 200, 238,
    // 276, 314, 352, 390 and 426.
    PressTargetAt(28, 28);
    TicksUntilJump();
    int ticks = 0;
    bool idleWhileShown = false;
    Dialogs().whileShown = [&](const toolkit::DialogRequest&) {
        idleWhileShown = Game().panGame->Visible() && !Game().Target->Visible() && !Game().Ball->Visible() &&
                         !Game().Timer1->Enabled();
    };
    while (Dialogs().shown.empty() && ticks < 10000) {
        Tick();
        ++ticks;
    }
    ASSERT_EQ(Dialogs().shown.size(), 1u);
    EXPECT_EQ(Dialogs().shown[0].Text, "Spielende, Du hast 500 Punkte.");
    EXPECT_EQ(Dialogs().shown[0].Caption, "Pluffel");
    EXPECT_EQ(Game().lbMissed->Caption(), "10");
    EXPECT_EQ(Game().lbPunkte->Caption(), "500") << "the score stays shown";
    EXPECT_TRUE(idleWhileShown) << "the start panel is up behind the box, the game parts are gone";
    // Unhit jumps at ticks 80 to 200 every 40, then every 38 after the first shortening (tick 201), the
    // tenth at tick 426 after the second (tick 402): 386 ticks after the hit jump at 40.
    EXPECT_EQ(ticks, 386);

    // After the box, the rest of the tick ran on the hidden target; a new game is possible.
    EXPECT_FALSE(State().Hit());
    EXPECT_TRUE(Game().panGame->Visible());
    PressNewGame();
    EXPECT_EQ(Game().lbPunkte->Caption(), "0");
    EXPECT_EQ(Game().lbMissed->Caption(), "0");
}

} // namespace
