#include "game_session.h"
#include "message_box.h"
#include "process_status.h"
#include "random_player.h"
#include "score_box_reading.h"
#include "test_output.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The heap in use after the last game may exceed the one after the first by a little and by a share of
// every press between them. Both are taken at the same moment of a game (its score box closed, the
// start screen back), when everything made on first use (the box's font, its window, the face copies)
// exists already. A leak of more than 100 bytes a press fails in a long run; in a minute's run (some
// 200 presses apart) the fixed part decides, at about 400 bytes a press.
constexpr long kMemoryGrowthSlackKib = 64;
constexpr long kMemoryGrowthPerPressBytes = 100;
// The memory check compares the first game with a later one.
constexpr int kGamesForTheMemoryCheck = 2;

int MonkeySeconds() {
    const char* value = std::getenv("PLUFFEL_MONKEY_SECONDS");
    return value != nullptr && *value != '\0' ? std::max(5, std::atoi(value))
                                              : PLUFFEL_MONKEY_DEFAULT_SECONDS;
}

// Under ctest the test knows its timeout: a run longer than it allows would only be killed.
std::optional<int> CtestTimeout() {
    const char* value = std::getenv("PLUFFEL_MONKEY_TIMEOUT");
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::atoi(value);
}

std::uint64_t MonkeySeed() {
    if (const char* value = std::getenv("PLUFFEL_MONKEY_SEED"); value != nullptr && *value != '\0')
        return std::strtoull(value, nullptr, 10);
    return std::random_device{}();
}

struct Figures {
    int games_started = 0;
    int games = 0; // ended with a score box that was read
    int closed_with_ok = 0;
    int closed_with_key = 0;
    long presses_on_box = 0;
    long first_game_kib = 0;
    long last_game_kib = 0;
    long first_game_presses = 0;
    long last_game_presses = 0;
    long first_game_heap = 0;
    long last_game_heap = 0;
};

// The program reports the bytes of its heap in use through a probe loaded into it; the sanitizers keep a
// heap of their own and come first, so under them there is none.
std::vector<std::string> HeapProbeEnvironment() {
#ifdef PLUFFEL_E2E_SANITIZED
    return {};
#else
    return {std::string("LD_PRELOAD=") + PLUFFEL_HEAP_PROBE,
            "PLUFFEL_HEAP_PROBE_FILE=" + (TestOutputDir() / "heap_in_use.txt").string()};
#endif
}

std::optional<long> HeapInUse() {
    std::ifstream in(TestOutputDir() / "heap_in_use.txt");
    long bytes = 0;
    if (in >> bytes)
        return bytes;
    return std::nullopt;
}

class Monkey : public testing::Test {
protected:
    Monkey()
        : session_(GameSessionOptions{.screen = Size{800, 600}, .environment = HeapProbeEnvironment()}),
          seed_(MonkeySeed()), player_(session_.X(), session_.Layout().screen, seed_) {
        player_.SetNever(session_.Layout().CloseButton().Grown(3));
        player_.SetNoLeft(ExpectedOkArea());
    }

    ~Monkey() override { std::ofstream(session_.OutputDir() / "monkey.txt") << log_.str(); }

    // The score box is centred; its OK button sits centred in a 48-pixel footer below one line of
    // text, so it lands within this area whatever the number. Replaced by the real button once a
    // box has been seen.
    Rect ExpectedOkArea() const {
        const Size s = session_.Layout().screen;
        return {s.width / 2 - 60, s.height / 2 + 5, 120, 55};
    }

    std::optional<WindowId> ScoreBoxWindow() {
        for (const WindowId w : session_.X().WindowsTitled("Pluffel"))
            if (w != session_.MainWindow())
                return w;
        return std::nullopt;
    }

    std::string Context() {
        std::ostringstream text;
        text << "seed " << seed_ << " (replay with PLUFFEL_MONKEY_SEED=" << seed_ << "), game "
             << figures_.games_started << ", recent actions:\n"
             << player_.RecentActions() << session_.Diagnostics();
        return text.str();
    }

