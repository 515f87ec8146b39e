/*
 * Tests the harness itself, with a small sample program in place of the game. The fixture starts
 * an X server and connects a client to it. A test then starts sample windows, waits until they are
 * drawn, and sends input or reads pixels through the client. Effects are checked from outside: in
 * the program's standard output, its exit code, the window list or a new capture. Because programs
 * react some time after the input was sent, the tests poll for the expected effect.
 */
#include "blobs.h"
#include "ocr.h"
#include "program_process.h"
#include "test_output.h"
#include "x_client.h"
#include "x_server.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// The sample window's fill colour until a button is pressed on it; wait_for() takes it as the sign
// that the window is drawn.
constexpr Rgb kSampleBlue{0, 0, 160};
constexpr Rgb kGreen{0, 255, 0};

class SampleWindows : public testing::Test {
protected:
    // Member order matters: the client needs the display name of a running server. On destruction
    // the programs go first, then the connection, then the server.
    SampleWindows() : server_(Size{320, 240}, test_output_dir()), x_(server_.display_name()) {}

    ProgramProcess& start(std::vector<std::string> arguments,
                          const std::vector<std::string>& environment = {}) {
        // Each program gets a directory of its own, window0, window1 and so on, so that two
        // programs in one test do not share files.
        const auto dir = test_output_dir() / ("window" + std::to_string(windows_.size()));
        std::filesystem::create_directories(dir);
        windows_.push_back(std::make_unique<ProgramProcess>(E2E_SAMPLE_WINDOW, server_.display_name(), dir,
                                                            environment, arguments));
        // The reference stays valid when more programs are started, because the vector moves only
        // the pointers.
        return *windows_.back();
    }

    // Exit code 7 is neither success nor a common failure code, so a test that sees it knows the
    // program ended in its own way.
    ProgramProcess& start_titled(const std::string& title, Rect where = {30, 40, 200, 100}) {
        return start({"--wm-name", title, "--geometry", std::to_string(where.x), std::to_string(where.y),
                      std::to_string(where.width), std::to_string(where.height), "--exit-code", "7"});
    }

    // Throws instead of using ASSERT_TRUE, which works only in functions that return void;
    // GoogleTest reports the exception as a failure of the test.
    WindowId wait_for(const std::string& title) {
        const auto window = x_.wait_for_window(title, 10s);
        if (!window)
            throw std::runtime_error("expected a window titled \"" + title + "\" within 10 s, got none");
        // The window is mapped before its first Expose is handled; wait for its colour.
        auto drawn = poll_until([&] { return x_.capture_window(*window).at(5, 5); },
                                [](Rgb c) { return c == kSampleBlue; }, 5s);
        if (!drawn.satisfied)
            throw std::runtime_error("expected the sample window to be drawn");
        return *window;
    }

    // Compares whole lines, so "press 1 25 31" is not found in "press 1 25 310".
    static bool has_line(ProgramProcess& p, const std::string& line) {
        std::istringstream lines(p.stdout_text());
        std::string l;
        while (std::getline(lines, l))
            if (l == line)
                return true;
        return false;
    }

    // Returns the output seen last along with the verdict, so that a failed test can print it.
    static Observation<std::string> wait_for_line(ProgramProcess& p, const std::string& line) {
        return poll_until([&] { return p.stdout_text(); },
                          [&](const std::string&) { return has_line(p, line); }, 5s);
    }

    XServer server_;
    XClient x_;
    std::vector<std::unique_ptr<ProgramProcess>> windows_;
};

TEST(XServer, ScreensHaveTheRequestedSizeAndTheirOwnDisplays) {
    const std::vector<Size> sizes = {{320, 240}, {1281, 721}};
    std::vector<std::unique_ptr<XServer>> servers;
    // Both servers run at the same time, so they must not end up with the same display name.
    for (const Size s : sizes)
        servers.push_back(std::make_unique<XServer>(s, test_output_dir()));
    EXPECT_NE(servers[0]->display_name(), servers[1]->display_name());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        XClient x(servers[i]->display_name());
        EXPECT_EQ(x.screen_size(), sizes[i]);
        const Picture screen = x.capture_screen();
        EXPECT_EQ(screen.size(), sizes[i]);
        EXPECT_TRUE(servers[i]->running());
    }
}

// The option decides which property carries the title: WM_NAME or the UTF-8 _NET_WM_NAME.
struct TitleCase {
    const char* option;
    const char* title;
};

class TitleLookup : public SampleWindows, public testing::WithParamInterface<TitleCase> {};

