#pragma once

#include "toolkit/geometry.h"

namespace toolkit {

class TForm;

// Forms place themselves in screen coordinates, where the primary monitor's top-left corner is
// (0, 0) wherever that monitor lies on the desktop: a form at (0, 0) with the screen's size covers the
// primary monitor. Native windows take desktop coordinates; these convert between the two.
TRect PrimaryMonitorRect();
TRect DesktopFromScreen(const TRect& rect);
TPoint ScreenFromDesktop(TPoint point);

// The monitor that holds the centre of a rectangle, else the one that shares the most of it, else the
// primary one; in screen coordinates.
TRect MonitorRectOf(const TRect& screenRect);
TRect MonitorRectOf(const TForm& form);
// The monitor the main form is on; the primary one while there is no main form.
TRect MainFormMonitorRect();
// What panels leave free of the monitor that MonitorRectOf gives for the rectangle, or of the main
// form's monitor.
TRect WorkAreaOf(const TRect& screenRect);
TRect MainFormWorkArea();
// The rectangle moved as little as it takes to lie inside the area (its top-left corner inside
// where it is larger).
TRect KeptInside(const TRect& area, const TRect& rect);

// What a window that covered `covered` (desktop coordinates) covers once the monitors changed: the
// same monitor where it is unchanged; the primary one where `covered` was the primary one (it changed
// its size or place, or went and another one is primary now); else the one at the same place, else
// one of the same size, else the primary one.
TRect FollowedMonitor(const TRect& covered, bool coveredPrimary);
bool IsPrimaryMonitor(const TRect& desktopRect);

// Where a window of the given size lies centred on a monitor, in screen coordinates.
TRect CentredOn(const TRect& monitor, int width, int height);

} // namespace toolkit
