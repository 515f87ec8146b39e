#pragma once

namespace toolkit::media {

// Settings of FluidSynth that hold for the whole process; call before the first synthesizer is made,
// on the window thread. Repeated calls do nothing.
void PrepareFluidSynthProcess();

} // namespace toolkit::media
