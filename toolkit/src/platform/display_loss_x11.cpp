#include "display_loss.h"

#include <X11/Xlib.h>
#include <cstring>
#include <unistd.h>

namespace toolkit {

namespace {

// Xlib must not be re-entered and the handler must not return; exit() would run the destructors,
// which close windows on the broken connection and land here again.
int DisplayLost(Display*) {
    static const char message[] = "pluffel: Die Verbindung zum Bildschirm ist abgebrochen.\n";
    [[maybe_unused]] const auto written = write(STDERR_FILENO, message, std::strlen(message));
    _exit(1);
}

} // namespace

void EndWhenTheDisplayIsLost() {
    XSetIOErrorHandler(DisplayLost);
}

} // namespace toolkit
