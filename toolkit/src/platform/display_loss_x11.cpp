#include "display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

namespace toolkit {

namespace {

// Made before the handler is installed: the handler only writes it.
std::string lostMessage;

// Xlib must not be re-entered and the handler must not return; exit() would run the destructors,
// which close windows on the broken connection and land here again.
int DisplayLost(Display*) {
    [[maybe_unused]] const auto written = write(STDERR_FILENO, lostMessage.data(), lostMessage.size());
    _exit(1);
}

} // namespace

void EndWhenTheDisplayIsLost(const std::string& programName) {
    lostMessage = programName + ": Die Verbindung zum Bildschirm ist abgebrochen.\n";
    XSetIOErrorHandler(DisplayLost);
}

} // namespace toolkit
