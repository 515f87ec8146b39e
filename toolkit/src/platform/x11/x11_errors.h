#pragma once

namespace toolkit {

// Both end the program as a lost display does (EndForLostDisplay), with one exception: SDL wakes its
// own wait for events with a message to one of its windows, sent over a second connection to the
// display. One sent just before the window closed reaches the server after the window is gone; its
// error is dropped, or the program would end as it closes.
void RouteX11Errors();
void RouteX11ConnectionLoss();

} // namespace toolkit
