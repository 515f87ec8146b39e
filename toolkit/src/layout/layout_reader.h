#pragma once

#include <string_view>

namespace toolkit {

class TForm;

// Builds the form's controls from its layout, a JSON text, in layout order, and binds them to the
// fields and handlers the form publishes. Each class sets its own properties. Throws EReadError
// naming what is wrong, EResNotFound when a picture is missing.
void ReadFormLayout(TForm& form, std::string_view layout);

} // namespace toolkit
