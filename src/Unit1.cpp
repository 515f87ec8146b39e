/*
 * Plays the game in response to toolkit events, with its state held in a few counters and in which
 * controls are visible. StartGame resets the counters, places the face and the ball and enables
 * the timer. Each tick advances two clocks, moves the ball and, when a jump is due, calls
 * MoveTarget, which counts a miss unless the face was pressed and calls EndGame at the limit.
 * Presses score through AddPoints, and the hit flag carries a press on the face over to the next
 * jump.
 */
#include "Unit1.h"

#include "bounded_arithmetic.h"
#include "toolkit/dialogs.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/media_player.h"
#include "toolkit/panel.h"
#include "toolkit/random.h"
#include "toolkit/screen.h"
#include "toolkit/speed_button.h"
#include "toolkit/sysutils.h"
#include "toolkit/timer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace toolkit;

namespace {

// The intervals count in the units of Timer1's Interval. Going from 2000 down to 300 in steps of
// 100 takes 17 speed-ups.
constexpr std::int32_t kFirstJumpInterval = 2000;
constexpr std::int32_t kShortestJumpInterval = 300;
constexpr std::int32_t kJumpIntervalStep = 100;
constexpr std::int32_t kSpeedUpAfter = 10000;
constexpr std::int32_t kMissesPerGame = 10;
constexpr int kBallEdge = 3;
constexpr int kBounceMargin = 2;

// A square on the face, in pixels from the picture's top-left corner, both ends included.
struct FaceSquare {
    int first;
    int last;
    constexpr bool Holds(int x, int y) const { return x >= first && x <= last && y >= first && y <= last; }
};
// This square is 5 by 5 pixels and lies wholly inside the 27 by 27 one below, so a press has to be
// tested against it first.
constexpr FaceSquare kNose{26, 30};
constexpr FaceSquare kNearTheNose{16, 42};
constexpr std::int32_t kNosePoints = 500;
constexpr std::int32_t kNearTheNosePoints = 200;
constexpr std::int32_t kFacePoints = 100;
constexpr std::int32_t kBallPoints = 5;

} // namespace

// Hands over the controls and handlers under their names. The control pointers start as nullptr
// and the handlers use them unchecked, so they must be set before the first event arrives.
void TForm1::Publish(Publication& publication) {
    publication.Field("SpeedButton1", SpeedButton1);
    publication.Field("lbPunkte", lbPunkte);
    publication.Field("lbMissed", lbMissed);
    publication.Field("Label1", Label1);
    publication.Field("Label2", Label2);
    publication.Field("Ball", Ball);
    publication.Field("Target", Target);
    publication.Field("Panel2", Panel2);
    publication.Field("Image1", Image1);
    publication.Field("Image2", Image2);
    publication.Field("MediaPlayer1", MediaPlayer1);
    publication.Field("panGame", panGame);
    publication.Field("lbTitle", lbTitle);
    publication.Field("btnNew", btnNew);
    publication.Field("Label3", Label3);
    publication.Field("Timer1", Timer1);
    publication.Handler("FormCreate", this, &TForm1::FormCreate);
    publication.Handler("FormShow", this, &TForm1::FormShow);
    publication.Handler("FormResize", this, &TForm1::FormResize);
    publication.Handler("SpeedButton1Click", this, &TForm1::SpeedButton1Click);
    publication.Handler("btnNewClick", this, &TForm1::btnNewClick);
    publication.Handler("Timer1Timer", this, &TForm1::Timer1Timer);
    publication.Handler("TargetMouseDown", this, &TForm1::TargetMouseDown);
    publication.Handler("BallMouseDown", this, &TForm1::BallMouseDown);
    publication.Handler("MediaPlayer1Notify", this, &TForm1::MediaPlayer1Notify);
}

void TForm1::FormCreate(TObject*) {
    Randomize();
}

void TForm1::FormShow(TObject*) {
    // The size comes first because the centring reads the client area.
    SetBounds(0, 0, Screen().Width(), Screen().Height());
    CentreStartPanel();
    panGame->SetVisible(true);
}

// The window follows its monitor: on a smaller one "Neues Spiel " would be out of reach, and the face
// and the ball out of sight until they move.
void TForm1::FormResize(TObject*) {
    CentreStartPanel();
    // The ball goes where it starts from, so that it bounces off the new edges instead of beyond them.
    const auto keepInside = [this](TControl& face, int edge) {
        // std::clamp needs a lower bound no greater than the upper one, and the inner max keeps
        // that even in a window smaller than the face: a client width of 100 and a face width of
        // 120 give max(0, -20) = 0, so the face sits at 0.
        face.SetLeft(std::clamp(face.Left(), edge, std::max(edge, ClientWidth() - face.Width() - edge)));
        face.SetTop(std::clamp(face.Top(), edge, std::max(edge, ClientHeight() - face.Height() - edge)));
    };
    keepInside(*Target, 0);
    keepInside(*Ball, kBallEdge);
}

void TForm1::CentreStartPanel() {
    panGame->SetLeft((ClientWidth() - panGame->Width()) / 2);
    panGame->SetTop((ClientHeight() - panGame->Height()) / 2);
}

void TForm1::SpeedButton1Click(TObject*) {
    Close();
}

