#pragma once

namespace toolkit {

// SDL opens an input method at start, and libX11's local one parses the locale's whole Compose table
// for it (about 10 ms and 1.5 MB with a UTF-8 locale). The program takes no text, so it gets an empty
// table; call before SDL's X11 video starts. Not for Wayland: xkbcommon refuses the empty file aloud.
void SkipComposeTable();

} // namespace toolkit
