#pragma once

#include "platform/platform.h"

namespace toolkit {

class TForm;

// The native window a form needs, from its border style, window state, bounds and caption: a
// borderless maximised form covers the monitor it is on, the desktop's panels included; a dialog
// belongs to the main form's window while that is up; the main window carries the application's
// title, as its taskbar entry does, a dialog its own caption.
NativeWindowDescription DescribeNativeWindow(const TForm& form);

} // namespace toolkit
