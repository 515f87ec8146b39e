#include "sequencer_device.h"

#include "fluid_library.h"
#include "media_error.h"
#include "piece_polyphony.h"
#include "piece_presets.h"
#include "soundfont_file.h"
#include "synthesizer_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace toolkit::media {

namespace {

constexpr int kSustainPedal = 64;
constexpr int kResetAllControllers = 121;
constexpr int kAllChannels = -1;
constexpr int kDrumBank = 128;

int RoundedMs(double ms) {
    return static_cast<int>(std::lround(std::clamp(ms, 0.0, double{std::numeric_limits<int>::max()})));
}

} // namespace

void SequencerDevice::FluidDeleter::operator()(fluid_settings_t* settings) const {
    Fluid().delete_fluid_settings(settings);
}
void SequencerDevice::FluidDeleter::operator()(fluid_synth_t* synth) const {
    Fluid().delete_fluid_synth(synth);
}
void SequencerDevice::FluidDeleter::operator()(fluid_player_t* player) const {
    Fluid().delete_fluid_player(player);
}

SequencerDevice::SequencerDevice(MidiFile file, const std::filesystem::path& soundFont, CompletionSink sink)
    : file_(std::move(file)), lengthMs_(RoundedMs(file_.tempo.TickToMs(file_.lengthTicks))),
      sink_(std::move(sink)), limiter_(kPeakCeiling) {
    // A piece of no length ends the moment it starts: a handler that plays it again on every end
    // notice would never let the message loop rest.
    if (file_.lengthTicks == 0)
        throw MediaError("Die MIDI-Datei dauert 0 ms, da gibt es nichts abzuspielen");
    CheckSoundFontFile(soundFont);
    output_ = std::make_unique<AudioOutput>();
    output_->Start(*this);
    loading_ = std::thread([this, soundFont] { Load(soundFont); });
}

// Samples load when a preset is selected and go when no channel selects it any more, which in the player
// happens on the audio thread: the piece's presets are pinned, and with them all the samples it sounds.
void SequencerDevice::Load(const std::filesystem::path& soundFont) {
    const FluidSynth* fluid = LoadFluidSynth();
    if (!fluid)
        return;
    // Debian builds FluidSynth with OpenMP: loading a sound font on a thread team costs several times
    // the CPU time of loading it on this one thread, for a file that loads in a few tens of milliseconds
    // either way. The setting holds for the thread that makes it.
    if (fluid->omp_set_num_threads)
        fluid->omp_set_num_threads(1);
    settings_.reset(Fluid().new_fluid_settings());
    if (!settings_)
        return;
    ApplySynthesizerSettings(settings_.get(), PiecePolyphony(file_));
    synth_.reset(Fluid().new_fluid_synth(settings_.get()));
    if (!synth_)
        return;
    if (fluid_sfloader_t* loader = NewCountingSoundFontLoader(settings_.get()))
        Fluid().fluid_synth_add_sfloader(synth_.get(), loader);
    // A font that passed the check at open and still fails to load leaves the piece silent but played in
    // time, as without a sound card: its notices come at its end, never at once after every play.
    const auto presets = PiecePresets(file_);
    view_ = std::make_unique<SoundFontView>(soundFont, presets);
    const int font = Fluid().fluid_synth_sfload(synth_.get(), view_->Name().c_str(), 1);
    // The last fallbacks are pinned where the font shown holds them; a preset it lacks pins nothing.
    std::set<std::pair<int, int>> pinned{{0, 0}, {kDrumBank, 0}};
    for (const auto& [preset, keys] : presets)
        pinned.insert(preset);
    if (font != FLUID_FAILED)
        for (const auto& [bank, program] : pinned)
            Fluid().fluid_synth_pin_preset(synth_.get(), font, bank, program);
    player_ = NewPlayer();
}

void SequencerDevice::FinishLoading() {
    if (loading_.joinable())
        loading_.join();
}

SequencerDevice::~SequencerDevice() {
    FinishLoading();
    const AudioOutput::Lock lock(*output_);
    Complete(Completion::Aborted);
    HaltPlayer();
}

void SequencerDevice::Play(bool notify) {
    FinishLoading();
    if (StartPlayer(notify))
        output_->SetRunning(true);
}

bool SequencerDevice::StartPlayer(bool notify) {
    const AudioOutput::Lock lock(*output_);
    Complete(Completion::Superseded);
    if (!player_) {
        // Without a synthesizer nothing can play; a handler that plays again on the failure notice
        // hears it once, not in a loop.
        if (notify && !failureNoticed_) {
            failureNoticed_ = true;
            sink_(Completion::Failure);
        }
        return false;
    }
    if (tick_ >= file_.lengthTicks) {
        // Nothing is left to play: the play ends as it starts.
        if (notify)
            sink_(Completion::Successful);
        return false;
    }
    noticePending_ = notify;
    if (!playing_) {
        playing_ = true;
        Fluid().fluid_player_play(player_.get());
    }
    return true;
}

