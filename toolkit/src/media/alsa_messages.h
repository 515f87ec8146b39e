#pragma once

namespace toolkit::media {

// ALSA's library prints its errors to standard error, eight lines for every failed open on a machine
// without a sound card. Where SDL has loaded that library, this turns its messages off.
void SilenceAlsaMessages();

} // namespace toolkit::media
