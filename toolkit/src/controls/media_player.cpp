/*
 * Plays a media file through a device that exists only between Open and Close. Outcomes, whether
 * from the device or from the player's own calls, are posted as numbers to a registered receiver
 * and come back through Notice, which stores the value and fires OnNotify. A notify request counts
 * for one call: each operation takes it and falls back to its own default, true for Play and false
 * for the others.
 */
#include "toolkit/media_player.h"

#include "app/app_internals.h"
#include "app/program_name.h"
#include "layout/property_table.h"
#include "media/media_device.h"
#include "media/media_file_lookup.h"
#include "platform/program_path.h"

#include <exception>
#include <utility>

namespace toolkit {

const PropertyTable& TMediaPlayer::Properties() const {
    static const PropertyTable table(&TControl::Properties(),
                                     {StringProperty("FileName", &TMediaPlayer::SetFileName),
                                      BoolProperty("AutoOpen", &TMediaPlayer::SetAutoOpen),
                                      BoolProperty("AutoRewind", &TMediaPlayer::SetAutoRewind),
                                      EventProperty("OnNotify", &TMediaPlayer::OnNotify)});
    return table;
}

namespace {

constexpr char kUnknownError[] = "Unbekannter Fehlercode";

TMPNotifyValues NotifyValueOf(media::Completion completion) {
    switch (completion) {
    case media::Completion::Successful:
        return TMPNotifyValues::nvSuccessful;
    case media::Completion::Superseded:
        return TMPNotifyValues::nvSuperseded;
    case media::Completion::Aborted:
        return TMPNotifyValues::nvAborted;
    case media::Completion::Failure:
        break;
    }
    return TMPNotifyValues::nvFailure;
}

// Turns the posted number back into an outcome; one that matches no other value counts as a
// failure.
TMPNotifyValues NotifyValueOfCode(int code) {
    switch (code) {
    case static_cast<int>(TMPNotifyValues::nvSuccessful):
        return TMPNotifyValues::nvSuccessful;
    case static_cast<int>(TMPNotifyValues::nvSuperseded):
        return TMPNotifyValues::nvSuperseded;
    case static_cast<int>(TMPNotifyValues::nvAborted):
        return TMPNotifyValues::nvAborted;
    default:
        return TMPNotifyValues::nvFailure;
    }
}

std::string TextOf(const std::exception& error) {
    const std::string text = error.what();
    return text.empty() ? kUnknownError : text;
}

} // namespace

TMediaPlayer::TMediaPlayer(TComponent* owner) : TControl(owner) {}

// The device goes first, as closing it may still post to the receiver. The receiver's callback
// holds `this`, so it must be unregistered before the player is gone.
TMediaPlayer::~TMediaPlayer() {
    CloseDevice();
    if (noticeReceiver_)
        detail::UnregisterNoticeReceiver(*noticeReceiver_);
}

void TMediaPlayer::Open() {
    // Taken before anything can fail, so a failed Open uses up the request too.
    const bool notify = TakeNotify().value_or(false);
    // The old device is closed before the new one is opened: if opening throws, the player is left
    // with none.
    CloseDevice();
    // Registered at the first Open and kept for later ones, so the number stays the same when the
    // device is replaced.
    if (!noticeReceiver_)
        noticeReceiver_ =
            detail::RegisterNoticeReceiver([this](int code) { Notice(NotifyValueOfCode(code)); });
    const std::uint32_t receiver = *noticeReceiver_;
    // The device gets the receiver's number rather than a pointer to the player.
    auto postCompletion = [receiver](media::Completion completion) {
        detail::PostNotice(receiver, static_cast<int>(NotifyValueOf(completion)));
    };
    try {
        device_ =
            media::OpenMediaDevice(fileName_, media::MediaFolders(ProgramFile().parent_path(), ProgramName()),
                                   std::move(postCompletion));
    } catch (const std::exception& error) {
        // Callers see one exception type, whatever the device threw.
        throw EMCIDeviceError(TextOf(error));
    } catch (...) {
        throw EMCIDeviceError(kUnknownError);
    }
    if (notify)
        Post(TMPNotifyValues::nvSuccessful);
}

void TMediaPlayer::Play() {
    CheckOpen();
    // Only a medium standing exactly at its end is rewound; one stopped at 2000 of 5000 ms is not
    // sent back to the start.
    if (autoRewind_ && device_->PositionMs() == device_->LengthMs())
        device_->SeekToStart();
    device_->Play(TakeNotify().value_or(true));
}

void TMediaPlayer::Stop() {
    CheckOpen();
    const bool notify = TakeNotify().value_or(false);
    device_->Stop();
    if (notify)
        Post(TMPNotifyValues::nvSuccessful);
}

void TMediaPlayer::Close() {
    const bool notify = TakeNotify().value_or(false);
    // Without a device Close is no error, but the notify request has been used up.
    if (!device_)
        return;
    CloseDevice();
    if (notify)
        Post(TMPNotifyValues::nvSuccessful);
}

TMPModes TMediaPlayer::Mode() const {
    if (!device_)
        return TMPModes::mpNotReady;
    return device_->Playing() ? TMPModes::mpPlaying : TMPModes::mpStopped;
}

int TMediaPlayer::Position() const {
    return device_ ? device_->PositionMs() : 0;
}

int TMediaPlayer::Length() const {
    return device_ ? device_->LengthMs() : 0;
}

// AutoOpen waits until here because FileName may be read after it.
void TMediaPlayer::Loaded() {
    TControl::Loaded();
    if (autoOpen_)
        Open();
}

std::optional<bool> TMediaPlayer::TakeNotify() {
    return std::exchange(notify_, std::nullopt);
}

void TMediaPlayer::CheckOpen() const {
    if (!device_)
        throw EMCIDeviceError(fileName_.empty() ? std::string("Das Gerät ist nicht geöffnet")
                                                : "Das Gerät für " + fileName_ + " ist nicht geöffnet");
}

// The device posts the notice of a play it cuts short before it goes.
void TMediaPlayer::CloseDevice() {
    device_.reset();
}

// Before the first Open there is no receiver, and the outcome is dropped.
void TMediaPlayer::Post(TMPNotifyValues outcome) {
    if (noticeReceiver_)
        detail::PostNotice(*noticeReceiver_, static_cast<int>(outcome));
}

void TMediaPlayer::Notice(TMPNotifyValues outcome) {
    // Stored before the event, so that the handler can already read it.
    notifyValue_ = outcome;
    if (OnNotify)
        OnNotify(this);
}

} // namespace toolkit
