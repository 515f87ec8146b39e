/*
 * Compares the start screen's pixels and text with the positions that the layout works out, at two
 * screen sizes. Googletest builds a new fixture for each test, so each one starts its own game
 * session and takes its own screenshot in the constructor. Most tests then examine only that
 * stored picture, combining exact pixel counts, bounding boxes of drawn ink and text recognition;
 * the window test asks the X server instead. No test moves the pointer or presses anything, which
 * the checks for frameless buttons depend on.
 */
#include "game_session.h"
#include "ocr.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

// 1024 x 768 leaves odd free space around the panel both ways (589 x 597), so the panel must sit
// half a pixel up and left of the exact centre; 1281 x 721 leaves even free space (846 x 550) and
// has an odd width, which the right-anchored close button must follow.
class StartScreen : public testing::TestWithParam<Size> {
protected:
    StartScreen() : session_(GetParam()), layout_(session_.Layout()) {
        const Size s = GetParam();
        const std::string name = "start_screen_" + std::to_string(s.width) + "x" + std::to_string(s.height);
        screen_ = session_.Screenshot(name);
        // The e2e_docs_screenshot target asks for a copy of the 1024 x 768 start screen this way.
        const char* copy_to = std::getenv("PLUFFEL_E2E_START_SCREEN_COPY");
        // The constructor runs again for each test at this size, so the copy is repeated; without
        // overwrite_existing the second one would throw because the file already exists.
        if (copy_to != nullptr && *copy_to != '\0' && s == Size{1024, 768})
            std::filesystem::copy_file(session_.OutputDir() / (name + ".png"), copy_to,
                                       std::filesystem::copy_options::overwrite_existing);
    }

    GameSession session_;
    // Must stay declared after session_: members are initialised in declaration order, and this
    // one is bound from session_.Layout().
    const PluffelLayout& layout_;
    Picture screen_;
};

// Builds text for failure messages, pairing each point with the colour actually found there; an
// empty list gives an empty string.
std::string DescribePixels(const Picture& p, const std::vector<Point>& points) {
    std::string text;
    for (const Point q : points) {
        std::ostringstream one;
        one << q << '=' << p.At(q) << ' ';
        text += one.str();
    }
    return text;
}

TEST_P(StartScreen, WindowCoversTheScreen) {
    EXPECT_EQ(session_.X().WindowRect(session_.MainWindow()),
              (Rect{0, 0, GetParam().width, GetParam().height}));
    EXPECT_EQ(session_.X().WindowCount("Pluffel"), 1);
}

TEST_P(StartScreen, BackgroundIsBlackOutsideTheControls) {
    // Blanks the permitted areas on a copy, so whatever is still not black was drawn where nothing
    // belongs, and screen_ itself stays unchanged.
    Picture rest = screen_;
    for (const Rect& r : {layout_.PointsCaption(), layout_.MissedCaption(), layout_.PlaceholderPoints(),
                          layout_.PlaceholderMissed(), layout_.CloseButton(), layout_.Panel()})
        rest.Fill(r, kBlack);
    const auto stray = rest.BoundingBox([](Rgb c) { return c != kBlack; });
    EXPECT_FALSE(stray.has_value())
        << "expected only black outside the labels, the close button and the panel, got "
        << rest.Count([](Rgb c) { return c != kBlack; }) << " other pixels in " << stray.value_or(Rect{});
}