void SequencerDevice::Stop() {
    FinishLoading();
    {
        const AudioOutput::Lock lock(*output_);
        Complete(Completion::Aborted);
        HaltPlayer();
    }
    // Nothing sounds while stopped: the output closes until the next play, outside the lock it takes.
    output_->SetRunning(false);
}

void SequencerDevice::SeekToStart() {
    FinishLoading();
    const AudioOutput::Lock lock(*output_);
    Complete(Completion::Aborted);
    HaltPlayer();
    if (!synth_)
        return;
    // A player of its own for every pass: one that has run to its end would read the piece anew on the
    // audio thread and start from a tick of its own choosing. Controllers left set by the end of the
    // piece would colour the next pass.
    const int channels = Fluid().fluid_synth_count_midi_channels(synth_.get());
    for (int channel = 0; channel < channels; ++channel)
        Fluid().fluid_synth_cc(synth_.get(), channel, kResetAllControllers, 0);
    LoadPlayer();
}

bool SequencerDevice::Playing() const {
    const AudioOutput::Lock lock(*output_);
    return playing_;
}

int SequencerDevice::PositionMs() const {
    const AudioOutput::Lock lock(*output_);
    return RoundedMs(file_.tempo.TickToMs(tick_));
}

void SequencerDevice::Render(float* frames, int frameCount) {
    if (!synth_) {
        std::fill_n(frames, static_cast<std::size_t>(frameCount) * AudioOutput::kChannels, 0.0f);
        return;
    }
    Fluid().fluid_synth_write_float(synth_.get(), frameCount, frames, 0, AudioOutput::kChannels, frames, 1,
                                    AudioOutput::kChannels);
    limiter_.Apply({frames, static_cast<std::size_t>(frameCount) * AudioOutput::kChannels});
}

int SequencerDevice::OnTick(void* device, int tick) {
    auto& self = *static_cast<SequencerDevice*>(device);
    if (!self.playing_)
        return FLUID_OK;
    const auto reached = static_cast<std::uint64_t>(std::max(tick, 0));
    if (reached < self.file_.lengthTicks) {
        self.tick_ = reached;
        return FLUID_OK;
    }
    // The piece ends at its length exactly, whichever tick this step reached. This player is done with:
    // the next pass from the start gets a new one.
    self.playing_ = false;
    self.tick_ = self.file_.lengthTicks;
    Fluid().fluid_player_stop(self.player_.get());
    self.ReleaseNotes();
    self.Complete(Completion::Successful);
    return FLUID_OK;
}

void SequencerDevice::LoadPlayer() {
    player_.reset();
    tick_ = 0;
    player_ = NewPlayer();
}

std::unique_ptr<fluid_player_t, SequencerDevice::FluidDeleter> SequencerDevice::NewPlayer() {
    std::unique_ptr<fluid_player_t, FluidDeleter> player(Fluid().new_fluid_player(synth_.get()));
    if (!player)
        return player;
    Fluid().fluid_player_set_tick_callback(player.get(), &SequencerDevice::OnTick, this);
    // The clean copy, never the file: FluidSynth reads it on the audio thread at the first block played.
    if (Fluid().fluid_player_add_mem(player.get(), file_.smf.data(), file_.smf.size()) != FLUID_OK)
        player.reset();
    return player;
}

void SequencerDevice::HaltPlayer() {
    if (!playing_)
        return;
    playing_ = false;
    Fluid().fluid_player_stop(player_.get());
    // The player's own stop seeks to its current tick; one past its last would break the next play.
    const auto total =
        static_cast<std::uint64_t>(std::max(Fluid().fluid_player_get_total_ticks(player_.get()), 0));
    Fluid().fluid_player_seek(player_.get(), static_cast<int>(std::min(tick_, total)));
    ReleaseNotes();
}

void SequencerDevice::ReleaseNotes() {
    // A held pedal would keep the notes sounding after the stop.
    const int channels = Fluid().fluid_synth_count_midi_channels(synth_.get());
    for (int channel = 0; channel < channels; ++channel)
        Fluid().fluid_synth_cc(synth_.get(), channel, kSustainPedal, 0);
    Fluid().fluid_synth_all_notes_off(synth_.get(), kAllChannels);
}

void SequencerDevice::Complete(Completion outcome) {
    if (std::exchange(noticePending_, false))
        sink_(outcome);
}

} // namespace toolkit::media
