#include "press_turns.h"

#include "bench_child.h"
#include "isolated_run.h"
#include "pluffel_layout.h"
#include "run_record.h"
#include "session_bus.h"
#include "x_client.h"
#include "x_server.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace bench {

namespace {

// A record ends with a line of its own.
constexpr std::string_view kRecordEnd = "\nend\n";

// One program on an X server of its own, playing.
class Player {
public:
    Player(const MeasuredProgram& program, int screenWidth, int screenHeight)
        : server_(harness::XServerOptions{.screen = {screenWidth, screenHeight}}), x_(server_.DisplayName()) {
        // The X client listens before the program exists, so that no map event can slip by.
        x_.CountMapsOf(0);
        child_ = std::make_unique<ChildProcess>(BenchChild(
            program.executable, program.arguments,
            {"DISPLAY=" + server_.DisplayName(), "SDL_AUDIODRIVER=dummy", bus_.EnvironmentEntry()}));
        x_.CountMapsOf(child_->Pid());
        AwaitStartPanel(x_, *child_);
        x_.Click(harness::PluffelLayout{x_.ScreenSize()}.NewGameButton().Centre());
    }

    // Presses the face if one shows: the time to its hit face when that came.
    std::optional<double> PressShownFace(const Faces& faces) {
        if (!child_->Running())
            throw std::runtime_error("a program ended by itself");
        const auto face = faces.normal.Find(x_.CaptureScreen());
        if (!face)
            return std::nullopt;
        return PressFaceAt(x_, faces, *face);
    }

private:
    harness::XServer server_;
    harness::SessionBus bus_;
    harness::XClient x_;
    std::unique_ptr<ChildProcess> child_;
};

std::string Record(const std::vector<double>& presses, const std::vector<std::string>& problems) {
    RunResult result;
    result.pressToPictureMs = presses;
    result.problems = problems;
    return ToRecord(result);
}

} // namespace

std::optional<PressTurns> PressInTurns(const MeasuredProgram& game, const MeasuredProgram& floor,
                                       const Faces& faces, std::size_t presses, int screenWidth,
                                       int screenHeight) {
    const std::string output = OutputOfIsolated([&] {
        std::array<std::vector<double>, 2> timed;
        std::vector<std::string> problems;
        try {
            std::array<std::unique_ptr<Player>, 2> players{
                std::make_unique<Player>(game, screenWidth, screenHeight),
                std::make_unique<Player>(floor, screenWidth, screenHeight)};
            // A face jumps at least every two seconds; each program is looked at many times in that time,
            // so that neither misses a face (the game ends after ten).
            const auto giveUp = Clock::now() + std::chrono::seconds(30 + 4 * presses);
            while (timed[0].size() < presses || timed[1].size() < presses) {
                if (Clock::now() > giveUp)
                    throw std::runtime_error("the faces stopped coming");
                bool pressed = false;
                for (std::size_t side = 0; side < players.size(); ++side) {
                    if (timed[side].size() >= presses)
                        continue;
                    if (const auto ms = players[side]->PressShownFace(faces)) {
                        timed[side].push_back(*ms);
                        pressed = true;
                    }
                }
                if (!pressed)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        } catch (const std::exception& error) {
            problems.push_back(error.what());
        }
        return Record(timed[0], problems) + Record(timed[1], {});
    });
    const auto split = output.find(kRecordEnd);
    if (split == std::string::npos)
        return std::nullopt;
    const auto gameRecord = FromRecord(output.substr(0, split + kRecordEnd.size()));
    const auto floorRecord = FromRecord(output.substr(split + kRecordEnd.size()));
    if (!gameRecord || !floorRecord)
        return std::nullopt;
    return PressTurns{gameRecord->pressToPictureMs, floorRecord->pressToPictureMs, gameRecord->problems};
}

} // namespace bench