TEST_P(StartScreen, PanelBevelIsWhereRoundingDownPutsIt) {
    const Rect panel = layout_.Panel();
    const int l = panel.x;
    const int t = panel.y;
    // Right() and Bottom() lie one past the panel, so r and b are its last column and row. At 1024
    // x 768 the panel is 435 x 171: 589 / 2 and 597 / 2 round down to l = 294 and t = 298, which
    // gives r = 728 and b = 468.
    const int r = panel.Right() - 1;
    const int b = panel.Bottom() - 1;
    int wrong = 0;
    std::vector<Point> examples;
    // Counts every mismatch but keeps only the first six points, so a panel that is shifted as a
    // whole does not flood the failure message.
    const auto expect = [&](Point p, Rgb want) {
        if (screen_.At(p) != want) {
            ++wrong;
            if (examples.size() < 6)
                examples.push_back(p);
        }
    };
    // The top-right and bottom-left corner pixels may belong to either edge.
    for (int x = l; x < r; ++x)
        expect({x, t}, kWhite);
    for (int y = t; y < b; ++y)
        expect({l, y}, kWhite);
    for (int x = l + 1; x <= r; ++x)
        expect({x, b}, kBevelShadow);
    for (int y = t + 1; y <= b; ++y)
        expect({r, y}, kBevelShadow);
    // The ring just outside the panel, corners included, must be black. Together with the ring
    // just inside, checked last, this proves that the bevel is exactly one pixel thick and not
    // merely present at the expected place.
    for (int x = l - 1; x <= r + 1; ++x) {
        expect({x, t - 1}, kBlack);
        expect({x, b + 1}, kBlack);
    }
    for (int y = t - 1; y <= b + 1; ++y) {
        expect({l - 1, y}, kBlack);
        expect({r + 1, y}, kBlack);
    }
    // Starts below the top edge and stops above the bottom one, because those two rows belong to
    // the bevel.
    for (int y = t + 1; y < b; ++y) {
        expect({l + 1, y}, kBlack);
        expect({r - 1, y}, kBlack);
    }
    EXPECT_EQ(wrong, 0) << "panel expected at " << panel << "; wrong pixels e.g. "
                        << DescribePixels(screen_, examples);
}

TEST_P(StartScreen, TitleIsYellowAndOnlyInItsBox) {
    const int yellow = screen_.Count(layout_.Title(), IsColour(kYellow));
    EXPECT_GT(yellow, 800) << "expected a yellow bold 64 px title in " << layout_.Title();
    // The title's box is part of the screen, so equal counts mean that no yellow pixel lies
    // outside it.
    EXPECT_EQ(screen_.Count(IsColour(kYellow)), yellow) << "yellow pixels outside the title's box";
    const auto ink = screen_.BoundingBox(layout_.Title(), IsColour(kYellow));
    ASSERT_TRUE(ink.has_value());
    // Bounds how far the ink may start from the box's left and top edges, so a title that is drawn
    // too far right or too low fails even though it still fits inside.
    EXPECT_LE(ink->x - layout_.Title().x, 8) << "title ink " << *ink;
    EXPECT_LE(ink->y - layout_.Title().y, 16) << "title ink " << *ink;
    EXPECT_EQ(ReadText(screen_, ink->Grown(6)), "Pluffel");
}

TEST_P(StartScreen, NewGameButtonIsFlatWithCentredCaption) {
    const Rect button = layout_.NewGameButton();
    EXPECT_EQ(ReadText(screen_, button), "Neues Spiel");
    const auto ink = screen_.BoundingBox(button, [](Rgb c) { return c != kBlack; });
    ASSERT_TRUE(ink.has_value()) << "expected the caption inside " << button;
    // The caption is "Neues Spiel " with a trailing space: centring it puts the visible letters
    // about half a space (4 px) left of the button's centre.
    const double left_of_centre = button.x + button.width / 2.0 - (ink->x + ink->width / 2.0);
    // A positive value means the ink's centre is left of the button's centre. A caption centred
    // without its trailing space would give about 0 and fail this lower bound.
    EXPECT_GE(left_of_centre, 2) << "caption ink " << *ink << " in button " << button;
    EXPECT_LE(left_of_centre, 7) << "caption ink " << *ink << " in button " << button;
    EXPECT_NEAR(ink->y + ink->height / 2.0, button.y + button.height / 2.0, 4) << "caption ink " << *ink;
    // The grown rectangle contains the button, so equal counts mean that the 6 px margin around it
    // is black. This also needs the button to stay more than 6 px away from the panel's bevel.
    EXPECT_EQ(screen_.Count(button.Grown(6), [](Rgb c) { return c != kBlack; }),
              screen_.Count(button, [](Rgb c) { return c != kBlack; }))
        << "caption ink outside the button";
    const auto not_black = [](Rgb c) { return c != kBlack; };
    // Corner pixels are counted twice, which does no harm because the expected sum is 0.
    const int frame = screen_.Count({button.x, button.y, button.width, 1}, not_black) +
                      screen_.Count({button.x, button.Bottom() - 1, button.width, 1}, not_black) +
                      screen_.Count({button.x, button.y, 1, button.height}, not_black) +
                      screen_.Count({button.Right() - 1, button.y, 1, button.height}, not_black);
    EXPECT_EQ(frame, 0) << "a flat button shows no frame while the pointer is elsewhere";
}

