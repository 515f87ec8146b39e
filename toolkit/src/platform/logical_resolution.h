#pragma once

namespace toolkit {

// The desktop's logical resolution in pixels per inch, or 0 when the system reports none.
int LogicalResolution();

} // namespace toolkit
