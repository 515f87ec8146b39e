#pragma once

#include <fluidsynth.h>

namespace toolkit::media {

#define PLUFFEL_FLUIDSYNTH_FUNCTIONS(F)                                                                      \
    F(new_fluid_settings)                                                                                    \
    F(delete_fluid_settings)                                                                                 \
    F(fluid_settings_setint)                                                                                 \
    F(fluid_settings_setnum)                                                                                 \
    F(fluid_set_log_function)                                                                                \
    F(new_fluid_synth)                                                                                       \
    F(delete_fluid_synth)                                                                                    \
    F(fluid_synth_add_sfloader)                                                                              \
    F(fluid_synth_sfload)                                                                                    \
    F(fluid_synth_pin_preset)                                                                                \
    F(fluid_synth_cc)                                                                                        \
    F(fluid_synth_all_notes_off)                                                                             \
    F(fluid_synth_count_midi_channels)                                                                       \
    F(fluid_synth_write_float)                                                                               \
    F(new_fluid_defsfloader)                                                                                 \
    F(fluid_sfloader_set_callbacks)                                                                          \
    F(new_fluid_player)                                                                                      \
    F(delete_fluid_player)                                                                                   \
    F(fluid_player_add_mem)                                                                                  \
    F(fluid_player_set_tick_callback)                                                                        \
    F(fluid_player_play)                                                                                     \
    F(fluid_player_stop)                                                                                     \
    F(fluid_player_seek)                                                                                     \
    F(fluid_player_get_total_ticks)

// The FluidSynth functions the toolkit calls, from the library loaded at run time.
struct FluidSynth {
#define PLUFFEL_FLUIDSYNTH_POINTER(name) decltype(&::name) name = nullptr;
    PLUFFEL_FLUIDSYNTH_FUNCTIONS(PLUFFEL_FLUIDSYNTH_POINTER)
#undef PLUFFEL_FLUIDSYNTH_POINTER
    // OpenMP's, which came with FluidSynth; nullptr in a build without it.
    void (*omp_set_num_threads)(int) = nullptr;
};

// FluidSynth and the ten libraries it brings are loaded by the thread that opens the sound font, the
// first time one is opened, not before main: the window is shown without them. The first call loads the
// library and drops its messages; nullptr when it cannot be loaded (then the music is silent).
const FluidSynth* LoadFluidSynth();

// The library as LoadFluidSynth loaded it; only for code that runs on what it made.
const FluidSynth& Fluid();

} // namespace toolkit::media
