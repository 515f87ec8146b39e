// The floor: the least a program on our stack needs to do Pluffel's job (a window covering the screen on
// SDL's software path, shown on the first pass, the start panel, the faces, the ball and the labels redrawn
// on a 50 ms grid, the tune on FluidSynth), with no game rules, no layout and no toolkit. It is the one
// program outside toolkit/ that includes SDL, SDL_ttf and FluidSynth directly, on purpose: `make bench`
// measures the game against it.
//
//   pluffel_floor [--playing] [--silent] [--tick-log FILE]     (or PLUFFEL_FLOOR_TICK_LOG=FILE)
//
// It starts idle with the start panel; a press on the panel's start button, or --playing, starts the
// moving picture and the music. --silent leaves the music out: the memory the picture alone needs.
// With a tick log it writes each tick's CLOCK_MONOTONIC time in ns.
#include "floor_music.h"
#include "floor_scene.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTick = std::chrono::milliseconds(50);
constexpr char kSoundFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct Options {
    bool playing = false;
    bool silent = false;
    std::string tickLog;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    if (const char* log = std::getenv("PLUFFEL_FLOOR_TICK_LOG"))
        options.tickLog = log;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--playing")
            options.playing = true;
        else if (argument == "--silent")
            options.silent = true;
        else if (argument == "--tick-log" && i + 1 < argc)
            options.tickLog = argv[++i];
        else
            throw std::runtime_error("usage: pluffel_floor [--playing] [--silent] [--tick-log FILE]");
    }
    return options;
}

// Matched among the Liberation fonts alone, through the system's cache of them, as the game's own font
// mapping does without its aliases: the desktop's font set is not read.
std::string FontFile(const char* pattern) {
    FcConfig* config = FcConfigCreate();
    FcConfigParseAndLoadFromMemory(
        config,
        reinterpret_cast<const FcChar8*>("<fontconfig><dir>/usr/share/fonts/truetype/liberation</dir>"
                                         "<cachedir>/var/cache/fontconfig</cachedir></fontconfig>"),
        FcTrue);
    FcConfigBuildFonts(config);
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    FcConfigSubstitute(config, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, wanted, &result);
    FcChar8* file = nullptr;
    std::string path;
    if (found && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char*>(file);
    if (found)
        FcPatternDestroy(found);
    FcPatternDestroy(wanted);
    FcConfigDestroy(config);
    if (path.empty())
        throw std::runtime_error(std::string("no font for ") + pattern);
    return path;
}

class TickLog {
public:
    explicit TickLog(const std::string& path)
        : file_(path.empty() ? nullptr : std::fopen(path.c_str(), "w")) {
        if (!path.empty() && !file_)
            throw std::runtime_error("cannot write " + path);
    }
    ~TickLog() {
        if (file_)
            std::fclose(file_);
    }
    TickLog(const TickLog&) = delete;
    TickLog& operator=(const TickLog&) = delete;

    void Write(Clock::time_point at) {
        if (!file_)
            return;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
        std::fprintf(file_, "%lld\n", static_cast<long long>(ns));
        std::fflush(file_);
    }

private:
    std::FILE* file_;
};

int MillisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

class Floor {
public:
    explicit Floor(const Options& options) : tickLog_(options.tickLog) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        // SDL drops a press that comes within 10 ms of the window taking the focus; a player's press counts.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0)
            throw std::runtime_error(SDL_GetError());
        // The sound font loads beside the window and the first frame.
        if (!options.silent)
            music_ = std::make_unique<floor_program::Music>(kSoundFont, PLUFFEL_FLOOR_MUSIC_FILE);
        // The fastest window that covers the screen: borderless at the display's bounds, shown as it is
        // made. SDL's own full-screen mode waits about 100 ms for a window manager first.
        SDL_Rect bounds{};
        SDL_GetDisplayBounds(0, &bounds);
        window_ = SDL_CreateWindow("Pluffel", bounds.x, bounds.y, bounds.w, bounds.h,
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS);
        if (!window_)
            throw std::runtime_error(SDL_GetError());
        // The window system maps the window while the pictures and the labels are made.
        scene_ = std::make_unique<floor_program::Scene>(
            floor_program::Scene::Files{PLUFFEL_FLOOR_FACE_NORMAL, PLUFFEL_FLOOR_FACE_HIT,
                                        FontFile("Liberation Sans"), FontFile("Liberation Sans:bold")});
        scene_->DrawStartPanel(window_);
        if (options.playing)
            StartPlaying();
    }

    ~Floor() {
        music_.reset();
        scene_.reset();
        if (window_)
            SDL_DestroyWindow(window_);
        TTF_Quit();
        SDL_Quit();
    }
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;

    void Run() {
        while (running_) {
            SDL_Event event;
            if (!playing_) {
                if (SDL_WaitEvent(&event))
                    Handle(event);
                continue;
            }
            if (SDL_WaitEventTimeout(&event, MillisecondsUntil(deadline_))) {
                Handle(event);
                while (running_ && SDL_PollEvent(&event))
                    Handle(event);
            }
            const auto now = Clock::now();
            if (now < deadline_)
                continue;
            tickLog_.Write(now);
            scene_->Tick(window_);
            deadline_ += kTick;
            if (deadline_ <= now)
                deadline_ = now + kTick;
        }
    }

private:
    void StartPlaying() {
        playing_ = true;
        scene_->StartPlaying(window_);
        if (music_)
            music_->Play();
        deadline_ = Clock::now() + kTick;
    }

    void Handle(const SDL_Event& event) {
        if (event.type == SDL_QUIT) {
            running_ = false;
        } else if (event.type == SDL_MOUSEBUTTONDOWN) {
            if (playing_)
                scene_->Press(window_, event.button.x, event.button.y);
            else if (scene_->OnStartButton(event.button.x, event.button.y))
                StartPlaying();
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            // The surface still holds the picture: it only has to be sent again.
            SDL_UpdateWindowSurface(window_);
        }
    }

    TickLog tickLog_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<floor_program::Scene> scene_;
    std::unique_ptr<floor_program::Music> music_;
    Clock::time_point deadline_{};
    bool playing_ = false;
    bool running_ = true;
};

} // namespace

int main(int argc, char** argv) {
    try {
        Floor floor(ParseOptions(argc, argv));
        floor.Run();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pluffel_floor: %s\n", error.what());
        return 1;
    }
}
