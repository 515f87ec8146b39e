// The toolkit's own font mapping against the desktop's: each round maps and opens the game's faces
// once under each, every time in a fresh process, and prints the medians and their ratio.
#include "paint/font_cache.h"
#include "statistics.h"

#include <SDL_ttf.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Plain numbers only, because the child sends the struct through a pipe as raw bytes.
struct Figures {
    double milliseconds = 0;
    double kilobytes = 0; // the peak resident set's growth
};

// The field is matched at the start of a line and must include its colon. atol skips the blanks
// after it and stops before the unit, so "VmRSS:   5120 kB" gives 5120. A field that is not found
// gives 0.
long StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::string(field).size());
    return 0;
}

// The layout's faces: "Arial" bold and regular, "Arais", "MS Sans Serif".
const toolkit::TFont kFaces[] = {
    {"Arial", -11, toolkit::clWhite, static_cast<std::uint8_t>(toolkit::TFontStyle::fsBold)},
    {"Arial", -27, toolkit::clWhite, 0},
    {"Arais", -32, toolkit::clWhite, 0},
    {"MS Sans Serif", -11, toolkit::clWhite, 0},
};

// TTF_Init runs before the first readings, so its own cost is in neither figure. The clock is read
// before the memory, which keeps the reading of /proc out of the time. Growth is the peak at the
// end less the resident size at the start: 9000 kB after 6000 kB gives 3000.
Figures MapOnce(const std::string& configuration) {
    TTF_Init();
    const long before = StatusKilobytes("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    Figures figures;
    {
        toolkit::FontCache fonts;
        fonts.Configure(configuration);
        for (const auto& face : kFaces)
            fonts.Open(face);
        figures.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        figures.kilobytes = static_cast<double>(StatusKilobytes("VmHWM:") - before);
    }
    TTF_Quit();
    return figures;
}

// Forking for each run keeps fonts and settings loaded by one run out of the next, and gives each
// its own memory peak. The figures count only if they arrive whole and the child exits with 0;
// otherwise the whole benchmark stops, so no median rests on a failed run.
Figures InChild(const std::string& configuration) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        std::exit(1);
    const pid_t child = fork();
    if (child == 0) {
        const Figures figures = MapOnce(configuration);
        if (write(pipeEnds[1], &figures, sizeof figures) != sizeof figures)
            _exit(1);
        // _exit leaves out the exit handlers and the stdio buffers that the child inherited from
        // its parent.
        _exit(0);
    }
    // With the parent's write end closed, a child that dies early makes the read below return end
    // of file instead of waiting for ever.
    close(pipeEnds[1]);
    Figures figures;
    const bool read_all = read(pipeEnds[0], &figures, sizeof figures) == sizeof figures;
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!read_all || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "font_mapping_bench: a run failed\n");
        std::exit(1);
    }
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 21;
    // The desktop's mapping, as a program that leaves fontconfig its defaults has it.
    const std::string desktop = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                "<fontconfig><include>/etc/fonts/fonts.conf</include></fontconfig>\n";
    std::vector<double> ownMs, desktopMs, ownKb, desktopKb;
    // Both mappings run in every round, so a slow change in the machine's load falls on both
    // alike.
    for (int round = 0; round < rounds; ++round) {
        const Figures theirs = InChild(desktop);
        const Figures ours = InChild(""); // the program's own
        desktopMs.push_back(theirs.milliseconds);
        desktopKb.push_back(theirs.kilobytes);
        ownMs.push_back(ours.milliseconds);
        ownKb.push_back(ours.kilobytes);
    }
    const auto own = *bench::SpreadOf(ownMs);
    const auto theirs = *bench::SpreadOf(desktopMs);
    const auto ownMemory = *bench::SpreadOf(ownKb);
    const auto theirMemory = *bench::SpreadOf(desktopKb);
    std::printf("font mapping, %d rounds (median)   own        desktop's  own/desktop's\n", rounds);
    // A ratio below 1 means that the program's own mapping is quicker: 5 ms against 20 ms prints
    // 0.25.
    std::printf("  map and open the four faces      %6.2f ms  %6.2f ms  %.2f\n", own.median, theirs.median,
                own.median / theirs.median);
    std::printf("  peak resident set's growth       %6.0f kB  %6.0f kB  %.2f\n", ownMemory.median,
                theirMemory.median, ownMemory.median / theirMemory.median);
    return 0;
}
