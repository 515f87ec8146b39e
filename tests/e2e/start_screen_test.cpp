/*
 * Checks the start screen pixel by pixel at two screen sizes. The fixture starts a Pluffel session
 * and takes one screenshot while it is constructed. The tests then compare that picture with the
 * rectangles the session's layout gives, by counting colours, taking bounding boxes of the drawn
 * pixels ("ink") and reading text from them. Only the window test asks the X server instead of the
 * picture. GoogleTest builds a new fixture for each test, so every test has its own session and no
 * test sees what another one did.
 */
#include "ocr.h"
#include "pluffel_session.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// 1024 x 768 leaves odd free space around the panel both ways (589 x 597), so the panel must sit
// half a pixel up and left of the exact centre; 1281 x 721 leaves even free space (846 x 550) and
// has an odd width, which the right-anchored close button must follow.
class StartScreen : public testing::TestWithParam<Size> {
protected:
    // The screenshot must come last: it needs the running session, and the copy below reads the
    // PNG file stored under the same name.
    StartScreen() : session_(GetParam()), layout_(session_.layout()) {
        const Size s = GetParam();
        const std::string name = "start_screen_" + std::to_string(s.width) + "x" + std::to_string(s.height);
        screen_ = session_.screenshot(name);
        // The e2e_docs_screenshot target asks for a copy of the 1024 x 768 start screen this way.
        const char* copy_to = std::getenv("PLUFFEL_E2E_START_SCREEN_COPY");
        // Every test at 1024 x 768 runs this constructor and copies the picture again, so an
        // existing target has to be overwritten rather than reported as an error. An empty
        // variable counts as unset.
        if (copy_to != nullptr && *copy_to != '\0' && s == Size{1024, 768})
            std::filesystem::copy_file(session_.output_dir() / (name + ".png"), copy_to,
                                       std::filesystem::copy_options::overwrite_existing);
    }

    // The order matters: layout_ is a reference obtained from session_, so session_ has to be
    // constructed before it and destroyed after it.
    PluffelSession session_;
    const PluffelLayout& layout_;
    Picture screen_;
};

// Builds the failure text, one "point=colour" entry per point, each followed by a space; no points
// give an empty string.
std::string describe_pixels(const Picture& p, const std::vector<Point>& points) {
    std::string text;
    for (const Point q : points) {
        std::ostringstream one;
        one << q << '=' << p.at(q) << ' ';
        text += one.str();
    }
    return text;
}

TEST_P(StartScreen, WindowCoversTheScreen) {
    // window_rect() gives an empty optional for a window that is gone, which compares unequal to
    // any Rect and so fails here too.
    EXPECT_EQ(session_.x().window_rect(session_.main_window()),
              (Rect{0, 0, GetParam().width, GetParam().height}));
    EXPECT_EQ(session_.x().window_count("Pluffel"), 1);
}

TEST_P(StartScreen, BackgroundIsBlackOutsideTheControls) {
    // Works on a copy: every control is painted over in black, so a pixel that is still not black
    // lies outside all of them.
    Picture rest = screen_;
    for (const Rect& r : {layout_.points_caption(), layout_.missed_caption(), layout_.placeholder_points(),
                          layout_.placeholder_missed(), layout_.close_button(), layout_.panel()})
        rest.fill(r, kBlack);
    const auto stray = rest.bounding_box([](Rgb c) { return c != kBlack; });
    EXPECT_FALSE(stray.has_value())
        << "expected only black outside the labels, the close button and the panel, got "
        << rest.count([](Rgb c) { return c != kBlack; }) << " other pixels in " << stray.value_or(Rect{});
}

