#include "display_presence.h"

#include <cstdlib>
#include <initializer_list>

namespace toolkit {

bool DisplayConfigured() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(variable); value && *value)
            return true;
    return false;
}

} // namespace toolkit
