#include "audio_capture.h"
#include "game_session.h"
#include "polling.h"
#include "temporary_directory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <numeric>
#include <sstream>
#include <thread>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A game without hits lasts 19.5 s of ticks; an 8 s piece repeats in it and stops well inside its
// third pass, however late the ticks come, so where the next game goes on is far from the start.
constexpr int kPieceMs = 8000;
constexpr auto kWindow = 10ms;
constexpr float kAudible = 1e-3f;
constexpr float kSilent = 1e-4f;

// A piano line of uneven notes and rests from a fixed sequence, so that no two stretches of the piece
// sound alike. 480 ticks a quarter at 480,000 us a quarter: one tick is one millisecond.
std::vector<unsigned char> UnevenPiece() {
    std::vector<unsigned char> track;
    const auto delta = [&](std::uint32_t value) {
        std::vector<unsigned char> groups{static_cast<unsigned char>(value & 0x7F)};
        while ((value >>= 7) != 0)
            groups.insert(groups.begin(), static_cast<unsigned char>(0x80 | (value & 0x7F)));
        track.insert(track.end(), groups.begin(), groups.end());
    };
    const auto bytes = [&](std::initializer_list<int> values) {
        for (const int value : values)
            track.push_back(static_cast<unsigned char>(value));
    };
    delta(0);
    bytes({0xFF, 0x51, 0x03, 0x07, 0x53, 0x00});
    delta(0);
    bytes({0xC0, 0x00});
    constexpr int kLengths[] = {90, 130, 180, 250, 340};
    constexpr int kRests[] = {0, 60, 150};
    std::uint32_t state = 12345;
    int now = 0;
    std::uint32_t pending = 0;
    while (true) {
        state = state * 1103515245u + 12345u;
        const int length = kLengths[(state >> 16) % 5];
        const int rest = kRests[(state >> 20) % 3];
        if (now + length > kPieceMs)
            break;
        const int key = 55 + static_cast<int>((state >> 8) % 24);
        const int velocity = 70 + static_cast<int>((state >> 24) % 50);
        delta(pending);
        bytes({0x90, key, velocity});
        delta(static_cast<std::uint32_t>(length));
        bytes({0x80, key, 0});
        now += length;
        pending = static_cast<std::uint32_t>(std::min(rest, kPieceMs - now));
        now += static_cast<int>(pending);
    }
    delta(static_cast<std::uint32_t>(kPieceMs - now) + pending);
    bytes({0xFF, 0x2F, 0x00});

    std::vector<unsigned char> file = {'M', 'T', 'h', 'd',      0,          0,   0,   6,   0,
                                       0,   0,   1,   480 >> 8, 480 & 0xFF, 'M', 'T', 'r', 'k'};
    const auto size = static_cast<std::uint32_t>(track.size());
    for (const int shift : {24, 16, 8, 0})
        file.push_back(static_cast<unsigned char>(size >> shift & 0xFF));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

// The game's executable in a folder of its own, with the uneven piece beside it as its music.
class ProgramWithPiece {
public:
    ProgramWithPiece() : executable_(PluffelWithoutItsMusic(folder_.Path())) {
        const auto piece = UnevenPiece();
        std::ofstream(executable_.parent_path() / "lustiges_tydl.mid", std::ios::binary)
            .write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
    }

    const std::filesystem::path& Executable() const { return executable_; }
    const std::filesystem::path& Folder() const { return folder_.Path(); }

private:
    TemporaryDirectory folder_;
    std::filesystem::path executable_;
};

// The loudness of the music, 10 ms a value, from frame `first` to `end`.
std::vector<double> Envelope(const std::vector<float>& samples, std::size_t first, std::size_t end) {
    const std::size_t window = FramesOf(kWindow);
    std::vector<double> envelope;
    for (std::size_t start = first; start + window <= end; start += window) {
        double sum = 0;
        for (std::size_t frame = start; frame < start + window; ++frame) {
            const double mono = (samples[2 * frame] + samples[2 * frame + 1]) / 2.0;
            sum += mono * mono;
        }
        envelope.push_back(std::sqrt(sum / static_cast<double>(window)));
    }
    return envelope;
}

double Correlation(const std::vector<double>& a, std::size_t aFirst, const std::vector<double>& b,
                   std::size_t bFirst, std::size_t count) {
    if (aFirst + count > a.size() || bFirst + count > b.size())
        return -1;
    const double meanA = std::accumulate(a.begin() + static_cast<long>(aFirst),
                                         a.begin() + static_cast<long>(aFirst + count), 0.0) /
                         static_cast<double>(count);
    const double meanB = std::accumulate(b.begin() + static_cast<long>(bFirst),
                                         b.begin() + static_cast<long>(bFirst + count), 0.0) /
                         static_cast<double>(count);
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double da = a[aFirst + i] - meanA;
        const double db = b[bFirst + i] - meanB;
        ab += da * db;
        aa += da * da;
        bb += db * db;
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : -1;
}

struct Match {
    std::size_t offset = 0; // in windows of the reference
    double correlation = -1;
};

// Where in `reference` (searched from `from` to `to`) the stretch of `heard` starting at `first`
// sounds most alike.
Match BestMatch(const std::vector<double>& heard, std::size_t first, std::size_t count,
                const std::vector<double>& reference, std::size_t from, std::size_t to) {
    Match best;
    for (std::size_t offset = from; offset < to; ++offset) {
        const double c = Correlation(heard, first, reference, offset, count);
        if (c > best.correlation)
            best = {offset, c};
    }
    return best;
}

std::size_t FirstAudible(const std::vector<float>& samples, std::size_t first, std::size_t end) {
    for (std::size_t frame = first; frame < end; ++frame)
        if (std::fabs(samples[2 * frame]) >= kAudible || std::fabs(samples[2 * frame + 1]) >= kAudible)
            return frame;
    return end;
}

float Peak(const std::vector<float>& samples, std::size_t first, std::size_t end) {
    float peak = 0;
    for (std::size_t i = 2 * first; i < std::min(2 * end, samples.size()); ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

// The longest stretch of silence, in windows.
std::size_t LongestSilence(const std::vector<double>& envelope) {
    std::size_t longest = 0, run = 0;
    for (const double value : envelope) {
        run = value < kSilent ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

double Ms(std::size_t windows) {
    return static_cast<double>(windows * kWindow.count());
}

class MusicHeard : public testing::Test {
protected:
    MusicHeard()
        : capture_(program_.Folder() / "ton.pcm"),
          game_({.executable = program_.Executable(),
                 .audio = AudioDriver::programs_own,
                 .environment = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + capture_.Path().string()},
                 .start = StartScreen::dont_await}) {}

    // Presses "Neues Spiel " and waits for the start panel to go.
    testing::AssertionResult StartGame() {
        game_.X().Click(game_.Layout().NewGameButton().Centre());
        const auto started =
            game_.X().WaitForScreen([&](const Picture& s) { return !game_.StartPanelShown(s); }, 5s);
        if (!started.satisfied)
            return testing::AssertionFailure() << "the game did not start; " << game_.Diagnostics();
        game_.X().MovePointer({5, 595});
        return testing::AssertionSuccess();
    }

    // When the target was first seen somewhere other than where the game put it first.
    std::optional<Clock::time_point> WaitForFirstJump() {
        std::optional<Point> first;
        const auto deadline = Clock::now() + 20s;
        while (Clock::now() < deadline) {
            const auto target = FindTarget(Faces(), game_.X().CaptureScreen());
            const auto seen = Clock::now();
            if (target && !first)
                first = target->top_left;
            else if (target && target->top_left != *first)
                return seen;
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

    ProgramWithPiece program_;
    AudioCapture capture_;
    GameSession game_;
};

// Two games heard through SDL's disk driver: silence at the start screen, the piece from its start
// with the first game and over again at its end, silence from the score box on, and the second game
// going on from where the first one stopped the music.
TEST_F(MusicHeard, TheMusicPlaysOnlyDuringGamesRepeatsAndGoesOnWhereItStopped) {
    XClient& x = game_.X();
    ASSERT_TRUE(game_.StartScreenShown(30s)) << "no start screen; " << game_.Diagnostics();
    const auto known = x.WindowsTitled("Pluffel");
    std::this_thread::sleep_for(1500ms);
    const std::size_t beforeTheGame = capture_.Frames();

    const auto pressed = Clock::now();
    ASSERT_TRUE(StartGame());
    const auto firstJump = WaitForFirstJump();
    ASSERT_TRUE(firstJump.has_value()) << "the target never jumped; " << game_.Diagnostics();

    const auto box = PollUntil(
        [&] {
            for (const WindowId window : x.WindowsTitled("Pluffel"))
                if (std::find(known.begin(), known.end(), window) == known.end())
                    return window;
            return WindowId{0};
        },
        [](WindowId window) { return window != 0; }, 60s, 10ms);
    const std::size_t atTheBox = capture_.Frames();
    ASSERT_TRUE(box.satisfied) << "no score box after ten misses; " << game_.Diagnostics();
    std::this_thread::sleep_for(3s);
    const std::size_t whileTheBoxIsUp = capture_.Frames();
    const auto boxRect = x.WindowRect(box.last);
    ASSERT_TRUE(boxRect.has_value());
    x.MovePointer(boxRect->TopLeft() + Point{8, 8});
    x.PressKey("Return");
    ASSERT_TRUE(x.WaitUntilGone(box.last, 5s)) << "the box did not close";
    ASSERT_TRUE(game_.StartScreenShown(5s));
    std::this_thread::sleep_for(2s);
    const std::size_t atTheStartScreen = capture_.Frames();

    ASSERT_TRUE(StartGame());
    const bool heardTheSecondGame =
        PollUntil([&] { return capture_.Frames(); },
                  [&](std::size_t frames) { return frames >= atTheStartScreen + FramesOf(3s); }, 20s)
            .satisfied;
    x.Click(game_.Layout().CloseButton().Centre());
    const auto status = game_.Program().WaitForExit(20s);
    ASSERT_TRUE(status.has_value()) << "the program did not end after the press on X";
    EXPECT_EQ(status->Describe(), "exit code 0") << game_.Diagnostics();
    const auto samples = capture_.Samples();
    std::ofstream(game_.OutputDir() / "heard.f32", std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()),
               static_cast<std::streamsize>(samples.size() * sizeof(float)));
    ASSERT_TRUE(heardTheSecondGame) << "the second game played " << capture_.Frames() - atTheStartScreen
                                    << " frames";

    // Silence before the first game: the device is not even open.
    EXPECT_EQ(beforeTheGame, 0u) << "sound at the start screen";

    // The first game: sound within its first second. The target stands 2 s of game time before its first
    // jump; the sound comes in the first half of that, however slowly this machine runs the game.
    const std::size_t firstSound = FirstAudible(samples, 0, atTheBox);
    EXPECT_LT(firstSound, FramesOf(1s)) << "the first sound came " << firstSound << " frames in";
    const auto soundArrived = capture_.ArrivalOf(firstSound);
    ASSERT_TRUE(soundArrived.has_value());
    EXPECT_GT(*soundArrived, pressed);
    const auto soundMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(*soundArrived - pressed).count();
    const auto jumpMs = std::chrono::duration_cast<std::chrono::milliseconds>(*firstJump - pressed).count();
    EXPECT_LT(2 * soundMs, jumpMs) << "the first sound came " << soundMs
                                   << " ms after the press, the target's first jump was seen after " << jumpMs
                                   << " ms";

    // From the box on, nothing: the stop closed the device, and nothing opened it again, neither while
    // the box was up nor at the start screen.
    EXPECT_EQ(whileTheBoxIsUp, atTheBox) << "music while the score box was up";
    EXPECT_EQ(atTheStartScreen, atTheBox) << "music at the start screen after the game";

    // The first pass of the piece, heard from the start of the first game, is the rendering that the
    // rest is compared with; the first game heard it more than twice.
    const auto game1 = Envelope(samples, 0, atTheBox);
    const auto game2 = Envelope(samples, atTheStartScreen, samples.size() / 2);
    const std::size_t piece = kPieceMs / kWindow.count();
    ASSERT_GT(game1.size(), 2 * piece) << "the first game played only " << Ms(game1.size()) << " ms";
    EXPECT_LT(Ms(LongestSilence(game1)), 500.0) << "the music fell silent during the game";
    const std::size_t stretch = 150; // windows: 1.5 s
    const Match secondPass = BestMatch(game1, piece + 30, stretch, game1, 0, piece / 2);
    EXPECT_GT(secondPass.correlation, 0.9) << "the piece did not start over at its end";
    EXPECT_NEAR(Ms(secondPass.offset), 300.0, 100.0) << "the second pass is not the piece from its start";

    // Where the first game stopped the piece, from its last 1.5 s; where the second went on.
    const Match lastHeard = BestMatch(game1, game1.size() - stretch, stretch, game1, 0, piece);
    const std::size_t stoppedAt = (lastHeard.offset + stretch) % piece;
    const Match resumed = BestMatch(game2, 30, stretch, game1, 0, piece);
    std::ostringstream where;
    where << "the first game stopped the piece " << Ms(stoppedAt) << " ms in (match " << lastHeard.correlation
          << "); the second game's first seconds sound like " << Ms(resumed.offset) << " ms in (match "
          << resumed.correlation << "), its start like the piece's start with "
          << Correlation(game2, 30, game1, 30, stretch);
    RecordProperty("where", where.str());
    ASSERT_GT(lastHeard.correlation, 0.9) << where.str();
    EXPECT_GT(resumed.correlation, 0.9) << where.str();
    EXPECT_NEAR(Ms(resumed.offset), Ms((stoppedAt + 30) % piece), 100.0) << where.str();
    EXPECT_GT(Peak(samples, atTheStartScreen, samples.size() / 2), kAudible);
}

} // namespace
} // namespace e2e
