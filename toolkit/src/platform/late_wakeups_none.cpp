#include "late_wakeups.h"

namespace toolkit {

void IgnoreWakeupsOfClosedWindows() {}

} // namespace toolkit
