#pragma once

#include "Unit1.h"
#include "game_state.h"
#include "scripted_random.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"
#include "toolkit/screen.h"
#include "toolkit/speed_button.h"
#include "toolkit/testing.h"
#include "toolkit/timer.h"

#include <gtest/gtest.h>
#include <memory>

// The game's window built from the real layout, shown on the dummy screen, with scripted random
// numbers and boxes that answer themselves.
class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        form = toolkit::CreateLoadedForm<TForm1>();
        form->Show();
        toolkit::Application().ProcessMessages();
    }
    void TearDown() override { form.reset(); }

    TForm1& Game() { return *form; }
    GameState State() const { return GameState(*form); }
    ScriptedRandom& Random() { return randomScope.Random(); }
    toolkit::testing::ScriptedDialogs& Dialogs() { return dialogScope.dialogs(); }

    // Presses on "Neues Spiel " as the player does.
    void PressNewGame() {
        const auto origin = Game().btnNew->FormOrigin();
        toolkit::testing::ClickMouse(Game(), origin.X + 10, origin.Y + 10);
    }
    void PressTargetAt(int x, int y, toolkit::TMouseButton button = toolkit::TMouseButton::mbLeft) {
        toolkit::testing::PressMouse(Game(), Game().Target->Left() + x, Game().Target->Top() + y, button);
        toolkit::testing::ReleaseMouse(Game(), Game().Target->Left() + x, Game().Target->Top() + y, button);
    }
    void Tick() { Game().Timer1Timer(Game().Timer1); }
    // Ticks until the target jumps; returns how many ticks that took.
    int TicksUntilJump() {
        for (int ticks = 1; ticks <= 1000; ++ticks) {
            Tick();
            if (State().JumpClock() == 0)
                return ticks;
        }
        ADD_FAILURE() << "the target did not jump within 1000 ticks";
        return -1;
    }

    // Real time never reaches the game timer: the tests tick it themselves.
    toolkit::testing::ManualClock clock;
    ScriptedRandomScope randomScope;
    toolkit::testing::DialogScope dialogScope;
    std::unique_ptr<TForm1> form;
};