void TForm1::btnNewClick(TObject*) {
    StartGame();
}

void TForm1::AddPoints(std::int32_t n) {
    points = SaturatingAdd(points, n);
    lbPunkte->SetCaption(IntToStr(points));
}

// With noMiss set, as at the start of a game, the jump costs nothing whatever hit was left at.
// Otherwise an unpressed face is a miss, and the tenth ends the game; the hidden face is still
// moved and reset after that.
void TForm1::MoveTarget(bool noMiss) {
    if (!noMiss && !hit)
        missed = missed + 1;
    lbMissed->SetCaption(IntToStr(missed));
    if (missed >= kMissesPerGame)
        EndGame();
    const int x = Random(ClientWidth() - Target->Width());
    const int y = Random(ClientHeight() - Target->Height());
    Target->SetTop(y);
    Target->SetLeft(x);
    hit = false;
    Target->Picture().Assign(Image1->Picture());
}

void TForm1::StartGame() {
    panGame->SetVisible(false);
    Target->SetVisible(true);
    Ball->SetVisible(true);
    jumpClock = 0;
    jumpInterval = kFirstJumpInterval;
    speedUpClock = 0;
    // This must be zero before MoveTarget runs: a finished game leaves it at 10, and MoveTarget
    // would end the new game at once. MoveTarget also puts the 0 on the label.
    missed = 0;
    points = 0;
    lbPunkte->SetCaption("0");
    MoveTarget(true);
    Timer1->SetEnabled(true);
    MediaPlayer1->Play();
    StartBall();
}

void TForm1::EndGame() {
    MediaPlayer1->Stop();
    Timer1->SetEnabled(false);
    Target->SetVisible(false);
    panGame->SetVisible(true);
    Ball->SetVisible(false);
    ShowMessage("Spielende, Du hast " + IntToStr(points) + " Punkte.");
}

// Time is counted in ticks rather than measured. With an interval of 30, say, the first jump comes
// on tick 67, when the clock reaches 2010.
void TForm1::Timer1Timer(TObject*) {
    jumpClock = SaturatingAdd(jumpClock, Timer1->Interval());
    speedUpClock = SaturatingAdd(speedUpClock, Timer1->Interval());
    // The interval shrinks before the jump test, so the shorter one already applies to this tick.
    // At 300 it stays put, and speedUpClock is no longer reset but simply grows until it
    // saturates.
    if (speedUpClock > kSpeedUpAfter && jumpInterval > kShortestJumpInterval) {
        speedUpClock = 0;
        jumpInterval = jumpInterval - kJumpIntervalStep;
    }
    if (jumpClock >= jumpInterval) {
        jumpClock = 0;
        MoveTarget(false);
    }
    MoveBall();
}

void TForm1::TargetMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
    // A face scores once per jump; MoveTarget clears the flag.
    if (hit)
        return;
    hit = true;
    Target->Picture().Assign(Image2->Picture());
    Target->Update(); // the player waits for the hit face, not for the score's new text to be measured
    if (kNose.Holds(X, Y))
        AddPoints(kNosePoints);
    else if (kNearTheNose.Holds(X, Y))
        AddPoints(kNearTheNosePoints);
    else
        AddPoints(kFacePoints);
}

void TForm1::StartBall() {
    // A draw of 0 gives 45 degrees, so dx and dy are both about 2.83 and the ball moves 2 whole
    // pixels each way per tick. A draw of 45 gives 90 degrees, straight down.
    const int a = Random(90) + 45;
    const auto r = static_cast<float>(a * std::numbers::pi / 180);
    dx = 4 * std::cos(static_cast<double>(r));
    dy = 4 * std::sin(static_cast<double>(r));
    Ball->SetLeft(Random(ClientWidth() - Ball->Width() - 2 * kBallEdge) + kBallEdge);
    Ball->SetTop(Random(ClientHeight() - Ball->Height() - 2 * kBallEdge) + kBallEdge);
}

void TForm1::MoveBall() {
    Ball->SetLeft(MovedBy(Ball->Left(), dx, Ball->Width()));
    Ball->SetTop(MovedBy(Ball->Top(), dy, Ball->Height()));
    // The test follows the move and uses a margin of 2, while the ball is placed at least 3 pixels
    // from the edges, so it does not bounce where it starts. The bounce reverses the speed with a
    // random change: a draw of 75 adds 0.5, turning a dx of 3 into -2.5.
    if (Ball->Left() < kBounceMargin || Ball->Left() > ClientWidth() - Ball->Width() - kBounceMargin)
        dx = (Random(100) - 50) / 50.0 - dx;
    if (Ball->Top() < kBounceMargin || Ball->Top() > ClientHeight() - Ball->Height() - kBounceMargin)
        dy = (Random(100) - 50) / 50.0 - dy;
}

void TForm1::BallMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    AddPoints(kBallPoints);
}

void TForm1::MediaPlayer1Notify(TObject*) {
    // The ball is shown by StartGame and hidden by EndGame, so its visibility tells whether a game
    // is on and the music should repeat.
    if (!Ball->Visible())
        return;
    if (MediaPlayer1->Mode() == TMPModes::mpStopped) {
        MediaPlayer1->Play();
        MediaPlayer1->SetNotify(true);
    }
}
