/*
 * Checks the X client against real X servers and a small sample program whose title, colours, text
 * and output are known. The shared fixture starts a server, connects to it and launches sample
 * windows on it; a test then finds a window by title, sends it pointer or key input, and compares
 * the screen or the lines the program printed. Since programs and server run as separate
 * processes, results are awaited with a time limit instead of being read at once.
 */
#include "blobs.h"
#include "ocr.h"
#include "program_under_test.h"
#include "test_output.h"
#include "x_client.h"
#include "x_server.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace harness {
namespace {

using namespace std::chrono_literals;

constexpr Rgb kSampleBlue{0, 0, 160};
constexpr Rgb kGreen{0, 255, 0};

// Gives each test its own 320 x 240 server, a client connected to it and the sample programs it
// starts.
class SampleWindows : public testing::Test {
protected:
    SampleWindows() : server_(Size{320, 240}, TestOutputDir()), x_(server_.DisplayName()) {}

    // The returned reference stays valid when more windows are started, because the vector holds
    // pointers and only those move when it grows.
    ProgramUnderTest& Start(std::vector<std::string> arguments,
                            const std::vector<std::string>& environment = {}) {
        // Numbered by start order (window0, window1), so two programs of one test do not share a
        // log directory.
        const auto dir = TestOutputDir() / ("window" + std::to_string(windows_.size()));
        std::filesystem::create_directories(dir);
        windows_.push_back(std::make_unique<ProgramUnderTest>(ProgramOptions{
            .executable = E2E_SAMPLE_WINDOW,
            .arguments = std::move(arguments),
            .environment = {.desktop = server_.ClientEnvironment(),
                            .audio = AudioDriver::dummy,
                            .extra = environment},
            .log_dir = dir,
            .working_directory = {},
        }));
        return *windows_.back();
    }

    // The exit code 7 lets a test tell a regular end through Escape from any other end.
    ProgramUnderTest& StartTitled(const std::string& title, Rect where = {30, 40, 200, 100}) {
        return Start({"--wm-name", title, "--geometry", std::to_string(where.x), std::to_string(where.y),
                      std::to_string(where.width), std::to_string(where.height), "--exit-code", "7"});
    }

    // Returns once the window exists and shows its blue. It throws because gtest's fatal
    // assertions work only in functions returning void.
    WindowId WaitFor(const std::string& title) {
        const auto window = x_.WaitForWindow(title, 10s);
        if (!window)
            throw std::runtime_error("expected a window titled \"" + title + "\" within 10 s, got none");
        // The window is mapped before its first Expose is handled; wait for its colour.
        auto drawn = PollUntil([&] { return x_.CaptureWindow(*window).At(5, 5); },
                               [](Rgb c) { return c == kSampleBlue; }, 5s);
        if (!drawn.satisfied)
            throw std::runtime_error("expected the sample window to be drawn");
        return *window;
    }

    // Compares whole lines, so "press 1 25 31" is not found inside "press 1 25 310".
    static bool HasLine(ProgramUnderTest& p, const std::string& line) {
        std::istringstream lines(p.StdoutText());
        std::string l;
        while (std::getline(lines, l))
            if (l == line)
                return true;
        return false;
    }

    // Polls for up to 5 seconds; the result also carries the last output, which the tests print
    // when the line did not come.
    static Observation<std::string> WaitForLine(ProgramUnderTest& p, const std::string& line) {
        return PollUntil([&] { return p.StdoutText(); }, [&](const std::string&) { return HasLine(p, line); },
                         5s);
    }

