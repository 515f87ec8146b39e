/*
 * Answers from the open platform, or with a single empty monitor as the primary one while there is
 * none.
 */
#include "platform/monitors.h"

#include "app/application_state.h"

namespace toolkit {

DesktopMonitors Monitors() {
    const auto& platform = ApplicationState::Current().platform;
    if (!platform)
        return DesktopMonitors{{TRect{}}, 0};
    return platform->Monitors();
}

} // namespace toolkit
