#include "game_session.h"
#include "message_box.h"
#include "ocr.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kNosePoints = 500;
constexpr int kBallPoints = 5;

bool IsDark(Rgb c) {
    return std::max({c.r, c.g, c.b}) < 60;
}

struct BallSighting {
    Rect box;
    Clock::time_point seen;
};

// One player: presses the target's nose, then the ball, then lets the target go.
class PlayerGame : public testing::Test {
protected:
    PlayerGame() : session_(Size{1024, 768}) {}
    ~PlayerGame() override { std::ofstream(session_.OutputDir() / "steps.txt") << steps_.str(); }

    // Looks only around the last sighting when there is one: a full-screen search takes long
    // enough in sanitized builds for the ball to move away from where it was seen.
    std::optional<BallSighting> SeeBall(std::optional<Rect> near = std::nullopt) {
        const Size screen = session_.Layout().screen;
        const Rect area = near ? near->Grown(40).Intersection({0, 0, screen.width, screen.height})
                               : Rect{0, 0, screen.width, screen.height};
        const Picture part = session_.X().Capture(area);
        const auto seen = Clock::now();
        const auto ball = FindBall(Faces(), part);
        if (!ball)
            return near ? SeeBall() : std::nullopt;
        return BallSighting{ball->Moved(area.TopLeft()), seen};
    }

    // Where the ball's centre will be a moment from now, from two sightings.
    static Point PredictedCentre(const BallSighting& a, const BallSighting& b) {
        const double dt = std::chrono::duration<double, std::milli>(b.seen - a.seen).count();
        const Point c = b.box.Centre();
        if (dt <= 0 || dt > 300)
            return c;
        const double ahead = std::chrono::duration<double, std::milli>(Clock::now() - b.seen).count() + 10;
        const double vx = (b.box.Centre().x - a.box.Centre().x) / dt;
        const double vy = (b.box.Centre().y - a.box.Centre().y) / dt;
        // The ball moves at most 3 px per 50 ms tick; anything faster is a mismatch of sightings.
        if (std::abs(vx) > 0.1 || std::abs(vy) > 0.1)
            return c;
        return {c.x + static_cast<int>(vx * ahead), c.y + static_cast<int>(vy * ahead)};
    }

    GameSession session_;
    std::ostringstream steps_;
};

