/*
 * Gives toolkit tests a real form to work on, with helpers to place controls, record presses and
 * read painted pixels. SetUp shows the form; a test then adds controls through Add, hooks them
 * with Record, and compares `presses` or the result of Pixel. Controls come from the form, and
 * TearDown destroys it before the fixture's other members go.
 */
#pragma once

#include "toolkit/application.h"
#include "toolkit/color.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/geometry.h"
#include "toolkit/testing.h"
#include "toolkit/win_control.h"
#include "toolkit_fixture_printers.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

inline constexpr toolkit::TColor kFormColor{0, 0, 128};
inline constexpr toolkit::TColor kMagenta{255, 0, 255};

// A press as a control's OnMouseDown saw it.
struct Press {
    // The sender's Name(), which is the name given to Add.
    std::string control;
    toolkit::TMouseButton button = toolkit::TMouseButton::mbLeft;
    // Counted from the control's own corner: a press at (110, 20) of the form on a control at
    // (100, 10) is stored as (10, 10).
    int x = 0;
    int y = 0;
    bool doubleClick = false;
    // Compares all the fields, so an expected Press that leaves doubleClick out also demands a
    // single click.
    friend bool operator==(const Press&, const Press&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Press& press) {
        return out << press.control << " button " << static_cast<int>(press.button) << " at (" << press.x
                   << "," << press.y << ")" << (press.doubleClick ? " double" : "");
    }
};

// A borderless window built in code, shown at the top-left corner of the dummy screen, navy so
// that nothing a control paints is mistaken for it.
class PlainFormFixture : public ::testing::Test {
public:
    void SetUp() override {
        form = std::make_unique<toolkit::TForm>(nullptr);
        form->SetBorderStyle(toolkit::TBorderStyle::bsNone);
        form->SetBounds(0, 0, 320, 240);
        form->SetColor(kFormColor);
        form->Show();
        // Works off what showing the form has queued, so that a test begins with a settled window.
        toolkit::Application().ProcessMessages();
    }
    // Handlers set by Record hold `this`, so the form goes while `presses` still exists.
    void TearDown() override { form.reset(); }

    template <class T>
    T* Add(toolkit::TWinControl* parent, const char* name, int left, int top, int width, int height) {
        // The form creates the control even when another control is its parent. Callers keep a
        // plain pointer and do not delete it; it must not be used after TearDown.
        T* control = form->CreateComponent<T>();
        control->SetName(name);
        control->SetParent(parent);
        control->SetBounds(left, top, width, height);
        return control;
    }
    template <class T> T* Add(const char* name, int left, int top, int width, int height) {
        return Add<T>(form.get(), name, left, top, width, height);
    }

    // Every press on the control lands in `presses`.
    void Record(toolkit::TControl* control) {
        // Replaces any OnMouseDown the control had, so a test cannot combine Record with its own
        // handler on the same control.
        control->OnMouseDown = [this](toolkit::TComponent* sender, toolkit::TMouseButton button,
                                      toolkit::TShiftState shift, int x, int y) {
            presses.push_back({sender->Name(), button, x, y, shift.Contains(toolkit::TShiftFlag::ssDouble)});
        };
    }

    toolkit::TColor Pixel(int x, int y) {
        const auto pixel = toolkit::testing::PixelAt(*form, x, y);
        EXPECT_TRUE(pixel.has_value()) << "nothing painted at " << x << "," << y;
        return pixel.value_or(toolkit::TColor{1, 2, 3});
    }

    // How many pixels of the rectangle, given in the form's coordinates, show the colour.
    int CountPixels(const toolkit::TRect& rect, bool (*matches)(toolkit::TColor)) {
        // Right and bottom are excluded. Unlike Pixel, this reports no failure for an unpainted
        // pixel but hands {1, 2, 3} to `matches`. That is a plain function pointer, so a lambda
        // with captures does not fit.
        int count = 0;
        for (int y = rect.Top; y < rect.Bottom; ++y)
            for (int x = rect.Left; x < rect.Right; ++x)
                count += matches(toolkit::testing::PixelAt(*form, x, y).value_or(toolkit::TColor{1, 2, 3}))
                             ? 1
                             : 0;
        return count;
    }

    std::unique_ptr<toolkit::TForm> form;
    std::vector<Press> presses;
};