    // The order matters: the client needs the server's display name when it is built, and
    // destruction runs backwards, so programs go first, then the connection, then the server.
    XServer server_;
    XClient x_;
    std::vector<std::unique_ptr<ProgramUnderTest>> windows_;
};

TEST(XServer, ScreensHaveTheRequestedSizeAndTheirOwnDisplays) {
    const std::vector<Size> sizes = {{320, 240}, {1281, 721}};
    std::vector<std::unique_ptr<XServer>> servers;
    // Both servers live at the same time, so they cannot share a display. The odd size 1281 x 721
    // would show any rounding.
    for (const Size s : sizes)
        servers.push_back(std::make_unique<XServer>(s, TestOutputDir()));
    EXPECT_NE(servers[0]->DisplayName(), servers[1]->DisplayName());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        XClient x(servers[i]->DisplayName());
        EXPECT_EQ(x.ScreenSize(), sizes[i]);
        const Picture screen = x.CaptureScreen();
        EXPECT_EQ(screen.Extent(), sizes[i]);
        EXPECT_TRUE(servers[i]->Running());
    }
}

struct TitleCase {
    const char* option;
    const char* title;
};

// The fixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class TitleLookup : public SampleWindows, public testing::WithParamInterface<TitleCase> {};

TEST_P(TitleLookup, FindsTheWindowByItsTitle) {
    // Sets just one of the two title properties, so each case proves that its property alone is
    // enough; the second title is not ASCII.
    Start({GetParam().option, GetParam().title, "--geometry", "30", "40", "200", "100"});
    const WindowId window = WaitFor(GetParam().title);
    EXPECT_EQ(x_.WindowTitle(window), GetParam().title);
    EXPECT_EQ(x_.WindowRect(window), (Rect{30, 40, 200, 100}));
    EXPECT_EQ(x_.WindowCount(GetParam().title), 1);
    EXPECT_EQ(x_.WindowCount("Pluffel"), 0);
    const auto all = x_.TitledWindows();
    ASSERT_EQ(all.size(), 1U);
    EXPECT_EQ(all[0].window, window);
    EXPECT_EQ(all[0].title, GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Properties, TitleLookup,
                         testing::Values(TitleCase{"--wm-name", "Fenster"},
                                         TitleCase{"--net-wm-name", "Prüf-Fenster"}),
                         [](const auto& case_info) {
                             // Skips the two dashes: "--net-wm-name" gives "net", "--wm-name"
                             // gives "wm-". The title itself could not serve, as test names allow
                             // no hyphen.
                             return std::string(case_info.param.option).substr(2, 3) == "net" ? "NetWmName"
                                                                                              : "WmName";
                         });

TEST_F(SampleWindows, MissingWindowIsReportedAfterTheTimeout) {
    const auto start_time = std::chrono::steady_clock::now();
    EXPECT_EQ(x_.WaitForWindow("Pluffel", 300ms), std::nullopt);
    const auto waited = std::chrono::steady_clock::now() - start_time;
    // The lower bound shows that the client really waited; the upper one leaves room for a slow
    // machine.
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 3s);
}

TEST_F(SampleWindows, CountsTheMapsOfOneProgramOnly) {
    // Called before any program starts, so that the map of the followed window cannot slip by
    // while its process id is still unknown.
    x_.CountMapsOf(0);
    ProgramUnderTest& other = Start({"--wm-name", "other", "--net-wm-pid"});
    WaitFor("other");
    ProgramUnderTest& followed = Start({"--wm-name", "followed", "--net-wm-pid"});
    // The id is known only after the start, and the window may be mapped by then; that map must
    // count too.
    x_.CountMapsOf(followed.Pid());
    ASSERT_TRUE(x_.WaitForMap(std::chrono::steady_clock::now() + 10s));
    WaitFor("followed");
    ProgramUnderTest& later = Start({"--wm-name", "later", "--net-wm-pid"});
    // Waits until the third window is there, so its map has happened before the count is read.
    WaitFor("later");
    EXPECT_EQ(x_.MapsCounted(), 1) << "the followed program maps one window; " << other.Pid() << " and "
                                   << later.Pid() << " are not followed";
}