TEST_F(PlayerGame, NoseThenBallThenTenMissesEndTheGame) {
    XClient& x = session_.X();
    const PluffelLayout& layout = session_.Layout();

    session_.PressNewGame();
    // The start panel goes and the labels turn from "." to "0" when the game starts, each shown as soon
    // as it is painted. Reading a label takes far longer than telling the panel from the black behind
    // it (much longer on a loaded machine), so the screens are taken as soon as the panel is gone,
    // well within the first jump's two seconds, and read afterwards: both labels must read "0" on one
    // of them before the first jump can count a miss.
    const auto panelGone = PollUntil([&] { return x.CaptureScreen(); },
                                     [&](const Picture& s) { return !session_.StartPanelShown(s); }, 5s, 1ms);
    ASSERT_TRUE(panelGone.satisfied) << "the start panel should disappear; " << session_.Diagnostics();
    struct Labels {
        std::string points, missed;
        Picture screen;
    };
    std::vector<Picture> screens;
    screens.push_back(panelGone.last);
    for (int more = 0; more < 3; ++more) {
        std::this_thread::sleep_for(20ms);
        screens.push_back(x.CaptureScreen());
    }
    Labels started;
    for (Picture& screen : screens) {
        started = Labels{session_.ReadPoints(screen), session_.ReadMissed(screen), std::move(screen)};
        if (started.points == "0" && started.missed == "0")
            break;
    }
    session_.Save(started.screen, "game_started");
    ASSERT_TRUE(started.points == "0" && started.missed == "0")
        << "expected points and missed \"0\" after pressing \"Neues Spiel \", got \"" << started.points
        << "\" and \"" << started.missed << "\"; " << session_.Diagnostics();
    const auto first = session_.WaitForTargetAtNewPlace(std::nullopt, 5s);
    ASSERT_TRUE(first.has_value()) << "expected the target face after the start; " << session_.Diagnostics();
    EXPECT_EQ(first->target.kind, FaceKind::normal);

    // Press the nose right after a jump, so the next jump is as far away as it gets.
    const auto press = session_.PressTargetAfterJump(PluffelLayout::kNose);
    ASSERT_TRUE(press.has_value()) << "could not press the nose within six jumps; " << session_.Diagnostics();
    steps_ << "pressed the nose at " << press->at << " after " << press->jumps_waited << " jump(s)\n";
    const Point nose = press->at;
    const auto hit = x.WaitForScreen([&](const Picture& s) { return IsDark(s.At(nose)); }, 1500ms);
    session_.Save(press->before, "before_nose_press");
    session_.Save(hit.last, "after_nose_press");
    ASSERT_TRUE(hit.satisfied) << "expected the nose at " << nose << " to turn dark, got "
                               << hit.last.At(nose) << "\n"
                               << steps_.str();
    const auto shown = FindTarget(Faces(), hit.last);
    ASSERT_TRUE(shown.has_value()) << "expected the hit face on the screen";
    EXPECT_EQ(shown->top_left, press->target.top_left) << "the hit face is drawn where the target was";
    EXPECT_EQ(shown->kind, FaceKind::hit) << "expected the hit face, got " << ToString(shown->kind);
    int points = kNosePoints;
    const auto after_nose = session_.WaitForPoints(std::to_string(points), 2s);
    EXPECT_TRUE(after_nose.satisfied) << "expected points \"500\", got \"" << after_nose.last << "\"";

    // Press the ball where it is about to be; a press can miss a moving ball, so try again.
    int ball_presses = 0;
    for (int attempt = 0; attempt < 8 && ball_presses == 0; ++attempt) {
        const auto target_now = FindTarget(Faces(), x.CaptureScreen());
        const auto a = SeeBall();
        std::this_thread::sleep_for(60ms);
        const auto b = a ? SeeBall(a->box) : std::nullopt;
        if (!a || !b) {
            steps_ << "ball not seen on its own\n";
            std::this_thread::sleep_for(100ms);
            continue;
        }
        const Point aim = PredictedCentre(*a, *b);
        if (target_now && target_now->Rectangle().Grown(10).Contains(aim)) {
            steps_ << "ball too near the target, waiting\n";
            std::this_thread::sleep_for(150ms);
            continue;
        }
        x.Click(aim);
        steps_ << "pressed at " << aim << " for the ball seen at " << b->box << '\n';
        const std::string expected = std::to_string(points + kBallPoints);
        const auto grown = session_.WaitForPoints(expected, 1s);
        if (grown.satisfied) {
            ++ball_presses;
            points += kBallPoints;
        } else {
            ASSERT_EQ(grown.last, std::to_string(points))
                << "a press near the ball changed the points to \"" << grown.last << "\"\n"
                << steps_.str();
            steps_ << "missed the ball\n";
        }
    }
    ASSERT_EQ(ball_presses, 1) << "no press hit the ball\n" << steps_.str();

    // Now every jump is a miss; the tenth ends the game with a message box over the start panel.
    x.MovePointer({layout.screen.width / 2, layout.screen.height - 5});
    const auto box = WaitForMessageBox(x, "Pluffel", {session_.MainWindow()}, 60s);
    if (!box)
        session_.Screenshot("no_message_box");
    ASSERT_TRUE(box.has_value()) << "expected a message box window titled \"Pluffel\" within 60 s; "
                                 << session_.Diagnostics();
    session_.Save(box->screen, "game_over");
    ASSERT_TRUE(box->settled) << "the message box " << box->rect << " appeared after "
                              << box->appeared_after.count()
                              << " ms but its pixels kept changing (or stayed one colour); see game_over.png";
    session_.Save(box->screen.Crop(box->rect), "message_box");
    EXPECT_EQ(x.WindowCount("Pluffel"), 2);
    EXPECT_EQ(session_.ReadMissed(box->screen), "10") << "the game ends at the tenth miss";
    EXPECT_NEAR(box->rect.x + box->rect.width / 2.0, layout.screen.width / 2.0, 1.0)
        << "message box at " << box->rect;
    EXPECT_NEAR(box->rect.y + box->rect.height / 2.0, layout.screen.height / 2.0, 1.0)
        << "message box at " << box->rect;
    const std::string expected_text = "Spielende, Du hast " + std::to_string(points) + " Punkte.";
    EXPECT_NE(box->text.find(expected_text), std::string::npos)
        << "expected \"" << expected_text << "\" in the message box, got \"" << box->text << "\"";
    const auto ok = box->Word("OK");
    ASSERT_TRUE(ok.has_value()) << "expected an OK button in the message box, read \"" << box->text << "\"";
    EXPECT_NEAR(ok->box.x + ok->box.width / 2.0, box->rect.width / 2.0, 4.0) << "OK at " << ok->box;
    EXPECT_GT(ok->box.y, box->rect.height / 2) << "OK at " << ok->box;
    EXPECT_TRUE(session_.BevelVisibleBeside(box->screen, box->rect))
        << "expected the start panel's bevel beside the message box " << box->rect;

    x.Click(*box->OkButton());
    EXPECT_TRUE(x.WaitUntilGone(box->window, 5s)) << "expected the message box to close after pressing OK";
    const auto start =
        x.WaitForScreen([&](const Picture& s) { return session_.StartPanelDifferences(s) == 0; }, 5s);
    session_.Save(start.last, "back_to_start");
    EXPECT_TRUE(start.satisfied)
        << "expected the start panel as at the start after closing the message box, got "
        << session_.StartPanelDifferences(start.last) << " different pixels";
    EXPECT_EQ(x.WindowCount("Pluffel"), 1);
    EXPECT_EQ(ReadText(start.last, layout.NewGameButton().Grown(-2)), "Neues Spiel");
    EXPECT_EQ(session_.ReadPoints(start.last), std::to_string(points)) << "the points stay shown";
    EXPECT_FALSE(FindTarget(Faces(), start.last).has_value()) << "no target on the start screen";
    // OK sits over "Neues Spiel ": the button may show its hover frame only until the pointer leaves.
    const Rect button = layout.NewGameButton();
    const auto frame_pixels = [&](const Picture& s) {
        return s.Count({button.x, button.y, button.width, 1}, IsColour(kWhite)) +
               s.Count({button.x, button.Bottom() - 1, button.width, 1}, IsColour(kBevelShadow));
    };
    x.MovePointer({layout.screen.width / 2, layout.screen.height - 5});
    const auto flat = x.WaitForScreen([&](const Picture& s) { return frame_pixels(s) == 0; }, 3s);
    EXPECT_TRUE(flat.satisfied) << "the flat \"Neues Spiel \" button still shows " << frame_pixels(flat.last)
                                << " frame pixels with the pointer at " << x.PointerPosition();
    EXPECT_TRUE(session_.Program().Running()) << session_.Diagnostics();
}

} // namespace
} // namespace e2e
