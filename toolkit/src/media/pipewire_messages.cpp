#include "pipewire_messages.h"

#include <cstdlib>

namespace toolkit::media {

void SilencePipeWireMessages() {
    // Level 0: no messages at all. Nothing else is running yet that could read the environment.
    setenv("PIPEWIRE_DEBUG", "0", 0);
}

} // namespace toolkit::media
