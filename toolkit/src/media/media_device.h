#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace toolkit::media {

// How a command that asked for a completion notice ended.
enum class Completion { Successful, Superseded, Aborted, Failure };

// Passes a completion notice on. It is called on the window thread and on the audio thread, often with
// the audio device locked: it may only post the notice, never handle it.
using CompletionSink = std::function<void(Completion)>;

// An open media device; every call comes from the window thread.
class MediaDevice {
public:
    // Closing aborts a play that still waits for its completion notice.
    virtual ~MediaDevice() = default;

    // Plays from the current position and returns at once. With notify, the sink later hears how the
    // play ended: at the end of the piece, replaced by another play, or cut short by stop, seek or close.
    virtual void Play(bool notify) = 0;
    // Stops at the current position; the next play goes on from there.
    virtual void Stop() = 0;
    virtual void SeekToStart() = 0;

    virtual bool Playing() const = 0;
    virtual int PositionMs() const = 0;
    virtual int LengthMs() const = 0;
};

// Opens the file on the device its extension calls for. A bare name is looked up in the folders, as
// MediaFolders names them. Throws MediaError with a German text that names the file.
std::unique_ptr<MediaDevice> OpenMediaDevice(const std::string& fileName,
                                             const std::vector<std::filesystem::path>& folders,
                                             CompletionSink sink);

} // namespace toolkit::media
