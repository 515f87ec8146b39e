#pragma once

#include "toolkit/control.h"
#include "toolkit/sysutils.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace toolkit {

enum class TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };
enum class TMPNotifyValues { nvSuccessful, nvSuperseded, nvAborted, nvFailure };

class EMCIDeviceError : public Exception {
    using Exception::Exception;
};

namespace media {
class MediaDevice;
}

// Plays a media file through the system's media layer. Every device command takes the one-command
// notify setting, if one is pending, and drops it:
//
//   command   completion notice asked for                    pending notify setting
//   Open      only if the setting says so                    used and dropped
//   Play      the setting if one is pending, otherwise yes   used and dropped
//   Stop      only if the setting says so                    used and dropped
//   Close     only if the setting says so                    used and dropped
//   Mode, Position, Length, the rewind inside Play           neither used nor dropped
//
// Notices arrive on the window thread as OnNotify, with NotifyValue telling how the command ended;
// never inside the command call itself. The player has no buttons of its own here: it is never drawn.
class TMediaPlayer : public TControl {
public:
    explicit TMediaPlayer(TComponent* owner);
    ~TMediaPlayer() override;

    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }
    bool AutoOpen() const { return autoOpen_; }
    void SetAutoOpen(bool autoOpen) { autoOpen_ = autoOpen; }
    bool AutoRewind() const { return autoRewind_; }
    void SetAutoRewind(bool autoRewind) { autoRewind_ = autoRewind; }

    bool Notify() const { return notify_.value_or(false); }
    void SetNotify(bool notify) { notify_ = notify; }
    TMPNotifyValues NotifyValue() const { return notifyValue_; }
    TNotifyEvent OnNotify;

    // Throw EMCIDeviceError with the media layer's text when the command fails. Play and Stop fail
    // only when no device is open; once it is, what goes wrong with the sound is passed over in silence.
    void Open();
    void Play();
    void Stop();
    void Close();

    TMPModes Mode() const;
    // In milliseconds; 0 while no device is open.
    int Position() const;
    int Length() const;

    void Loaded() override;

protected:
    const PropertyTable& Properties() const override;

private:
    std::optional<bool> TakeNotify();
    void CheckOpen() const;
    void CloseDevice();
    void Post(TMPNotifyValues outcome);
    void Notice(TMPNotifyValues outcome);

    std::string fileName_;
    bool autoOpen_ = false;
    bool autoRewind_ = true;
    std::optional<bool> notify_;
    TMPNotifyValues notifyValue_ = TMPNotifyValues::nvSuccessful;
    std::optional<std::uint32_t> noticeReceiver_;
    std::unique_ptr<media::MediaDevice> device_;
};

} // namespace toolkit
