#include "platform/display_loss.h"

#include <unistd.h>

namespace toolkit {

namespace {

// Made before any handler can run: the handlers only read it.
std::string lostMessage = "Die Verbindung zum Bildschirm ist abgebrochen.\n";

} // namespace

void PrepareForDisplayLoss(const std::string& programName) {
    lostMessage = programName + ": Die Verbindung zum Bildschirm ist abgebrochen.\n";
}

// exit() would run the destructors, which close windows on the broken connection and fail again.
void EndForLostDisplay() {
    [[maybe_unused]] const auto written = write(STDERR_FILENO, lostMessage.data(), lostMessage.size());
    _exit(1);
}

} // namespace toolkit
