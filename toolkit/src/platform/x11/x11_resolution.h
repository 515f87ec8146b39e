#pragma once

namespace toolkit {

// The desktop's scale setting, the Xft.dpi resource, in pixels per inch; 0 where the server has none
// (a bare X server).
int XftResolution();

} // namespace toolkit
