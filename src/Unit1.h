#pragma once

#include "toolkit/form.h"

#include <cstdint>

namespace toolkit {
class TImage;
class TLabel;
class TMediaPlayer;
class TPanel;
class TSpeedButton;
class TTimer;
} // namespace toolkit

// The game's one window: a face jumps around the black screen, the player presses it before it
// jumps again, and ten misses end the game. A small copy of the face bounces about as a bonus.
class TForm1 : public toolkit::TForm {
public:
    explicit TForm1(toolkit::TComponent* owner) : TForm(owner) {}

    toolkit::TSpeedButton* SpeedButton1 = nullptr;
    toolkit::TLabel* lbPunkte = nullptr;
    toolkit::TLabel* lbMissed = nullptr;
    toolkit::TLabel* Label1 = nullptr;
    toolkit::TLabel* Label2 = nullptr;
    toolkit::TImage* Ball = nullptr;
    toolkit::TImage* Target = nullptr;
    toolkit::TPanel* Panel2 = nullptr;
    toolkit::TImage* Image1 = nullptr;
    toolkit::TImage* Image2 = nullptr;
    toolkit::TMediaPlayer* MediaPlayer1 = nullptr;
    toolkit::TPanel* panGame = nullptr;
    toolkit::TLabel* lbTitle = nullptr;
    toolkit::TSpeedButton* btnNew = nullptr;
    toolkit::TLabel* Label3 = nullptr;
    toolkit::TTimer* Timer1 = nullptr;

    void FormCreate(toolkit::TObject* Sender);
    void FormShow(toolkit::TObject* Sender);
    void FormResize(toolkit::TObject* Sender);
    void SpeedButton1Click(toolkit::TObject* Sender);
    void btnNewClick(toolkit::TObject* Sender);
    void Timer1Timer(toolkit::TObject* Sender);
    void TargetMouseDown(toolkit::TObject* Sender, toolkit::TMouseButton Button, toolkit::TShiftState Shift,
                         int X, int Y);
    void BallMouseDown(toolkit::TObject* Sender, toolkit::TMouseButton Button, toolkit::TShiftState Shift,
                       int X, int Y);
    void MediaPlayer1Notify(toolkit::TObject* Sender);

    void Publish(toolkit::Publication& publication) override;

private:
    // The tests' one reader of the game state.
    friend class GameState;

    void AddPoints(std::int32_t n);
    void MoveTarget(bool noMiss);
    void StartGame();
    void EndGame();
    void StartBall();
    void CentreStartPanel();
    void MoveBall();

    double dx = 0;
    double dy = 0;
    std::int32_t speedUpClock = 0;
    std::int32_t jumpInterval = 0;
    std::int32_t jumpClock = 0;
    std::int32_t missed = 0;
    std::int32_t points = 0;
    bool hit = false;
};
