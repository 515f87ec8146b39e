#pragma once

namespace toolkit {

// SDL wakes its own wait for events with a message to one of its windows, sent over a second
// connection to the display. One sent just before the window closed reaches the server after the
// window is gone, and the error that comes back would end the program as it closes. Such errors are
// dropped; every other one goes where it went before.
void IgnoreWakeupsOfClosedWindows();

} // namespace toolkit