    void StartGame() {
        XClient& x = session_.X();
        x.Click(session_.Layout().NewGameButton().Centre());
        const auto started = x.WaitForScreen(
            [&](const Picture& s) { return !session_.StartPanelShown(s) && session_.ReadPoints(s) == "0"; },
            5s);
        if (!started.satisfied)
            session_.Save(started.last, "game_did_not_start");
        ASSERT_TRUE(started.satisfied) << "the start panel stayed or the points did not turn \"0\" after "
                                          "pressing \"Neues Spiel \"; "
                                       << Context();
        in_game_ = true;
        ++figures_.games_started;
        log_ << "game " << figures_.games_started << " started after " << ElapsedS() << " s\n";
    }

    void HandleScoreBox() {
        XClient& x = session_.X();
        const auto box = WaitForMessageBox(x, "Pluffel", {session_.MainWindow()}, 10s);
        ASSERT_TRUE(box.has_value()) << "a second window came and went before it could be read; "
                                     << Context();
        const std::string name = "score_box_" + std::to_string(figures_.games_started);
        session_.Save(box->screen, name);
        ASSERT_TRUE(box->settled) << "the score box kept changing; see " << name << ".png; " << Context();
        const ScoreBoxReading reading = ReadScoreBox(*box);
        log_ << "game " << figures_.games_started << ": box \"" << box->text << "\", line \"" << reading.line
             << "\", number \"" << reading.number_read << "\"\n";
        EXPECT_TRUE(reading.WellFormed()) << reading.problem << "; see " << name << ".png; " << Context();
        EXPECT_EQ(session_.ReadMissed(box->screen), "10") << "a game ends at its tenth miss; " << Context();
        if (reading.points) {
            EXPECT_EQ(session_.ReadPoints(box->screen), std::to_string(*reading.points))
                << "the points label and the score box disagree; see " << name << ".png";
        }
        if (const auto ok = box->OkButton())
            player_.SetNoLeft(Rect{ok->x - 44, ok->y - 14, 88, 28}.Grown(16));
        const std::string points_before = session_.ReadPoints(box->screen);

        // Presses on the box away from its button, and beside it; the visible rest of "Neues Spiel "
        // below the box first, which must not start a game behind the box.
        const Rect button = session_.Layout().NewGameButton();
        const Rect below{button.x, box->rect.Bottom() + 1, button.width,
                         button.Bottom() - box->rect.Bottom() - 1};
        if (!below.Empty())
            player_.PressInside(below);
        const auto ok = box->OkButton();
        const int presses = player_.Uniform(2, 8);
        player_.SetAlsoNever(ok ? std::optional<Rect>(Rect{ok->x - 45, ok->y - 15, 90, 30}.Grown(2))
                                : std::nullopt);
        for (int i = 0; i < presses; ++i) {
            const int kind = player_.Uniform(0, 9);
            if (kind < 5) {
                player_.ActWithin(box->rect);
            } else if (kind < 9) {
                player_.Act();
            } else {
                // Keys other than the four that close it.
                static const char* const others[] = {"a", "Tab", "F1", "Left", "BackSpace"};
                x.MovePointer(box->rect.TopLeft() + Point{8, 8});
                x.PressKey(others[player_.Uniform(0, 4)]);
            }
        }
        player_.SetAlsoNever(std::nullopt);
        figures_.presses_on_box += presses;
        const Picture during = session_.Screenshot();
        ASSERT_TRUE(x.Viewable(box->window))
            << "the score box went away without OK or a key after presses on and beside it; " << Context();
        EXPECT_TRUE(session_.StartPanelShown(during)) << "presses beside the score box reached the game";
        EXPECT_EQ(session_.ReadPoints(during), points_before)
            << "presses beside the score box reached the game";

        if (ok && player_.Chance(0.5)) {
            x.Click(*ok);
            ++figures_.closed_with_ok;
        } else {
            static const char* const keys[] = {"Return", "KP_Enter", "space", "Escape"};
            x.MovePointer(box->rect.TopLeft() + Point{8, 8});
            x.PressKey(keys[player_.Uniform(0, 3)]);
            ++figures_.closed_with_key;
        }
        ASSERT_TRUE(x.WaitUntilGone(box->window, 5s)) << "the score box did not close; " << Context();
        const auto back = x.WaitForScreen(
            [&](const Picture& s) { return session_.StartPanelShown(s) && !ScoreBoxWindow(); }, 5s);
        ASSERT_TRUE(back.satisfied) << "the start panel did not come back after the score box; " << Context();
        ++figures_.games;
        std::this_thread::sleep_for(300ms);
        const auto rss = ResidentKib(pid_);
        ASSERT_TRUE(rss.has_value()) << "the program's /proc entry is gone; " << Context();
        const long heap = HeapInUse().value_or(0);
        if (figures_.games == 1) {
            figures_.first_game_kib = *rss;
            figures_.first_game_heap = heap;
            figures_.first_game_presses = player_.Presses();
        }
        figures_.last_game_kib = *rss;
        figures_.last_game_heap = heap;
        figures_.last_game_presses = player_.Presses();
        log_ << "game " << figures_.games << " ended, resident " << *rss << " KiB, heap in use " << heap
             << " bytes, " << player_.Presses() << " presses so far\n";
    }

