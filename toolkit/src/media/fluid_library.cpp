#include "fluid_library.h"

#include <cassert>
#include <dlfcn.h>
#include <mutex>

namespace toolkit::media {

namespace {

FluidSynth library;
const FluidSynth* loaded = nullptr;

// FluidSynth writes its messages to standard error by itself, also from the audio thread; a game has no
// reader for them. Dropping them needs neither a lock nor memory.
void DropMessage(int, const char*, void*) {}

bool Load() {
    void* handle = dlopen(PLUFFEL_FLUIDSYNTH_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    bool complete = true;
#define PLUFFEL_FLUIDSYNTH_LOOKUP(name)                                                                      \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name));                           \
    complete = complete && library.name != nullptr;
    PLUFFEL_FLUIDSYNTH_FUNCTIONS(PLUFFEL_FLUIDSYNTH_LOOKUP)
#undef PLUFFEL_FLUIDSYNTH_LOOKUP
    // The library stays for the life of the process: its threads and atexit handlers may outlive a
    // device.
    if (!complete)
        return false;
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
        library.fluid_set_log_function(level, DropMessage, nullptr);
    // libgomp is no library of the global scope: it is found through FluidSynth's handle.
    library.omp_set_num_threads = reinterpret_cast<void (*)(int)>(dlsym(handle, "omp_set_num_threads"));
    return true;
}

} // namespace

const FluidSynth* LoadFluidSynth() {
    static std::once_flag once;
    std::call_once(once, [] { loaded = Load() ? &library : nullptr; });
    return loaded;
}

const FluidSynth& Fluid() {
    assert(loaded != nullptr);
    return *loaded;
}

} // namespace toolkit::media
