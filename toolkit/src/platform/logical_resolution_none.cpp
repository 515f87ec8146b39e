/*
 * Reports 0, so callers go without a logical resolution.
 */
#include "logical_resolution.h"

namespace toolkit {

int LogicalResolution() {
    return 0;
}

} // namespace toolkit
