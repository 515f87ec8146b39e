/*
 * Converts between screen and desktop coordinates and decides which monitor a rectangle or form
 * belongs to. Monitors come in desktop coordinates, so queries shift their rectangle by the
 * primary monitor's origin, search, and shift the result back. The functions keep no state: they
 * ask for the monitors again on each call, so answers follow a changed desktop.
 */
#include "app/screen_geometry.h"

#include "platform/monitors.h"
#include "toolkit/application.h"
#include "toolkit/form.h"

#include <algorithm>
#include <cstdint>

namespace toolkit {

namespace {

TPoint PrimaryOrigin(const DesktopMonitors& monitors) {
    return {monitors.Primary().Left, monitors.Primary().Top};
}

// Multiplied in 64 bits, since the product of two int sides can overflow an int.
std::int64_t Area(const TRect& rect) {
    return rect.IsEmpty() ? 0 : std::int64_t{rect.Width()} * rect.Height();
}

// The monitor that holds the centre of the rectangle (desktop coordinates), else the one that
// shares the most of it, else the primary one.
std::size_t MonitorIndexOf(const DesktopMonitors& monitors, const TRect& rect) {
    const TPoint centre{rect.Left + rect.Width() / 2, rect.Top + rect.Height() / 2};
    std::size_t best = monitors.primary;
    std::int64_t bestShare = 0;
    for (std::size_t index = 0; index < monitors.bounds.size(); ++index) {
        const TRect& monitor = monitors.bounds[index];
        if (monitor.Contains(centre))
            return index;
        // Strictly greater, so the first of two equal shares wins and a rectangle that touches no
        // monitor stays with the primary one.
        if (const std::int64_t share = Area(monitor.Intersection(rect)); share > bestShare) {
            best = index;
            bestShare = share;
        }
    }
    return best;
}

} // namespace

TRect PrimaryMonitorRect() {
    const TRect primary = Monitors().Primary();
    return TRect::FromSize(0, 0, primary.Width(), primary.Height());
}

TRect DesktopFromScreen(const TRect& rect) {
    const TPoint origin = PrimaryOrigin(Monitors());
    return rect.Offset(origin.X, origin.Y);
}

TPoint ScreenFromDesktop(TPoint point) {
    const TPoint origin = PrimaryOrigin(Monitors());
    return {point.X - origin.X, point.Y - origin.Y};
}

// With the primary monitor at desktop (1920, 0) and another of the same width at (0, 0), a 400 x
// 300 rectangle at screen (-1000, 100) becomes (920, 100) on the desktop, falls on the left
// monitor and yields a result whose left edge is -1920. The monitors are fetched once, so origin
// and index fit the same list.
TRect MonitorRectOf(const TRect& screenRect) {
    const DesktopMonitors monitors = Monitors();
    const TPoint origin = PrimaryOrigin(monitors);
    const std::size_t index = MonitorIndexOf(monitors, screenRect.Offset(origin.X, origin.Y));
    return monitors.bounds.at(index).Offset(-origin.X, -origin.Y);
}

TRect WorkAreaOf(const TRect& screenRect) {
    const DesktopMonitors monitors = Monitors();
    const TPoint origin = PrimaryOrigin(monitors);
    const std::size_t index = MonitorIndexOf(monitors, screenRect.Offset(origin.X, origin.Y));
    return monitors.WorkArea(index).Offset(-origin.X, -origin.Y);
}

TRect MonitorRectOf(const TForm& form) {
    return MonitorRectOf(form.BoundsRect());
}

TRect MainFormMonitorRect() {
    const TForm* main = Application().MainForm();
    return main ? MonitorRectOf(*main) : PrimaryMonitorRect();
}

TRect MainFormWorkArea() {
    return WorkAreaOf(MainFormMonitorRect());
}

// The upper limit is applied first and the lower one last, so the top-left corner wins when the
// rectangle is too large: in an area from 0 to 1920, a width of 2000 at 100 gives min(100, -80) =
// -80, then max(0, -80) = 0.
TRect KeptInside(const TRect& area, const TRect& rect) {
    const int left = std::max(area.Left, std::min(rect.Left, area.Right - rect.Width()));
    const int top = std::max(area.Top, std::min(rect.Top, area.Bottom - rect.Height()));
    return TRect::FromSize(left, top, rect.Width(), rect.Height());
}

TRect FollowedMonitor(const TRect& covered, bool coveredPrimary) {
    const DesktopMonitors monitors = Monitors();
    // An unchanged monitor wins even if another one has become primary, so the window does not
    // move without need.
    for (const TRect& monitor : monitors.bounds)
        if (monitor == covered)
            return monitor;
    if (coveredPrimary)
        return monitors.Primary();
    for (const TRect& monitor : monitors.bounds)
        if (monitor.Left == covered.Left && monitor.Top == covered.Top)
            return monitor;
    for (const TRect& monitor : monitors.bounds)
        if (monitor.Width() == covered.Width() && monitor.Height() == covered.Height())
            return monitor;
    return monitors.Primary();
}

bool IsPrimaryMonitor(const TRect& desktopRect) {
    return Monitors().Primary() == desktopRect;
}

// A 400 wide window on a 1920 wide monitor starting at 1920 lands at 1920 + 760 = 2680; one larger
// than the monitor overhangs it on both sides.
TRect CentredOn(const TRect& monitor, int width, int height) {
    return TRect::FromSize(monitor.Left + (monitor.Width() - width) / 2,
                           monitor.Top + (monitor.Height() - height) / 2, width, height);
}

} // namespace toolkit
