/*
 * Ignores the program name: no handler is installed and no message prepared.
 */
#include "display_loss.h"

namespace toolkit {

void EndWhenTheDisplayIsLost(const std::string&) {}

} // namespace toolkit