TEST_P(TitleLookup, FindsTheWindowByItsTitle) {
    start({GetParam().option, GetParam().title, "--geometry", "30", "40", "200", "100"});
    const WindowId window = wait_for(GetParam().title);
    EXPECT_EQ(x_.window_title(window), GetParam().title);
    EXPECT_EQ(x_.window_rect(window), (Rect{30, 40, 200, 100}));
    EXPECT_EQ(x_.window_count(GetParam().title), 1);
    EXPECT_EQ(x_.window_count("Pluffel"), 0);
    const auto all = x_.titled_windows();
    // Exactly one entry also shows that the server has no other titled windows that could disturb
    // the lookups.
    ASSERT_EQ(all.size(), 1U);
    EXPECT_EQ(all[0].window, window);
    EXPECT_EQ(all[0].title, GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Properties, TitleLookup,
                         testing::Values(TitleCase{"--wm-name", "Fenster"},
                                         TitleCase{"--net-wm-name", "Prüf-Fenster"}),
                         [](const auto& case_info) {
                             // Characters 2 to 4 of the option are "net" in "--net-wm-name" and
                             // "wm-" in "--wm-name".
                             return std::string(case_info.param.option).substr(2, 3) == "net" ? "NetWmName"
                                                                                              : "WmName";
                         });

TEST_F(SampleWindows, MissingWindowIsReportedAfterTheTimeout) {
    const auto start_time = std::chrono::steady_clock::now();
    EXPECT_EQ(x_.wait_for_window("Pluffel", 300ms), std::nullopt);
    const auto waited = std::chrono::steady_clock::now() - start_time;
    // The lower bound shows that the client did not give up early. The upper one is generous, so a
    // slow machine does not fail the test.
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 3s);
}

TEST_F(SampleWindows, CountsWindowsOfOneTitleAndSeesThemGo) {
    // The windows cover columns 0 to 99 and 150 to 249, so they do not overlap and the pointer can
    // be over just one of them.
    ProgramProcess& first = start_titled("Zwei", {0, 0, 100, 100});
    const WindowId a = wait_for("Zwei");
    start_titled("Zwei", {150, 0, 100, 100});
    // Both windows have the same title; without the known id the first one could be returned
    // again.
    const auto b = x_.wait_for_new_window("Zwei", {a}, 10s);
    ASSERT_TRUE(b.has_value()) << "expected a second window titled Zwei";
    EXPECT_NE(*b, a);
    EXPECT_EQ(x_.window_count("Zwei"), 2);
    // Keys go to the window under the pointer, so Escape ends the first program only.
    x_.move_pointer({50, 50});
    x_.press_key("Escape");
    EXPECT_TRUE(x_.wait_until_gone(a, 5s));
    // A timeout gives an empty result; the default status stands in for it, so the comparison can
    // be made without reading an empty optional.
    EXPECT_EQ(first.wait_for_exit(5s).value_or(ExitStatus{}).describe(), "exit code 7");
    EXPECT_EQ(x_.window_count("Zwei"), 1);
    // wait_until_gone() is satisfied by a hidden window; this shows that it was really destroyed.
    EXPECT_FALSE(x_.exists(a));
}

TEST_F(SampleWindows, ScreenshotShowsTheWindowsPixels) {
    start_titled("Farben");
    const WindowId window = wait_for("Farben");
    const Picture screen = x_.capture_screen();
    // One pixel up and left of the window's corner at (30, 40); together with the next check it
    // fixes that corner exactly.
    EXPECT_EQ(screen.at(29, 39), kBlack) << "outside the window";
    EXPECT_EQ(screen.at(30, 40), kSampleBlue);
    // In screen coordinates: the red square lies at (20, 20) in the window, and 30 + 20 = 50, 40 +
    // 20 = 60.
    EXPECT_EQ(screen.bounding_box(is_colour(kRed)), (Rect{50, 60, 10, 10}));
    EXPECT_EQ(screen.bounding_box(is_colour(kGreen)), (Rect{80, 80, 30, 15}));

    const Picture inside = x_.capture_window(window);
    inside.write_png(test_output_dir() / "window.png");
    ASSERT_EQ(inside.size(), (Size{200, 100}));
    EXPECT_EQ(inside.bounding_box(is_colour(kRed)), (Rect{20, 20, 10, 10}));
    // The bounding box alone would also fit a square with holes; 100 red pixels fill 10 x 10
    // completely.
    EXPECT_EQ(inside.crop({20, 20, 10, 10}).count(is_colour(kRed)), 100);
    // The screen is 320 x 240, so from (300, 230) only 20 columns and 10 rows are left.
    EXPECT_EQ(x_.capture({300, 230, 50, 50}).size(), (Size{20, 10})) << "clipped to the screen";

    // Searches only the lower right part of the window, from (90, 50) to its far corner.
    const auto text = inside.bounding_box({90, 50, 110, 50}, is_colour(kWhite));
    ASSERT_TRUE(text.has_value()) << "expected the white sample text";
    EXPECT_EQ(read_text(inside, text->grown(4)), "Harness 42");
}

