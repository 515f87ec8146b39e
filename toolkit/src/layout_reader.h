#pragma once

namespace toolkit {

class TForm;

// Builds the form's controls from the layout resource named after its class, in layout order, binds
// them to the fields and handlers the form publishes, and scales them for the screen's resolution.
// Throws EReadError naming what is wrong, EResNotFound when the layout or a picture is missing.
void ReadFormLayout(TForm& form);

} // namespace toolkit
