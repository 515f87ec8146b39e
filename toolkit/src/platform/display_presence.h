#pragma once

namespace toolkit {

// Whether the environment names a display server to connect to at all.
bool DisplayConfigured();

} // namespace toolkit
