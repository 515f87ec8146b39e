/*
 * Points XCOMPOSEFILE at an empty file, replacing a value already in the environment.
 */
#include "platform/x11/x11_compose_table.h"

#include <cstdlib>

namespace toolkit {

void SkipComposeTable() {
    setenv("XCOMPOSEFILE", "/dev/null", 1);
}

} // namespace toolkit