TEST_P(StartScreen, VersionIsShown) {
    EXPECT_EQ(ReadText(screen_, layout_.Version()), "Version 1.0");
    // Grey has equal red, green and blue, so any difference between channels marks a coloured
    // pixel. Text smoothed with coloured subpixel fringes would fail here.
    EXPECT_EQ(
        screen_.Count(layout_.Version(), [](Rgb c) { return c != kBlack && (c.r != c.g || c.g != c.b); }), 0)
        << "expected white (grey-antialiased) text only";
}

TEST_P(StartScreen, CaptionsAndPlaceholders) {
    EXPECT_EQ(ReadText(screen_, layout_.PointsCaption()), "Punkte");
    EXPECT_EQ(ReadText(screen_, layout_.MissedCaption()), "Verfehlt");
    const auto white_dot = screen_.BoundingBox(layout_.PlaceholderPoints(), IsColour(kWhite, 64));
    const auto red_dot = screen_.BoundingBox(layout_.PlaceholderMissed(), IsColour(kRed, 64));
    ASSERT_TRUE(white_dot.has_value()) << "expected a white \".\" in " << layout_.PlaceholderPoints();
    ASSERT_TRUE(red_dot.has_value()) << "expected a red \".\" in " << layout_.PlaceholderMissed();
    for (const Rect& dot : {*white_dot, *red_dot}) {
        EXPECT_LE(dot.width, 5) << "a dot, not a glyph: " << dot;
        EXPECT_LE(dot.height, 5) << "a dot, not a glyph: " << dot;
        // Comparing the box with white_dot picks the offset to subtract: the white dot must start
        // at y = 24 or lower on the screen (24 - 6 = 18), the red one at y = 54 or lower (54 - 36
        // = 18).
        EXPECT_GE(dot.y - (dot == *white_dot ? 6 : 36), 18) << "the dot sits on the baseline: " << dot;
    }
    // Checks each placeholder for the other one's colour, so swapped or mixed colours fail even
    // when both dots are found.
    EXPECT_EQ(screen_.Count(layout_.PlaceholderPoints(), IsColour(kRed, 64)), 0);
    EXPECT_EQ(screen_.Count(layout_.PlaceholderMissed(), IsColour(kWhite, 64)), 0);
}

TEST_P(StartScreen, CloseButtonSitsThreePixelsFromTheRightEdge) {
    const Rect button = layout_.CloseButton();
    // An 11 px bold X: few pixels are pure white, most are antialiased grey.
    const auto bright = [](Rgb c) { return c.r >= 100 && c.r == c.g && c.g == c.b; };
    const auto ink = screen_.BoundingBox(button, bright);
    ASSERT_TRUE(ink.has_value()) << "expected a white X in " << button;
    EXPECT_GE(screen_.Count(button, bright), 12);
    EXPECT_GE(screen_.Count(button, IsColour(kWhite)), 3);
    EXPECT_EQ(screen_.Count(button, [](Rgb c) { return c != kBlack && (c.r != c.g || c.g != c.b); }), 0)
        << "expected white (grey-antialiased) only";
    EXPECT_NEAR(ink->x + ink->width / 2.0, button.x + button.width / 2.0, 2) << "X ink " << *ink;
    EXPECT_NEAR(ink->y + ink->height / 2.0, button.y + button.height / 2.0, 2) << "X ink " << *ink;
    const int width = GetParam().width;
    // Covers the last three columns over the full height: x = 1021 to 1023 at width 1024, and 1278
    // to 1280 at width 1281.
    EXPECT_EQ(screen_.Count({width - 3, 0, 3, GetParam().height}, [](Rgb c) { return c != kBlack; }), 0)
        << "nothing may be drawn right of x = " << width - 4;
    const auto not_black = [](Rgb c) { return c != kBlack; };
    EXPECT_EQ(screen_.Count({button.x, button.y, button.width, 1}, not_black) +
                  screen_.Count({button.x, button.y, 1, button.height}, not_black) +
                  screen_.Count({button.x, button.Bottom() - 1, button.width, 1}, not_black) +
                  screen_.Count({button.Right() - 1, button.y, 1, button.height}, not_black),
              0)
        << "no frame while the pointer is elsewhere";
}

// Test names are made from the printed form of Size, so that text must differ between sizes and
// hold only letters, digits and underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Screens, StartScreen, testing::Values(Size{1024, 768}, Size{1281, 721}),
                         testing::PrintToStringParamName());

} // namespace
} // namespace e2e
