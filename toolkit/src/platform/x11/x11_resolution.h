#pragma once

#include <X11/Xlib.h>

namespace toolkit {

// The desktop's scale setting, the Xft.dpi resource as the connection read it when it was opened, in
// pixels per inch; 0 where the server has none (a bare X server).
int XftResolution(Display* display);

} // namespace toolkit
