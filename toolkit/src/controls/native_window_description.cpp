/*
 * Translates a form's properties into the description of its native window. It only reads the form
 * and the application, and settles the placement first because the choice of bounds depends on it.
 */
#include "controls/native_window_description.h"

#include "app/screen_geometry.h"
#include "controls/form_window.h"
#include "toolkit/application.h"
#include "toolkit/form.h"

namespace toolkit {

namespace {

// Null for the main form itself and while there is no main form, so a window is not made its own
// owner.
NativeWindow* OwnerFor(const TForm& dialog) {
    const TForm* main = Application().MainForm();
    return main && main != &dialog ? FormWindow::Of(*main).Native() : nullptr;
}

WindowPlacement PlacementOf(const TForm& form) {
    switch (form.WindowState()) {
    case TWindowState::wsMaximized:
        return form.BorderStyle() == TBorderStyle::bsNone ? WindowPlacement::CoversMonitor
                                                          : WindowPlacement::Maximized;
    case TWindowState::wsMinimized:
        return WindowPlacement::Minimized;
    default:
        return WindowPlacement::AtBounds;
    }
}

} // namespace

NativeWindowDescription DescribeNativeWindow(const TForm& form) {
    NativeWindowDescription description;
    description.placement = PlacementOf(form);
    description.borderless = form.BorderStyle() == TBorderStyle::bsNone;
    description.resizable =
        form.BorderStyle() == TBorderStyle::bsSizeable || form.BorderStyle() == TBorderStyle::bsSizeToolWin;
    description.dialog = form.BorderStyle() == TBorderStyle::bsDialog;
    description.title = description.dialog ? form.Caption() : Application().Title();
    // Only a borderless maximised form takes the monitor's rectangle; a bordered maximised or a
    // minimised one passes its own bounds along with the placement.
    description.bounds = DesktopFromScreen(
        description.placement == WindowPlacement::CoversMonitor ? MonitorRectOf(form) : form.BoundsRect());
    if (description.dialog)
        description.owner = OwnerFor(form);
    description.icon = ProgramIcon();
    return description;
}

} // namespace toolkit