// With 589 free pixels across, the exact left edge would be 294.5; rounded down, the panel starts
// at x = 294. Checking the bevel and its neighbours catches a shift of a single pixel.
TEST_P(StartScreen, PanelBevelIsWhereRoundingDownPutsIt) {
    const Rect panel = layout_.panel();
    const int l = panel.x;
    const int t = panel.y;
    // right() and bottom() lie one past the panel, so the last column and row are one less.
    const int r = panel.right() - 1;
    const int b = panel.bottom() - 1;
    int wrong = 0;
    std::vector<Point> examples;
    // Counts every mismatch but keeps only the first six points, so a shifted panel gives one
    // short message instead of hundreds.
    const auto expect = [&](Point p, Rgb want) {
        if (screen_.at(p) != want) {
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
    // The ring just outside the bevel must be black, or the panel would be larger than expected or
    // off by one.
    for (int x = l - 1; x <= r + 1; ++x) {
        expect({x, t - 1}, kBlack);
        expect({x, b + 1}, kBlack);
    }
    for (int y = t - 1; y <= b + 1; ++y) {
        expect({l - 1, y}, kBlack);
        expect({r + 1, y}, kBlack);
    }
    // The columns just inside the left and right edges must be black as well, which holds the
    // bevel to a thickness of one pixel there.
    for (int y = t + 1; y < b; ++y) {
        expect({l + 1, y}, kBlack);
        expect({r - 1, y}, kBlack);
    }
    EXPECT_EQ(wrong, 0) << "panel expected at " << panel << "; wrong pixels e.g. "
                        << describe_pixels(screen_, examples);
}

TEST_P(StartScreen, TitleIsYellowAndOnlyInItsBox) {
    const int yellow = screen_.count(layout_.title(), is_colour(kYellow));
    EXPECT_GT(yellow, 800) << "expected a yellow bold 64 px title in " << layout_.title();
    // The count over the whole picture includes the title's box, so equal counts mean that no
    // yellow lies elsewhere.
    EXPECT_EQ(screen_.count(is_colour(kYellow)), yellow) << "yellow pixels outside the title's box";
    const auto ink = screen_.bounding_box(layout_.title(), is_colour(kYellow));
    ASSERT_TRUE(ink.has_value());
    // Ink may start a little inside the box, because glyphs have blank space to their left and
    // above them.
    EXPECT_LE(ink->x - layout_.title().x, 8) << "title ink " << *ink;
    EXPECT_LE(ink->y - layout_.title().y, 16) << "title ink " << *ink;
    // The text is read from the ink with a margin of 6 px, not from the whole box.
    EXPECT_EQ(read_text(screen_, ink->grown(6)), "Pluffel");
}

TEST_P(StartScreen, NewGameButtonIsFlatWithCentredCaption) {
    const Rect button = layout_.new_game_button();
    EXPECT_EQ(read_text(screen_, button), "Neues Spiel");
    const auto ink = screen_.bounding_box(button, [](Rgb c) { return c != kBlack; });
    ASSERT_TRUE(ink.has_value()) << "expected the caption inside " << button;
    // The caption is "Neues Spiel " with a trailing space: centring it puts the visible letters
    // about half a space (4 px) left of the button's centre.
    const double left_of_centre = button.x + button.width / 2.0 - (ink->x + ink->width / 2.0);
    // A positive value means the ink lies to the left. The range of 2 to 7 surrounds the expected
    // 4 px and leaves room for the glyphs' own side spacing.
    EXPECT_GE(left_of_centre, 2) << "caption ink " << *ink << " in button " << button;
    EXPECT_LE(left_of_centre, 7) << "caption ink " << *ink << " in button " << button;
    EXPECT_NEAR(ink->y + ink->height / 2.0, button.y + button.height / 2.0, 4) << "caption ink " << *ink;
    // Growing the button adds a 6 px ring around it; equal counts mean that the ring is entirely
    // black.
    EXPECT_EQ(screen_.count(button.grown(6), [](Rgb c) { return c != kBlack; }),
              screen_.count(button, [](Rgb c) { return c != kBlack; }))
        << "caption ink outside the button";
    const auto not_black = [](Rgb c) { return c != kBlack; };
    // Four strips one pixel thick, one per side. The corners are counted twice, which does no harm
    // because the sum has to be 0.
    const int frame = screen_.count({button.x, button.y, button.width, 1}, not_black) +
                      screen_.count({button.x, button.bottom() - 1, button.width, 1}, not_black) +
                      screen_.count({button.x, button.y, 1, button.height}, not_black) +
                      screen_.count({button.right() - 1, button.y, 1, button.height}, not_black);
    EXPECT_EQ(frame, 0) << "a flat button shows no frame while the pointer is elsewhere";
}

TEST_P(StartScreen, VersionIsShown) {
    EXPECT_EQ(read_text(screen_, layout_.version()), "Version 1.0");
    // Antialiasing white on black gives greys with equal red, green and blue, so a pixel with
    // unequal channels is tinted.
    EXPECT_EQ(
        screen_.count(layout_.version(), [](Rgb c) { return c != kBlack && (c.r != c.g || c.g != c.b); }), 0)
        << "expected white (grey-antialiased) text only";
}

TEST_P(StartScreen, CaptionsAndPlaceholders) {
    EXPECT_EQ(read_text(screen_, layout_.points_caption()), "Punkte");
    EXPECT_EQ(read_text(screen_, layout_.missed_caption()), "Verfehlt");
    const auto white_dot = screen_.bounding_box(layout_.placeholder_points(), is_colour(kWhite, 64));
    const auto red_dot = screen_.bounding_box(layout_.placeholder_missed(), is_colour(kRed, 64));
    ASSERT_TRUE(white_dot.has_value()) << "expected a white \".\" in " << layout_.placeholder_points();
    ASSERT_TRUE(red_dot.has_value()) << "expected a red \".\" in " << layout_.placeholder_missed();
    for (const Rect& dot : {*white_dot, *red_dot}) {
        EXPECT_LE(dot.width, 5) << "a dot, not a glyph: " << dot;
        EXPECT_LE(dot.height, 5) << "a dot, not a glyph: " << dot;
        // 6 and 36 are subtracted for the points and missed rows, so the white dot must start at y
        // = 24 or lower on the screen and the red one at y = 54 or lower.
        EXPECT_GE(dot.y - (dot == *white_dot ? 6 : 36), 18) << "the dot sits on the baseline: " << dot;
    }
    // Each box is also searched for the other's colour, so swapped or overlapping placeholders
    // fail.
    EXPECT_EQ(screen_.count(layout_.placeholder_points(), is_colour(kRed, 64)), 0);
    EXPECT_EQ(screen_.count(layout_.placeholder_missed(), is_colour(kWhite, 64)), 0);
}

TEST_P(StartScreen, CloseButtonSitsThreePixelsFromTheRightEdge) {
    const Rect button = layout_.close_button();
    // An 11 px bold X: few pixels are pure white, most are antialiased grey.
    const auto bright = [](Rgb c) { return c.r >= 100 && c.r == c.g && c.g == c.b; };
    const auto ink = screen_.bounding_box(button, bright);
    ASSERT_TRUE(ink.has_value()) << "expected a white X in " << button;
    EXPECT_GE(screen_.count(button, bright), 12);
    EXPECT_GE(screen_.count(button, is_colour(kWhite)), 3);
    EXPECT_EQ(screen_.count(button, [](Rgb c) { return c != kBlack && (c.r != c.g || c.g != c.b); }), 0)
        << "expected white (grey-antialiased) only";
    // Compares centres, not edges, because the ink is smaller than the button; 2 px of difference
    // are allowed each way.
    EXPECT_NEAR(ink->x + ink->width / 2.0, button.x + button.width / 2.0, 2) << "X ink " << *ink;
    EXPECT_NEAR(ink->y + ink->height / 2.0, button.y + button.height / 2.0, 2) << "X ink " << *ink;
    const int width = GetParam().width;
    // On the 1024 px screen this strip covers columns 1021 to 1023 over the full height, so x =
    // 1020 is the last column that may be drawn on.
    EXPECT_EQ(screen_.count({width - 3, 0, 3, GetParam().height}, [](Rgb c) { return c != kBlack; }), 0)
        << "nothing may be drawn right of x = " << width - 4;
    const auto not_black = [](Rgb c) { return c != kBlack; };
    EXPECT_EQ(screen_.count({button.x, button.y, button.width, 1}, not_black) +
                  screen_.count({button.x, button.y, 1, button.height}, not_black) +
                  screen_.count({button.x, button.bottom() - 1, button.width, 1}, not_black) +
                  screen_.count({button.right() - 1, button.y, 1, button.height}, not_black),
              0)
        << "no frame while the pointer is elsewhere";
}

INSTANTIATE_TEST_SUITE_P(Screens, StartScreen, testing::Values(Size{1024, 768}, Size{1281, 721}),
                         [](const auto& size_info) {
                             // Gives names such as 1024x768; GoogleTest accepts only letters,
                             // digits and underscores here.
                             return std::to_string(size_info.param.width) + "x" +
                                    std::to_string(size_info.param.height);
                         });

} // namespace
} // namespace e2e