class ButtonClicks : public SampleWindows, public testing::WithParamInterface<MouseButton> {};

TEST_P(ButtonClicks, ReachTheWindowAtThePointer) {
    ProgramProcess& p = start_titled("Knopf");
    wait_for("Knopf");
    // The window's corner plus an offset of (25, 31). The program reports positions relative to
    // its window, and two different numbers reveal swapped coordinates.
    x_.click({30 + 25, 40 + 31}, GetParam());
    EXPECT_EQ(x_.pointer_position(), (Point{55, 71}));
    const auto button = std::to_string(static_cast<unsigned>(GetParam()));
    for (const char* kind : {"press", "release"}) {
        const std::string expected = std::string(kind) + " " + button + " 25 31";
        const auto seen = wait_for_line(p, expected);
        EXPECT_TRUE(seen.satisfied) << "expected \"" << expected << "\", got:\n" << seen.last;
    }
    // (31, 41) lies just inside the window's corner, away from the click.
    const auto turned = x_.wait_for_screen([](const Picture& s) { return s.at(31, 41) == kYellow; }, 5s);
    EXPECT_TRUE(turned.satisfied) << "expected the window to turn yellow after the press, got "
                                  << turned.last.at(31, 41);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonClicks,
                         testing::Values(MouseButton::left, MouseButton::middle, MouseButton::right),
                         [](const auto& case_info) {
                             return "Button" + std::to_string(static_cast<unsigned>(case_info.param));
                         });

TEST_F(SampleWindows, DoubleClickIsTwoPressesAtOnePlace) {
    ProgramProcess& p = start_titled("Doppel");
    wait_for("Doppel");
    // The window starts at (30, 40), so this point is (10, 10) in the window.
    x_.double_click({40, 50});
    const auto seen =
        poll_until([&] { return p.stdout_text(); },
                   [](const std::string& out) {
                       // Compares the complete output, so an additional event, a missing one or a
                       // different order fails.
                       return out == "press 1 10 10\nrelease 1 10 10\npress 1 10 10\nrelease 1 10 10\n";
                   },
                   5s);
    EXPECT_TRUE(seen.satisfied) << "expected two press/release pairs at (10,10), got:\n" << seen.last;
}

TEST_F(SampleWindows, KeysGoToTheWindowUnderThePointer) {
    ProgramProcess& p = start_titled("Tasten");
    wait_for("Tasten");
    // Inside the window, which covers x = 30 to 229 and y = 40 to 139.
    x_.move_pointer({100, 100});
    for (const char* key : {"Return", "space", "a"}) {
        x_.press_key(key);
        // Waits for each key before the next is sent, so a failure names the key that got lost.
        const auto seen = wait_for_line(p, std::string("key ") + key);
        EXPECT_TRUE(seen.satisfied) << "expected \"key " << key << "\", got:\n" << seen.last;
    }
    // The first three keys must not end the program; only then does the exit below show that
    // Escape did it.
    EXPECT_TRUE(p.running());
    x_.press_key("Escape");
    EXPECT_EQ(p.wait_for_exit(5s).value_or(ExitStatus{}).describe(), "exit code 7");
    // The name is looked up before any event is sent, so this works although the program has
    // already ended.
    EXPECT_THROW(x_.press_key("NoSuchKeyName"), std::invalid_argument);
}

TEST_F(SampleWindows, ProgramGetsACleanEnvironment) {
    ProgramProcess& p = start({"--print-environment", "--wm-name", "Umgebung"}, {"PLUFFEL_EXTRA=1"});
    wait_for("Umgebung");
    std::vector<std::string> seen;
    std::istringstream lines(p.stdout_text());
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("env ") && line.find("SAN_OPTIONS=") == std::string::npos)
            seen.push_back(line.substr(4));
    // The order of environment variables is not fixed, so both lists are compared in sorted order.
    std::sort(seen.begin(), seen.end());
    // The test passes only PLUFFEL_EXTRA itself; the display and the dummy audio driver come from
    // ProgramProcess, and nothing else may leak in from the test's own environment.
    EXPECT_EQ(seen, (std::vector<std::string>{"DISPLAY=" + server_.display_name(), "PLUFFEL_EXTRA=1",
                                              "SDL_AUDIODRIVER=dummy"}));
}

} // namespace
} // namespace e2e