TEST_F(SampleWindows, CountsWindowsOfOneTitleAndSeesThemGo) {
    ProgramUnderTest& first = StartTitled("Zwei", {0, 0, 100, 100});
    const WindowId a = WaitFor("Zwei");
    // Placed at x 150, clear of the first window's 0..99, so the pointer at (50, 50) is over the
    // first one only.
    StartTitled("Zwei", {150, 0, 100, 100});
    // The first window is passed as already known, because both carry the same title.
    const auto b = x_.WaitForNewWindow("Zwei", {a}, 10s);
    ASSERT_TRUE(b.has_value()) << "expected a second window titled Zwei";
    EXPECT_NE(*b, a);
    EXPECT_EQ(x_.WindowCount("Zwei"), 2);
    x_.MovePointer({50, 50});
    x_.PressKey("Escape");
    EXPECT_TRUE(x_.WaitUntilGone(a, 5s));
    // If the program has not ended in time, a default status takes the empty value's place and the
    // comparison is still made.
    EXPECT_EQ(first.WaitForExit(5s).value_or(ExitStatus{}).Describe(), "exit code 7");
    EXPECT_EQ(x_.WindowCount("Zwei"), 1);
    EXPECT_FALSE(x_.Exists(a));
}

TEST_F(SampleWindows, ScreenshotShowsTheWindowsPixels) {
    StartTitled("Farben");
    const WindowId window = WaitFor("Farben");
    const Picture screen = x_.CaptureScreen();
    EXPECT_EQ(screen.At(29, 39), kBlack) << "outside the window";
    EXPECT_EQ(screen.At(30, 40), kSampleBlue);
    // The sample draws this square at (20, 20) in its window; with the window at (30, 40) it lies
    // at (50, 60) on the screen. The green one moves from (50, 40) to (80, 80) likewise.
    EXPECT_EQ(screen.BoundingBox(IsColour(kRed)), (Rect{50, 60, 10, 10}));
    EXPECT_EQ(screen.BoundingBox(IsColour(kGreen)), (Rect{80, 80, 30, 15}));

    const Picture inside = x_.CaptureWindow(window);
    inside.WritePng(TestOutputDir() / "window.png");
    ASSERT_EQ(inside.Extent(), (Size{200, 100}));
    EXPECT_EQ(inside.BoundingBox(IsColour(kRed)), (Rect{20, 20, 10, 10}));
    EXPECT_EQ(inside.Crop({20, 20, 10, 10}).Count(IsColour(kRed)), 100);
    // From (300, 230) only 20 columns and 10 rows remain on the 320 x 240 screen.
    EXPECT_EQ(x_.Capture({300, 230, 50, 50}).Extent(), (Size{20, 10})) << "clipped to the screen";

    // Searches the lower right part, where the text starts at x 100 on the baseline y 80. The box
    // found fits the letters tightly, so it gets a margin of 4 before it is read.
    const auto text = inside.BoundingBox({90, 50, 110, 50}, IsColour(kWhite));
    ASSERT_TRUE(text.has_value()) << "expected the white sample text";
    EXPECT_EQ(ReadText(inside, text->Grown(4)), "Harness 42");
}

class ButtonClicks : public SampleWindows, public testing::WithParamInterface<MouseButton> {};

TEST_P(ButtonClicks, ReachTheWindowAtThePointer) {
    ProgramUnderTest& p = StartTitled("Knopf");
    WaitFor("Knopf");
    // Written as window corner plus offset: the screen position is (55, 71), while the sample
    // reports the offset 25 31.
    x_.Click({30 + 25, 40 + 31}, GetParam());
    EXPECT_EQ(x_.PointerPosition(), (Point{55, 71}));
    // The enumerator's value has to be the X button number, since the sample prints that number.
    const auto button = std::to_string(static_cast<unsigned>(GetParam()));
    for (const char* kind : {"press", "release"}) {
        const std::string expected = std::string(kind) + " " + button + " 25 31";
        const auto seen = WaitForLine(p, expected);
        EXPECT_TRUE(seen.satisfied) << "expected \"" << expected << "\", got:\n" << seen.last;
    }
    // Screen (31, 41) is the window's pixel (1, 1). The yellow stays after the release, so waiting
    // cannot miss it.
    const auto turned = x_.WaitForScreen([](const Picture& s) { return s.At(31, 41) == kYellow; }, 5s);
    EXPECT_TRUE(turned.satisfied) << "expected the window to turn yellow after the press, got "
                                  << turned.last.At(31, 41);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonClicks,
                         testing::Values(MouseButton::left, MouseButton::middle, MouseButton::right),
                         [](const auto& case_info) {
                             return "Button" + std::to_string(static_cast<unsigned>(case_info.param));
                         });

