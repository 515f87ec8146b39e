/*
 * Checks the game's X button from outside, by screen pixels and by how the process ends. The
 * fixture starts a session for each test, at each of two screen sizes, so a test may end the
 * program without disturbing the next. The hover tests poll screenshots until the counted edge
 * pixels match a flat or a raised frame; the press tests click and then wait on the process for
 * its exit status, or for none.
 */
#include "game_session.h"

#include <gtest/gtest.h>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

struct EdgeCount {
    int light = 0;  // white pixels on the top and left edges
    int shadow = 0; // (160,160,160) pixels on the bottom and right edges
    int other = 0;  // anything else on the four edges
    friend std::ostream& operator<<(std::ostream& out, const EdgeCount& e) {
        return out << e.light << " white, " << e.shadow << " shadow, " << e.other << " other edge pixels";
    }
};

// Black pixels are counted nowhere, so a button without a frame on black gives three zeros. A
// white or shadow pixel on the wrong edge counts as other, which tells a sunken frame from a
// raised one.
EdgeCount Edges(const Picture& screen, const Rect& b) {
    EdgeCount e;
    const auto look = [&](Point p, Rgb want, int& counter) {
        const Rgb c = screen.At(p);
        if (c == want)
            ++counter;
        else if (c != kBlack)
            ++e.other;
    };
    // Corners shared by a light and a dark edge are left out.
    for (int x = b.x; x < b.Right() - 1; ++x)
        look({x, b.y}, kWhite, e.light);
    // Starts one row down because the top edge has already counted the top left corner.
    for (int y = b.y + 1; y < b.Bottom() - 1; ++y)
        look({b.x, y}, kWhite, e.light);
    for (int x = b.x + 1; x < b.Right(); ++x)
        look({x, b.Bottom() - 1}, kBevelShadow, e.shadow);
    for (int y = b.y + 1; y < b.Bottom() - 1; ++y)
        look({b.Right() - 1, y}, kBevelShadow, e.shadow);
    return e;
}

class CloseButton : public testing::TestWithParam<Size> {
protected:
    CloseButton() : session_(GetParam()) {}

    enum class Frame { flat, raised };

    // Polls for up to 3 s, since the redraw follows the pointer with a delay. On a timeout the
    // result still holds the last count, which the failure messages print.
    Observation<EdgeCount> WaitForEdges(Frame frame) {
        const Rect button = session_.Layout().CloseButton();
        // The sum follows the loops in Edges: for a 23 x 22 button the top gives 22 pixels and the
        // left 20, so 42. The shadow edges add up the same way. Change both places together.
        const int full_light = button.width - 1 + button.height - 2;
        const int full_shadow = button.width - 1 + button.height - 2;
        return PollUntil([&] { return Edges(session_.X().CaptureScreen(), button); },
                         [&](const EdgeCount& e) {
                             return frame == Frame::raised
                                        ? e.light == full_light && e.shadow == full_shadow && e.other == 0
                                        : e.light == 0 && e.shadow == 0 && e.other == 0;
                         },
                         3s);
    }

    GameSession session_;
};

TEST_P(CloseButton, HoverRaisesItAndLeavingFlattensItAgain) {
    const Rect button = session_.Layout().CloseButton();
    const auto flat = WaitForEdges(Frame::flat);
    EXPECT_TRUE(flat.satisfied) << "expected no frame before hovering, got " << flat.last;
    session_.X().MovePointer(button.Centre());
    const auto raised = WaitForEdges(Frame::raised);
    session_.Screenshot("close_button_hovered");
    EXPECT_TRUE(raised.satisfied) << "expected a raised 1-pixel edge around " << button
                                  << " while hovered, got " << raised.last;
    // Half the screen width at height 200, for example (512, 200) on the 1024 x 768 screen, so
    // that the pointer is off the button.
    session_.X().MovePointer({GetParam().width / 2, 200});
    const auto left = WaitForEdges(Frame::flat);
    EXPECT_TRUE(left.satisfied) << "expected the frame to go when the pointer left, got " << left.last;
    EXPECT_TRUE(session_.Program().Running());
}

TEST_P(CloseButton, PressEndsTheProgramWithExitCodeZero) {
    const Rect button = session_.Layout().CloseButton();
    session_.X().MovePointer(button.Centre());
    const auto raised = WaitForEdges(Frame::raised);
    EXPECT_TRUE(raised.satisfied) << "expected the raised edge before the press, got " << raised.last;
    session_.X().Click(button.Centre());
    const auto status = session_.Program().WaitForExit(10s);
    // An ASSERT, because the status is dereferenced below.
    ASSERT_TRUE(status.has_value()) << "expected the program to end within 10 s of the press on X; "
                                    << session_.Diagnostics();
    EXPECT_EQ(status->Describe(), "exit code 0") << session_.Diagnostics();
    EXPECT_EQ(session_.X().WindowCount("Pluffel"), 0);
}

// Both corners of the 23 x 22 box belong to the button: a press just inside them closes too.
TEST_P(CloseButton, PressOnTheButtonsCornerEndsTheProgram) {
    const Rect button = session_.Layout().CloseButton();
    // Right() and Bottom() lie one past the box, so this is its last pixel at the bottom right.
    session_.X().Click({button.Right() - 1, button.Bottom() - 1});
    const auto status = session_.Program().WaitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "expected the program to end after a press on " << button.Right() - 1
                                    << ',' << button.Bottom() - 1 << "; " << session_.Diagnostics();
    EXPECT_EQ(status->Describe(), "exit code 0");
}

TEST_P(CloseButton, PressBesideTheButtonDoesNothing) {
    const Rect button = session_.Layout().CloseButton();
    // Just outside the box: one pixel is left free between the button's last column, or row, and
    // the press.
    session_.X().Click({button.Right() + 1, button.y + 10});
    session_.X().Click({button.x + 10, button.Bottom() + 1});
    // Waits the full 1.5 s when all is well, to give a wrongly accepted press time to end the
    // program.
    EXPECT_FALSE(session_.Program().WaitForExit(1500ms).has_value())
        << "a press beside the button ended the program: " << session_.Diagnostics();
    EXPECT_TRUE(session_.StartPanelShown(session_.Screenshot()));
}

INSTANTIATE_TEST_SUITE_P(Screens, CloseButton, testing::Values(Size{1024, 768}, Size{1281, 721}),
                         testing::PrintToStringParamName());

} // namespace
} // namespace e2e
