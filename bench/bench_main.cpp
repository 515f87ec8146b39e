// `make bench`: the game against the floor program, each run under an Xvfb of its own, alternating the two
// programs run by run, and the medians with their spread as a table, a CSV file and a plot.
//
//   pluffel_bench --game FILE --floor FILE --bare FILE --face BMP --hit-face BMP --out FOLDER [--runs N]
//   [--presses N] [--turn-presses N] [--profile FOLDER]
//
// After the runs (none with --runs 0) both programs run at once, pressed in turn, twice (--turn-presses
// presses of each a round): press to picture without the drift of a shared machine between runs of the one
// and the other.
//
// The bare window program (--bare) is timed to its first frame three times a run: the physical limit
// the game's start-up is set against. The floor without its music (--silent) runs once a run, briefly:
// the memory the game's peak is set against. Every run has a session bus of its own, as a desktop has.
//
// With --profile, one more run of each program follows, not counted, with perf recording both CPU
// windows into FOLDER/<program>_<idle|playing>.perf.data.
#include "bare_window_run.h"
#include "bmp_file.h"
#include "face_finder.h"
#include "isolated_run.h"
#include "report.h"
#include "run_once.h"
#include "summary.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
constexpr int kAttempts = 3;
constexpr int kBareStartsPerRun = 3;
// Enough presses to keep the game going past the ticks; press to picture is judged by the turns.
constexpr std::size_t kPressesPerRun = 24;
// Two rounds of both programs pressed in turn, each on fresh X servers: their ratios side by side show
// whether the verdict repeats.
constexpr int kTurnRounds = 2;
constexpr std::size_t kPressesPerTurnRound = 80;

