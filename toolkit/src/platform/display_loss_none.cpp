#include "display_loss.h"

namespace toolkit {

void EndWhenTheDisplayIsLost() {}

} // namespace toolkit
