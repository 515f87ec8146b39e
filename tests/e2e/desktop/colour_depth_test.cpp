#include "game_session.h"
#include "ocr.h"

#include <gtest/gtest.h>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

// On a display of 16 bits a pixel the window's framebuffer is not of the 32-bit kind the game paints:
// the picture is painted apart and converted as it is shown. Colours come back rounded to the
// display's 5 and 6 bits a channel.
TEST(SixteenBitDisplay, ShowsTheStartScreen) {
    GameSession session(
        GameSessionOptions{.screen = {800, 600}, .depth = 16, .start = StartScreen::dont_await});
    const PluffelLayout& layout = session.Layout();
    const Rect panel = layout.Panel();
    const auto shown = session.X().WaitForScreen(
        [&](const Picture& s) {
            return s.At(panel.x, panel.y + panel.height / 2) == kWhite &&
                   IsColour(kBevelShadow, 8)(s.At(panel.Right() - 1, panel.y + panel.height / 2)) &&
                   IsColour(kBevelShadow, 8)(s.At(panel.x + panel.width / 2, panel.Bottom() - 1));
        },
        10s);
    ASSERT_TRUE(shown.satisfied) << "no start panel on the 16-bit display";
    const Picture& screen = shown.last;
    EXPECT_GT(screen.Count(layout.Title(), IsColour(kYellow)), 800);
    EXPECT_EQ(ReadText(screen, layout.Title()), "Pluffel");
    EXPECT_EQ(ReadText(screen, layout.NewGameButton()), "Neues Spiel");
    EXPECT_EQ(screen.At(panel.x + 2, panel.y + 2), kBlack);
}

} // namespace
} // namespace e2e
