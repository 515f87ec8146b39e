#include "app/screen_geometry.h"

#include "platform/monitors.h"
#include "toolkit/application.h"
#include "toolkit/form.h"

#include <cstdint>

namespace toolkit {

namespace {

TPoint PrimaryOrigin(const DesktopMonitors& monitors) {
    return {monitors.Primary().Left, monitors.Primary().Top};
}

std::int64_t Area(const TRect& rect) {
    return rect.IsEmpty() ? 0 : std::int64_t{rect.Width()} * rect.Height();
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

TRect MonitorRectOf(const TRect& screenRect) {
    const DesktopMonitors monitors = Monitors();
    const TPoint origin = PrimaryOrigin(monitors);
    const TRect rect = screenRect.Offset(origin.X, origin.Y);
    const TPoint centre{rect.Left + rect.Width() / 2, rect.Top + rect.Height() / 2};
    const TRect* best = &monitors.Primary();
    std::int64_t bestShare = 0;
    for (const TRect& monitor : monitors.bounds) {
        if (monitor.Contains(centre)) {
            best = &monitor;
            break;
        }
        if (const std::int64_t share = Area(monitor.Intersection(rect)); share > bestShare) {
            best = &monitor;
            bestShare = share;
        }
    }
    return best->Offset(-origin.X, -origin.Y);
}

TRect MonitorRectOf(const TForm& form) {
    return MonitorRectOf(form.BoundsRect());
}

TRect MainFormMonitorRect() {
    const TForm* main = Application().MainForm();
    return main ? MonitorRectOf(*main) : PrimaryMonitorRect();
}

TRect FollowedMonitor(const TRect& covered, bool coveredPrimary) {
    const DesktopMonitors monitors = Monitors();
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

TRect CentredOn(const TRect& monitor, int width, int height) {
    return TRect::FromSize(monitor.Left + (monitor.Width() - width) / 2,
                           monitor.Top + (monitor.Height() - height) / 2, width, height);
}

} // namespace toolkit
