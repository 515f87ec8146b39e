#pragma once

namespace toolkit::media {

// PipeWire's library prints its warnings and errors to standard error, two lines for every start on a
// machine that has the library but no configuration for it. It takes its log level from the
// environment when SDL first starts it, so this must run before SDL's audio starts; a level the user
// chose stays.
void SilencePipeWireMessages();

} // namespace toolkit::media
