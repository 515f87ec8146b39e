#include "fluid_process_setup.h"

#include <dlfcn.h>
#include <fluidsynth.h>

namespace toolkit::media {

namespace {

// FluidSynth writes its messages to standard error by itself, also from the audio thread; a game has no
// reader for them. Dropping them needs neither a lock nor memory.
void DropMessage(int, const char*, void*) {}

// Debian builds FluidSynth with OpenMP: loading a sound font on a thread team costs several times the
// CPU time of loading it on one thread, for a file that loads in a few tens of milliseconds either way.
// The library is already loaded with FluidSynth, so the function is found without loading anything.
void LimitOpenMpToOneThread() {
    using SetNumThreads = void (*)(int);
    if (void* symbol = dlsym(RTLD_DEFAULT, "omp_set_num_threads"))
        reinterpret_cast<SetNumThreads>(symbol)(1);
}

} // namespace

void PrepareFluidSynthProcess() {
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
        fluid_set_log_function(level, DropMessage, nullptr);
    LimitOpenMpToOneThread();
}

} // namespace toolkit::media