TEST_F(SampleWindows, DoubleClickIsTwoPressesAtOnePlace) {
    ProgramUnderTest& p = StartTitled("Doppel");
    WaitFor("Doppel");
    x_.DoubleClick({40, 50});
    const auto seen =
        PollUntil([&] { return p.StdoutText(); },
                  [](const std::string& out) {
                      // Compares the entire output, so an extra event or another order fails as
                      // well. Screen (40, 50) less the corner (30, 40) gives 10 10.
                      return out == "press 1 10 10\nrelease 1 10 10\npress 1 10 10\nrelease 1 10 10\n";
                  },
                  5s);
    EXPECT_TRUE(seen.satisfied) << "expected two press/release pairs at (10,10), got:\n" << seen.last;
}

TEST_F(SampleWindows, KeysGoToTheWindowUnderThePointer) {
    ProgramUnderTest& p = StartTitled("Tasten");
    WaitFor("Tasten");
    // Without a window manager nobody hands the focus to a window, so the pointer has to be inside
    // it first.
    x_.MovePointer({100, 100});
    for (const char* key : {"Return", "space", "a"}) {
        x_.PressKey(key);
        const auto seen = WaitForLine(p, std::string("key ") + key);
        EXPECT_TRUE(seen.satisfied) << "expected \"key " << key << "\", got:\n" << seen.last;
    }
    // The earlier keys must not have ended the program; only Escape does.
    EXPECT_TRUE(p.Running());
    x_.PressKey("Escape");
    EXPECT_EQ(p.WaitForExit(5s).value_or(ExitStatus{}).Describe(), "exit code 7");
    // Needs no window: an unknown key name is refused, though the sample has already ended.
    EXPECT_THROW(x_.PressKey("NoSuchKeyName"), std::invalid_argument);
}

TEST_F(SampleWindows, ReadsTheWindowsClass) {
    Start({"--wm-name", "Klasse", "--class", "PluffelProbe"});
    const WindowId window = WaitFor("Klasse");
    const auto hint = x_.ClassOf(window);
    // The sample sets this instance name itself; only the class comes from the command line.
    EXPECT_EQ(hint.instance, "sample");
    EXPECT_EQ(hint.class_name, "PluffelProbe");
    EXPECT_EQ(x_.ClassOf(x_.WindowsTitled("Klasse").front()).class_name, "PluffelProbe");
}

TEST_F(SampleWindows, NoWindowManagerOnABareServer) {
    // The fixture starts a server and nothing else on it.
    EXPECT_EQ(x_.WindowManagerName(), std::nullopt);
}

TEST_F(SampleWindows, ProgramGetsACleanEnvironment) {
    ProgramUnderTest& p = Start({"--print-environment", "--wm-name", "Umgebung"}, {"PLUFFEL_EXTRA=1"});
    // The sample prints and flushes its variables before it opens the display, so they have been
    // written once the window is there.
    WaitFor("Umgebung");
    std::vector<std::string> seen;
    std::istringstream lines(p.StdoutText());
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("env ") && line.find("SAN_OPTIONS=") == std::string::npos)
            seen.push_back(line.substr(4));
    // The order of the variables is not what is tested, so both lists are compared in alphabetical
    // order.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"DISPLAY=" + server_.DisplayName(), "PLUFFEL_EXTRA=1",
                                              "SDL_AUDIODRIVER=dummy"}));
}

} // namespace
} // namespace harness
