#pragma once

#include <SDL.h>
#include <fluidsynth.h>
#include <string>
#include <thread>
#include <vector>

namespace floor_program {

// The game's tune on FluidSynth, rendered in SDL's audio callback. The synth and the sound font load on a
// thread of their own while the window is made, with the samples of the tune's presets only; the first
// play waits for them. The audio device is opened only while the music plays.
class Music {
public:
    Music(const std::string& soundFont, const std::string& midiFile);
    ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    void Play();

private:
    static void Render(void* music, Uint8* stream, int length);
    void Load(const std::string& soundFont);

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    std::vector<char> midi_;
    SDL_AudioDeviceID device_ = 0;
    bool loaded_ = false;
    std::thread loading_;
};

} // namespace floor_program