struct Options {
    bench::MeasuredProgram game{"game", "", "TForm1::Timer1Timer("};
    bench::MeasuredProgram floor{"floor", "", "floor_program::Scene::Tick("};
    std::string bare;
    std::string face;
    std::string hitFace;
    std::filesystem::path out;
    std::filesystem::path profile;
    int runs = 5;
    std::size_t presses = kPressesPerRun;
    std::size_t turnPresses = kPressesPerTurnRound;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    std::map<std::string, std::string> values;
    for (int i = 1; i + 1 < argc; i += 2)
        values[argv[i]] = argv[i + 1];
    options.game.executable = values["--game"];
    options.floor.executable = values["--floor"];
    options.bare = values["--bare"];
    options.face = values["--face"];
    options.hitFace = values["--hit-face"];
    options.out = values["--out"];
    options.profile = values["--profile"];
    if (values.contains("--runs"))
        options.runs = std::stoi(values["--runs"]);
    if (values.contains("--presses"))
        options.presses = std::stoul(values["--presses"]);
    if (values.contains("--turn-presses"))
        options.turnPresses = std::stoul(values["--turn-presses"]);
    if (argc % 2 == 0 || options.game.executable.empty() || options.floor.executable.empty() ||
        options.bare.empty() || options.face.empty() || options.hitFace.empty() || options.out.empty() ||
        options.runs < 0 || options.presses < 1)
        throw std::runtime_error("usage: pluffel_bench --game FILE --floor FILE --bare FILE --face BMP "
                                 "--hit-face BMP --out FOLDER "
                                 "[--runs N] [--presses N] [--turn-presses N] "
                                 "[--profile FOLDER]");
    return options;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::string Brief(const bench::RunResult& run) {
    std::ostringstream text;
    text.precision(3);
    if (run.startupMs)
        text << "start-up " << *run.startupMs << " ms, ";
    if (run.idle)
        text << "idle " << run.idle->programPercent << "+" << run.idle->serverPercent << " %, ";
    if (run.playing)
        text << "playing " << run.playing->programPercent << "+" << run.playing->serverPercent << " %, ";
    if (run.peakMemoryMb)
        text << *run.peakMemoryMb << " MB, ";
    if (run.tickFigures)
        text << "drift " << run.tickFigures->driftMs << " ms, p99 " << run.tickFigures->p99DeviationMs
             << " ms, ";
    text << run.pressToPictureMs.size() << " presses";
    for (const std::string& problem : run.problems)
        text << "; PROBLEM: " << problem;
    return text.str();
}

const bench::RunResult* FirstWithTicks(const std::vector<bench::RunResult>& runs) {
    for (const auto& run : runs)
        if (run.tickFigures)
            return &run;
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const Options options = ParseOptions(argc, argv);
        std::filesystem::create_directories(options.out);
        // A run's process that is gone must not end the benchmark with it.
        std::signal(SIGPIPE, SIG_IGN);
        const std::string loadBefore = LoadAverage();
        const bench::Faces faces{bench::FaceFinder(harness::ReadBmp(options.face)),
                                 bench::FaceFinder(harness::ReadBmp(options.hitFace))};
        bench::RunSettings settings;
        settings.presses = options.presses;
        // Long enough to start a game and show its moving picture, no more: only its peak memory counts.
        bench::RunSettings brief;
        brief.settle = std::chrono::milliseconds(200);
        brief.cpuWindow = std::chrono::milliseconds(2000);
        brief.ticks = 20;
        bench::MeasuredProgram silentFloor = options.floor;
        silentFloor.label = "floor without music";
        silentFloor.arguments = {"--silent"};
        const auto runOnce = [&](const bench::MeasuredProgram& program, const bench::RunSettings& with) {
            for (int attempt = 1; attempt <= kAttempts; ++attempt) {
                if (auto result = bench::RunIsolated(program, faces, with, kScreenWidth, kScreenHeight))
                    return *result;
                std::cerr << program.label << ": the run broke off (its X server or process was ended); "
                          << (attempt < kAttempts ? "once more" : "given up") << std::endl;
            }
            bench::RunResult failed;
            failed.problems.push_back("the run broke off " + std::to_string(kAttempts) + " times");
            return failed;
        };

        std::vector<bench::RunResult> game;
        std::vector<bench::RunResult> floor;
        std::vector<bench::RunResult> silent;
        std::vector<double> bare;
        for (int run = 0; run < options.runs; ++run) {
            for (int time = 0; time < kBareStartsPerRun; ++time)
                if (const auto startup =
                        bench::BareWindowStartupMs(options.bare, kScreenWidth, kScreenHeight))
                    bare.push_back(*startup);
            silent.push_back(runOnce(silentFloor, brief));
            std::cerr << "run " << run + 1 << "/" << options.runs << " " << silentFloor.label << ": "
                      << Brief(silent.back()) << std::endl;
            // Each program goes first every other run, so that a slow drift of the machine hits both alike.
            for (const bool gameNow : run % 2 == 0 ? std::vector{false, true} : std::vector{true, false}) {
                const auto& program = gameNow ? options.game : options.floor;
                auto result = runOnce(program, settings);
                std::cerr << "run " << run + 1 << "/" << options.runs << " " << program.label << ": "
                          << Brief(result) << std::endl;
                (gameNow ? game : floor).push_back(std::move(result));
            }
        }

        if (!options.profile.empty()) {
            std::filesystem::create_directories(options.profile);
            auto profiled = settings;
            profiled.profileFolder = options.profile;
            for (const auto* program : {&options.game, &options.floor})
                std::cerr << "profiled run " << program->label << ": " << Brief(runOnce(*program, profiled))
                          << std::endl;
        }

        std::vector<bench::PressTurns> turns;
        for (int round = 0; round < kTurnRounds; ++round) {
            auto pressed = bench::PressInTurns(options.game, options.floor, faces, options.turnPresses,
                                               kScreenWidth, kScreenHeight);
            if (!pressed) {
                std::cerr << "presses in turn: the round broke off (an X server or process was ended)"
                          << std::endl;
                continue;
            }
            std::cerr << "presses in turn, round " << round + 1 << ": game " << pressed->gameMs.size()
                      << ", floor " << pressed->floorMs.size();
            for (const std::string& problem : pressed->problems)
                std::cerr << "; PROBLEM: " << problem;
            std::cerr << std::endl;
            turns.push_back(std::move(*pressed));
        }

        auto rows = bench::Summarise(game, floor, silent, bare, settings.tickIntervalMs);
        rows.push_back(bench::PressTurnsRow(turns));
        std::ostringstream table;
        table << "Pluffel benchmark: game (" << options.game.executable << ") against the floor program, "
              << options.runs << " runs each, alternating, Xvfb " << kScreenWidth << "x" << kScreenHeight
              << " and a session bus (one of each for each run), SDL_AUDIODRIVER=dummy.\n"
              << "CPU: % of one core over " << settings.cpuWindow.count() / 1000
              << " s; median (min-max) over the runs; load average before: " << loadBefore
              << ", after: " << LoadAverage() << "\n\n";
        bench::PrintTable(table, rows);
        std::size_t presses[2] = {0, 0};
        for (const auto& run : game)
            presses[0] += run.pressToPictureMs.size();
        for (const auto& run : floor)
            presses[1] += run.pressToPictureMs.size();
        table << "\nPresses timed: game " << presses[0] << ", floor " << presses[1]
              << ". Bare window starts timed: " << bare.size() << ".\n";
        const auto halves = bench::PressRatioByHalves(game, floor);
        const auto ratio = [](const std::optional<double>& value) {
            std::ostringstream text;
            text.precision(3);
            if (value)
                text << *value;
            else
                text << "none";
            return text.str();
        };
        table << "Press to picture, game / floor: " << ratio(halves.oddRuns)
              << " over the odd-numbered runs, " << ratio(halves.evenRuns) << " over the even-numbered ones";
        for (std::size_t round = 0; round < turns.size(); ++round)
            table << (round == 0 ? "; pressed in turn: " : ", ")
                  << ratio(bench::PressTurnsRatio(turns[round])) << " (" << turns[round].gameMs.size()
                  << " and " << turns[round].floorMs.size() << " presses)";
        table << ".\n";
        for (std::size_t round = 0; round < turns.size(); ++round)
            for (const std::string& problem : turns[round].problems)
                table << "Problem in round " << round + 1 << " of the presses in turn: " << problem << '\n';
        for (const auto* runs : {&game, &floor})
            for (std::size_t run = 0; run < runs->size(); ++run)
                for (const std::string& problem : (*runs)[run].problems)
                    table << "Problem in run " << run + 1 << " of the " << (runs == &game ? "game" : "floor")
                          << ": " << problem << '\n';
        std::cout << table.str();
        std::ofstream(options.out / "results.txt") << table.str();
        bench::WriteCsv(options.out / "results.csv", rows);
        bench::WritePresses(options.out / "presses.csv", game, floor, turns);
        const auto* gameTicks = FirstWithTicks(game);
        const auto* floorTicks = FirstWithTicks(floor);
        const bool plotted = bench::WriteTickPlot(
            options.out,
            gameTicks ? bench::PeriodsMs(gameTicks->ticks, settings.ticks) : std::vector<double>{},
            floorTicks ? bench::PeriodsMs(floorTicks->ticks, settings.ticks) : std::vector<double>{});
        std::cout << "\nWritten: " << (options.out / "results.csv").string() << ", "
                  << (options.out / "presses.csv").string() << ", " << (options.out / "results.txt").string()
                  << (plotted ? ", " + (options.out / "tick_periods.png").string()
                              : " (no plot: gnuplot missing)")
                  << '\n';
        for (const auto& row : rows)
            if ((!row.game || !row.floor) && (options.runs > 0 || &row == &rows.back()))
                return 2;
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "pluffel_bench: " << error.what() << '\n';
        return 1;
    }
}
