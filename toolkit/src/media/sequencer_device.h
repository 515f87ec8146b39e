#pragma once

#include "audio_output.h"
#include "media_device.h"
#include "midi/midi_file.h"
#include "peak_limiter.h"
#include "soundfont_file.h"

#include <cstdint>
#include <filesystem>
#include <fluidsynth/types.h>
#include <memory>
#include <thread>

namespace toolkit::media {

// Plays a validated Standard MIDI File through FluidSynth into an audio output of its own.
//
// FluidSynth's player and its render path take no lock, so every call into them from the window thread
// holds the output's lock, which the audio callback holds while it renders. The same lock guards the
// state below that the audio thread changes when the piece ends.
//
// The end is the tick of the file's last End of Track, seen by the player's tick callback within one
// 64-frame step: the player's own end comes seconds late, or never while a note hangs.
//
// The sound font loads on a thread of its own while the window is built and shown; the first command
// that needs the synthesizer waits for it. Only the presets the piece selects are loaded, and their
// samples, all on that thread, so that the audio thread never reads the file.
class SequencerDevice final : public MediaDevice, private AudioSource {
public:
    // Throws MediaError for a piece of no length, for a sound font that is not a whole SoundFont 2 file,
    // or when the output cannot be set up. A synthesizer that cannot be set up later leaves the piece
    // silent: the first play asking for a notice ends at once with a failure notice, later ones with none.
    SequencerDevice(MidiFile file, const std::filesystem::path& soundFont, CompletionSink sink);
    ~SequencerDevice() override;

    void Play(bool notify) override;
    void Stop() override;
    void SeekToStart() override;

    bool Playing() const override;
    int PositionMs() const override;
    int LengthMs() const override { return lengthMs_; }

private:
    struct FluidDeleter {
        void operator()(fluid_settings_t* settings) const;
        void operator()(fluid_synth_t* synth) const;
        void operator()(fluid_player_t* player) const;
    };

    void Render(float* frames, int frameCount) override;
    static int OnTick(void* device, int tick);

    // On the loading thread: the synthesizer, the sound font's presets for the piece, the first player.
    void Load(const std::filesystem::path& soundFont);
    void FinishLoading();
    std::unique_ptr<fluid_player_t, FluidDeleter> NewPlayer();

    // These run under the output's lock.
    void LoadPlayer();
    // Starts the player under the lock; false when there is nothing to play.
    bool StartPlayer(bool notify);
    void HaltPlayer();
    void ReleaseNotes();
    void Complete(Completion outcome);

    MidiFile file_;
    int lengthMs_ = 0;
    CompletionSink sink_;
    // Rendering's own, on the audio thread.
    PeakLimiter limiter_;
    // Shows FluidSynth the piece's presets only; outlives the synthesizer, which reads samples through it.
    std::unique_ptr<SoundFontView> view_;
    std::unique_ptr<fluid_settings_t, FluidDeleter> settings_;
    std::unique_ptr<fluid_synth_t, FluidDeleter> synth_;
    std::unique_ptr<fluid_player_t, FluidDeleter> player_;
    // Declared last so that it goes first: no block is rendered once the synthesizer starts to go.
    std::unique_ptr<AudioOutput> output_;
    // Writes the three above; joined before anything else reads them.
    std::thread loading_;

    // Shared with the audio thread, under the output's lock.
    bool playing_ = false;
    bool noticePending_ = false;
    bool failureNoticed_ = false;
    std::uint64_t tick_ = 0;
};

} // namespace toolkit::media
