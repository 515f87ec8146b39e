#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <array>
#include <cstdint>
#include <string>

namespace floor_program {

// Pluffel's pictures and labels drawn straight on the window surface: the start panel once while idle,
// and while playing everything at a new place every tick, sent to the X server as changed rectangles.
class Scene {
public:
    struct Files {
        std::string faceNormal;
        std::string faceHit;
        std::string regularFont;
        std::string boldFont;
    };

    explicit Scene(const Files& files);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The window must be shown: its surface has its final size only then.
    void DrawStartPanel(SDL_Window* window);
    bool OnStartButton(int x, int y) const;
    void StartPlaying(SDL_Window* window);
    // One step of the 50 ms grid. Its entry is what the benchmark's probe counts as a tick.
    void Tick(SDL_Window* window);
    // A press on the face shows the hit face at once, not at the next tick.
    void Press(SDL_Window* window, int x, int y);

private:
    enum Item { kPanel, kTitle, kPoints, kMissed, kSecondFace, kBall, kTarget, kItemCount };

    void MoveItems();
    void JumpTarget();
    void DrawItems(SDL_Surface* surface) const;
    void DrawPanel(SDL_Surface* surface, const SDL_Rect& rect) const;
    std::uint32_t NextRandom();

    SDL_Surface* faceNormal_ = nullptr;
    SDL_Surface* faceHit_ = nullptr;
    SDL_Surface* ball_ = nullptr;
    SDL_Surface* title_ = nullptr;
    SDL_Surface* points_ = nullptr;
    SDL_Surface* missed_ = nullptr;
    std::array<SDL_Rect, kItemCount> places_{};
    int width_ = 0;
    int height_ = 0;
    int ballDx_ = 4;
    int ballDy_ = 3;
    int panelDx_ = 1;
    int panelDy_ = 1;
    std::uint32_t ticks_ = 0;
    std::uint32_t random_ = 2463534242u;
    bool targetHit_ = false;
};

} // namespace floor_program
