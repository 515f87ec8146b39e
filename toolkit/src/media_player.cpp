#include "toolkit/media_player.h"

#include <utility>

// Interim: the media device comes with the music work; until then the player keeps its settings.
namespace toolkit {

class MediaDevice {};

TMediaPlayer::TMediaPlayer(TComponent* owner) : TControl(owner) {}
TMediaPlayer::~TMediaPlayer() = default;
void TMediaPlayer::Open() {}
void TMediaPlayer::Play() {}
void TMediaPlayer::Stop() {}
void TMediaPlayer::Close() {}
TMPModes TMediaPlayer::Mode() const {
    return TMPModes::mpNotReady;
}
int TMediaPlayer::Position() const {
    return 0;
}
int TMediaPlayer::Length() const {
    return 0;
}
void TMediaPlayer::Loaded() {}
std::optional<bool> TMediaPlayer::TakeNotify() {
    return std::exchange(notify_, std::nullopt);
}
void TMediaPlayer::Notice(TMPNotifyValues outcome) {
    notifyValue_ = outcome;
}

} // namespace toolkit