    double ElapsedS() const { return std::chrono::duration<double>(Clock::now() - started_).count(); }

    GameSession session_;
    std::uint64_t seed_;
    RandomPlayer player_;
    pid_t pid_ = 0;
    bool in_game_ = false;
    Figures figures_;
    std::ostringstream log_;
    Clock::time_point started_ = Clock::now();
};

TEST_F(Monkey, PlaysGamesThroughRandomPressesAndEndsWithTheCloseButton) {
    const int seconds = MonkeySeconds();
    if (const auto timeout = CtestTimeout(); timeout && seconds + 120 > *timeout)
        FAIL() << "PLUFFEL_MONKEY_SECONDS=" << seconds << " needs a longer ctest timeout than this build's "
               << *timeout << " s: configure with -DPLUFFEL_MONKEY_SECONDS=" << seconds
               << ", or run tests/e2e/e2e_monkey_tests by hand";
    std::cout << "monkey: seed " << seed_ << ", " << seconds << " s" << std::endl;
    RecordProperty("seed", std::to_string(seed_));
    const auto pid = FindChildProcess(PluffelExecutable());
    ASSERT_TRUE(pid.has_value()) << "cannot find the program among this test's children";
    pid_ = *pid;
    const long start_kib = ResidentKib(pid_).value_or(0);
    XClient& x = session_.X();
    const auto deadline = started_ + std::chrono::seconds(seconds);
    // A game that is still running at the deadline is left alone until its tenth miss: at most ten
    // jumps of two seconds, and a little for the box.
    auto hard_deadline = deadline + 40s;

    bool at_start_screen_after_deadline = false;
    while (Clock::now() < hard_deadline) {
        ASSERT_TRUE(session_.Program().Running())
            << "the program ended during the monkey's run; " << Context();
        if (ScoreBoxWindow()) {
            HandleScoreBox();
            if (HasFatalFailure())
                return;
            in_game_ = false;
            continue;
        }
        const Picture screen = session_.Screenshot();
        if (session_.StartPanelShown(screen)) {
            // The box is mapped before the panel is drawn behind it, so a shown panel without a box
            // is the start screen.
            if (ScoreBoxWindow())
                continue;
            ASSERT_FALSE(in_game_) << "the game ended without a score box; " << Context();
            if (Clock::now() >= deadline && figures_.games >= kGamesForTheMemoryCheck) {
                at_start_screen_after_deadline = true;
                break;
            }
            if (Clock::now() >= deadline) {
                // Too few games for the memory check: one more, left alone until its tenth miss.
                log_ << "game " << figures_.games + 1 << " started after the deadline for the memory check\n";
                StartGame();
                if (HasFatalFailure())
                    return;
                hard_deadline = std::max(hard_deadline, Clock::now() + 40s);
                continue;
            }
            if (player_.Chance(0.3))
                player_.Act();
            if (ScoreBoxWindow() || !session_.StartPanelShown(session_.Screenshot()))
                continue; // a random press started a game, or the box is up
            StartGame();
            if (HasFatalFailure())
                return;
            continue;
        }
        if (!in_game_) {
            in_game_ = true;
            ++figures_.games_started;
            log_ << "game " << figures_.games_started << " started by a random press\n";
        }
        if (Clock::now() >= deadline) {
            std::this_thread::sleep_for(100ms);
            continue;
        }
        // In a game: now and then a press on the target or the ball, so the games score.
        const int kind = player_.Uniform(0, 99);
        if (kind < 2) {
            if (const auto target = FindTarget(Faces(), screen))
                player_.PressInside(target->Rectangle());
        } else if (kind < 4) {
            if (const auto ball = FindBall(Faces(), screen))
                player_.PressInside(*ball);
        } else {
            player_.Act();
        }
    }
    ASSERT_TRUE(at_start_screen_after_deadline)
        << "a game still ran 40 s after the monkey stopped pressing; " << Context();
    ASSERT_GE(figures_.games, kGamesForTheMemoryCheck) << "too few games ended within the run; " << Context();

    const long growth = figures_.last_game_kib - figures_.first_game_kib;
    const long heap_growth = figures_.last_game_heap - figures_.first_game_heap;
    std::ostringstream summary;
    summary << "monkey: seed " << seed_ << ", " << player_.Presses() << " presses (" << player_.DoubleClicks()
            << " double clicks, " << player_.HeldPresses() << " held, " << figures_.presses_on_box
            << " actions while a score box was up), " << figures_.games << " games ("
            << figures_.closed_with_ok << " boxes closed with OK, " << figures_.closed_with_key
            << " with a key), resident " << start_kib << " KiB at the start, " << figures_.first_game_kib
            << " KiB after the first game, " << figures_.last_game_kib << " KiB after the last ("
            << (growth >= 0 ? "+" : "") << growth << " KiB), heap in use " << figures_.first_game_heap
            << " bytes after the first game, " << figures_.last_game_heap << " after the last ("
            << (heap_growth >= 0 ? "+" : "") << heap_growth << ", "
            << figures_.last_game_presses - figures_.first_game_presses << " presses later)";
    std::cout << summary.str() << std::endl;
    log_ << summary.str() << '\n';
    RecordProperty("presses", std::to_string(player_.Presses()));
    RecordProperty("games", std::to_string(figures_.games));
    RecordProperty("first_game_kib", std::to_string(figures_.first_game_kib));
    RecordProperty("last_game_kib", std::to_string(figures_.last_game_kib));
    RecordProperty("heap_growth", std::to_string(heap_growth));
#ifndef PLUFFEL_E2E_SANITIZED
    ASSERT_GT(figures_.first_game_heap, 0) << "the heap probe reported nothing; " << Context();
    const long presses_between = figures_.last_game_presses - figures_.first_game_presses;
    const long bound = kMemoryGrowthSlackKib * 1024 + presses_between * kMemoryGrowthPerPressBytes;
    EXPECT_LE(heap_growth, bound) << "the program kept memory from game to game, " << presses_between
                                  << " presses apart; " << Context();
#endif

    x.Click(session_.Layout().CloseButton().Centre());
    const auto status = session_.Program().WaitForExit(30s);
    ASSERT_TRUE(status.has_value()) << "the program did not end within 30 s of the press on X; " << Context();
    // Under LeakSanitizer a leak turns the exit code into 23.
    EXPECT_EQ(status->Describe(), "exit code 0") << Context();
    EXPECT_EQ(session_.Program().StderrText(), "") << "the program wrote to standard error";
}

} // namespace
} // namespace e2e
