// The floor program on an Xvfb of the test's own, seen through the harness's X client and the benchmark's
// probe.
#include "bench_child.h"
#include "bmp_file.h"
#include "elf_symbol.h"
#include "face_finder.h"
#include "pluffel_layout.h"
#include "press_turns.h"
#include "tick_probe.h"
#include "x_client.h"
#include "x_server.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace bench {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Laid out for the same size as the Xvfb screen, so its coordinates serve directly for pointer
// moves and captures.
const harness::PluffelLayout kLayout{{kWidth, kHeight}};

// SDL's dummy audio driver lets the floor run on machines without a sound device.
std::vector<std::string> Environment(const harness::XServer& display) {
    return {"DISPLAY=" + display.DisplayName(), "SDL_AUDIODRIVER=dummy"};
}

// The condition is tested before the clock, so it runs at least once even with a limit of zero.
// Its result is returned, not asserted: callers decide whether running out of time is a failure.
template <typename Condition> bool Within(std::chrono::milliseconds limit, Condition condition) {
    const auto giveUp = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(FloorUnderXvfb, StartPanelThenAGameOnThePressThenTheHitFace) {
    harness::XServer display(harness::XServerOptions{.screen = {kWidth, kHeight}});
    harness::XClient x(display.DisplayName());
    x.CountMapsOf(0);
    ChildProcess floor(BenchChild(PLUFFEL_BENCH_FLOOR, {}, Environment(display)));
    // The child's pid exists only after the launch, hence the second call; WaitForMap follows once
    // the counter knows whose windows are meant.
    x.CountMapsOf(floor.Pid());
    ASSERT_TRUE(x.WaitForMap(Clock::now() + std::chrono::seconds(10)));
    const harness::Rect panel = kLayout.Panel();
    // A mapped window may still be blank. Seeing both the white top left and the shadowed bottom
    // right pixel shows that the panel has been drawn from corner to corner.
    ASSERT_TRUE(Within(std::chrono::seconds(10), [&] {
        return x.Capture({panel.x, panel.y, 1, 1}).At(0, 0) == harness::kWhite &&
               x.Capture({panel.Right() - 1, panel.Bottom() - 1, 1, 1}).At(0, 0) == harness::kBevelShadow;
    }));
    const FaceFinder faces(harness::ReadBmp(PLUFFEL_BENCH_FACE_NORMAL));
    const FaceFinder hitFace(harness::ReadBmp(PLUFFEL_BENCH_FACE_HIT));
    EXPECT_FALSE(faces.Find(x.CaptureScreen())) << "no face while idle";

    x.MovePointer(kLayout.NewGameButton().Centre());
    x.Press(harness::MouseButton::left);
    x.Release(harness::MouseButton::left);
    // A press on the nose shows the hit face in the face's place. The face may jump away before the
    // press lands; then the face at its new place is pressed.
    std::optional<Point> face;
    bool hitShown = false;
    for (int attempt = 0; attempt < 3 && !hitShown; ++attempt) {
        ASSERT_TRUE(Within(std::chrono::seconds(5),
                           [&] { return (face = faces.Find(x.CaptureScreen())).has_value(); }));
        // The hit face must be absent before the press, or finding it afterwards would prove
        // nothing.
        EXPECT_FALSE(hitFace.ShownAt(x.CaptureScreen(), *face));
        x.MovePointer({face->x + harness::PluffelLayout::kNose.x, face->y + harness::PluffelLayout::kNose.y});
        x.Press(harness::MouseButton::left);
        x.Release(harness::MouseButton::left);
        // Ends early on the hit face or when the normal face turns up somewhere else, which means
        // that the press came too late. The result is ignored on purpose: after a timeout the next
        // attempt simply looks for the face again.
        Within(std::chrono::seconds(5), [&] {
            const harness::Picture screen = x.CaptureScreen();
            hitShown = hitFace.ShownAt(screen, *face);
            const auto now = faces.Find(screen);
            return hitShown || (now && (now->x != face->x || now->y != face->y));
        });
    }
    EXPECT_TRUE(hitShown) << "no hit face where the face was pressed";
    EXPECT_EQ(x.MapsCounted(), 1);
    EXPECT_TRUE(floor.Running());
}

TEST(FloorUnderXvfb, TheProbeHearsEveryTickTheFloorLogs) {
    harness::XServer display(harness::XServerOptions{.screen = {kWidth, kHeight}});
    harness::XClient x(display.DisplayName());
    // The pid in the name keeps test processes running at the same time from sharing a log.
    const std::string log = "/tmp/bench_floor_ticks_" + std::to_string(getpid());
    x.CountMapsOf(0);
    ChildProcess floor(
        BenchChild(PLUFFEL_BENCH_FLOOR, {"--playing", "--tick-log", log}, Environment(display)));
    x.CountMapsOf(floor.Pid());
    ASSERT_TRUE(x.WaitForMap(Clock::now() + std::chrono::seconds(10)));
    std::unique_ptr<TickProbe> probe;
    // Both the symbol lookup and the probe's constructor are covered: a runtime_error from either
    // skips the test instead of failing it.
    try {
        probe = std::make_unique<TickProbe>(
            floor.Pid(), PLUFFEL_BENCH_FLOOR,
            FunctionFileOffset(PLUFFEL_BENCH_FLOOR, "floor_program::Scene::Tick("));
    } catch (const std::runtime_error& error) {
        GTEST_SKIP() << error.what();
    }
    // With a tick every 50 ms this gives about 24 ticks, well above the ten demanded below.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    // The floor is stopped before the probe is drained and the log is read, so neither list grows
    // while they are compared.
    floor.Stop();
    probe->Drain();
    std::vector<std::int64_t> logged;
    std::ifstream in(log);
    for (std::int64_t ns = 0; in >> ns;)
        logged.push_back(ns);
    std::remove(log.c_str());
    const auto& probed = probe->Times();
    ASSERT_GE(probed.size(), 10u);
    // The floor logs its clock just before it calls Tick: the probe hears each call a moment after.
    std::size_t first = 0;
    // The floor was ticking before the probe was attached, so the log starts earlier. With log
    // entries at 0, 50 and 100 ms and a first probed tick at 100.1 ms, entries before 95.1 ms are
    // skipped and first becomes 2.
    while (first < logged.size() && logged[first] < probed.front() - 5'000'000)
        ++first;
    // Guards the indexing below; the log may hold further ticks after the last probed one.
    ASSERT_LE(first + probed.size(), logged.size());
    // Pairing by position also reveals a missed tick: every later pair would then be a whole
    // period apart, far beyond the 5 ms allowed.
    for (std::size_t i = 0; i < probed.size(); ++i) {
        EXPECT_GE(probed[i], logged[first + i]) << i;
        EXPECT_LT(probed[i] - logged[first + i], 5'000'000) << i;
    }
}

// The floor twice, pressed in turn: each side gets its presses, each timed to its own hit face.
TEST(FloorUnderXvfb, PressedInTurnBothSidesAreTimed) {
    const Faces faces{FaceFinder(harness::ReadBmp(PLUFFEL_BENCH_FACE_NORMAL)),
                      FaceFinder(harness::ReadBmp(PLUFFEL_BENCH_FACE_HIT))};
    const MeasuredProgram first{"first", PLUFFEL_BENCH_FLOOR, ""};
    const MeasuredProgram second{"second", PLUFFEL_BENCH_FLOOR, "", {"--silent"}};
    const auto turns = PressInTurns(first, second, faces, 3, kWidth, kHeight);
    ASSERT_TRUE(turns.has_value());
    // GoogleTest evaluates the streamed message only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(turns->problems.empty()) << turns->problems.front();
    for (const auto* side : {&turns->gameMs, &turns->floorMs}) {
        ASSERT_EQ(side->size(), 3u);
        for (const double ms : *side) {
            EXPECT_GT(ms, 0);
            EXPECT_LT(ms, 1000);
        }
    }
}

TEST(FloorUnderXvfb, PressedInTurnAProgramWithoutWindowIsAProblem) {
    const Faces faces{FaceFinder(harness::ReadBmp(PLUFFEL_BENCH_FACE_NORMAL)),
                      FaceFinder(harness::ReadBmp(PLUFFEL_BENCH_FACE_HIT))};
    const MeasuredProgram floor{"floor", PLUFFEL_BENCH_FLOOR, ""};
    // /bin/true exits at once without opening a window. The other side is a working floor, yet it
    // must get no times either: a round needs both programs.
    const MeasuredProgram none{"none", "/bin/true", ""};
    const auto turns = PressInTurns(none, floor, faces, 3, kWidth, kHeight);
    ASSERT_TRUE(turns.has_value());
    ASSERT_FALSE(turns->problems.empty());
    EXPECT_TRUE(turns->gameMs.empty());
    EXPECT_TRUE(turns->floorMs.empty());
}

} // namespace
} // namespace bench
