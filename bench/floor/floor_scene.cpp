/*
 * Paints a small moving scene on an SDL window's surface and sends what changed to the screen.
 * DrawStartPanel has to run first, because it records the window size and the panel's place, which
 * OnStartButton, StartPlaying and every later step read. StartPlaying then places the ball and
 * both faces, and from there each Tick erases the old places, moves the items and repaints them.
 * All of it works through places_, one rectangle per item in window coordinates. Press changes the
 * picture between two ticks, and targetHit_ carries that change into the following repaints.
 */
#include "floor_scene.h"

#include <cstring>
#include <stdexcept>

namespace floor_program {

namespace {

constexpr int kFaceEdge = 58;
constexpr int kBallEdge = 29;
constexpr int kPanelWidth = 435;
constexpr int kPanelHeight = 171;
// This and kTitleInPanel count from the panel's top left corner, so they move with it; the two
// label points below are window coordinates.
constexpr SDL_Rect kStartButton{114, 95, 193, 62};
constexpr SDL_Point kTitleInPanel{66, 8};
constexpr SDL_Point kPointsLabel{5, 6};
constexpr SDL_Point kMissedLabel{6, 35};
// On the 50 ms grid, 40 ticks leave the target in one place for two seconds.
constexpr std::uint32_t kTicksPerJump = 40;
constexpr int kLabelSway = 8;

SDL_Surface* Checked(SDL_Surface* surface, const std::string& what) {
    if (!surface)
        throw std::runtime_error(what + ": " + SDL_GetError());
    return surface;
}

// The colour of the bottom-left pixel is the transparent one, as for the game's pictures.
SDL_Surface* LoadFace(const std::string& path) {
    SDL_Surface* loaded = Checked(SDL_LoadBMP(path.c_str()), path);
    SDL_Surface* face = Checked(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0), path);
    SDL_FreeSurface(loaded);
    const auto* row = static_cast<const std::uint8_t*>(face->pixels) + (face->h - 1) * face->pitch;
    std::uint32_t key = 0;
    std::memcpy(&key, row, sizeof key);
    SDL_SetColorKey(face, SDL_TRUE, key);
    return face;
}

// The colour key is switched off while scaling: with it on, the blit would skip the background
// pixels and leave them without the key colour in the copy. It is then set again on the face and
// on the copy, and its value fits both because they share one pixel format.
SDL_Surface* ScaledCopy(SDL_Surface* face, int edge) {
    SDL_Surface* copy =
        Checked(SDL_CreateRGBSurfaceWithFormat(0, edge, edge, 32, SDL_PIXELFORMAT_XRGB8888), "ball");
    Uint32 key = 0;
    SDL_GetColorKey(face, &key);
    SDL_SetColorKey(face, SDL_FALSE, 0);
    SDL_BlitScaled(face, nullptr, copy, nullptr);
    SDL_SetColorKey(face, SDL_TRUE, key);
    SDL_SetColorKey(copy, SDL_TRUE, key);
    return copy;
}

SDL_Surface* RenderLabel(const std::string& fontFile, int pixels, const char* text, SDL_Color colour) {
    TTF_Font* font = TTF_OpenFont(fontFile.c_str(), pixels);
    if (!font)
        throw std::runtime_error(fontFile + ": " + TTF_GetError());
    SDL_Surface* label = Checked(TTF_RenderUTF8_Blended(font, text, colour), text);
    TTF_CloseFont(font);
    return label;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect both{};
    SDL_UnionRect(&a, &b, &both);
    return both;
}

// A rectangle that reaches beyond the surface is not sent to the X server as it is.
SDL_Rect Clipped(const SDL_Rect& rect, int width, int height) {
    const SDL_Rect screen{0, 0, width, height};
    SDL_Rect inside{};
    SDL_IntersectRect(&rect, &screen, &inside);
    return inside;
}

// Moves one step along one axis and turns round at either end, for a position that starts within 0
// to limit - size. The step that went too far is undone and one step is made the other way: with
// size 29 and limit 640, a position of 609 at speed 4 reaches 613, which is past 611, so the speed
// becomes -4 and the position 605.
void Bounce(int& position, int& speed, int size, int limit) {
    position += speed;
    if (position < 0 || position > limit - size) {
        speed = -speed;
        position += 2 * speed;
    }
}

} // namespace

// ball_ is made from faceNormal_, which works because members are initialised in the order of
// their declaration; faceNormal_ must stay declared before ball_.
Scene::Scene(const Files& files)
    : faceNormal_(LoadFace(files.faceNormal)), faceHit_(LoadFace(files.faceHit)),
      ball_(ScaledCopy(faceNormal_, kBallEdge)),
      title_(RenderLabel(files.boldFont, 64, "Pluffel", SDL_Color{255, 255, 0, 255})),
      points_(RenderLabel(files.regularFont, 27, "Punkte", SDL_Color{255, 255, 255, 255})),
      missed_(RenderLabel(files.regularFont, 27, "Verfehlt", SDL_Color{255, 255, 255, 255})) {}

Scene::~Scene() {
    for (SDL_Surface* surface : {faceNormal_, faceHit_, ball_, title_, points_, missed_})
        SDL_FreeSurface(surface);
}

void Scene::DrawStartPanel(SDL_Window* window) {
    SDL_Surface* surface = Checked(SDL_GetWindowSurface(window), "window surface");
    width_ = surface->w;
    height_ = surface->h;
    const SDL_Rect panel{(width_ - kPanelWidth) / 2, (height_ - kPanelHeight) / 2, kPanelWidth, kPanelHeight};
    places_[kPanel] = panel;
    places_[kTitle] = {panel.x + kTitleInPanel.x, panel.y + kTitleInPanel.y, title_->w, title_->h};
    places_[kPoints] = {kPointsLabel.x, kPointsLabel.y, points_->w, points_->h};
    places_[kMissed] = {kMissedLabel.x, kMissedLabel.y, missed_->w, missed_->h};
    SDL_FillRect(surface, nullptr, 0);
    DrawPanel(surface, panel);
    for (const Item item : {kTitle, kPoints, kMissed}) {
        // A copy, because SDL_BlitSurface writes the clipped rectangle back into its argument,
        // which would alter the stored place.
        SDL_Rect place = places_[item];
        SDL_BlitSurface(item == kTitle    ? title_
                        : item == kPoints ? points_
                                          : missed_,
                        nullptr, surface, &place);
    }
    SDL_UpdateWindowSurface(window);
}

// In a window of 640 by 480 the panel starts at (102, 154), so the button takes x from 216 to 408
// and y from 249 to 310; the right and bottom ends are exclusive.
bool Scene::OnStartButton(int x, int y) const {
    const SDL_Point point{x, y};
    const SDL_Rect button{places_[kPanel].x + kStartButton.x, places_[kPanel].y + kStartButton.y,
                          kStartButton.w, kStartButton.h};
    return SDL_PointInRect(&point, &button);
}

void Scene::StartPlaying(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    const SDL_Rect startPanel = places_[kPanel];
    places_[kBall] = {width_ / 3, height_ / 3, kBallEdge, kBallEdge};
    places_[kSecondFace] = {0, height_ - kFaceEdge - 4, kFaceEdge, kFaceEdge};
    JumpTarget();
    SDL_FillRect(surface, &startPanel, 0);
    DrawItems(surface);
    SDL_UpdateWindowSurface(window);
}

// The old places are copied before anything moves, and all of them are erased before anything is
// drawn, since erasing one item after drawing another could cut a hole in it. Each rectangle sent
// joins an item's old and new place, so it covers both the erased and the painted pixels; after a
// jump of the target it spans everything between the two.
void Scene::Tick(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    const auto before = places_;
    ++ticks_;
    MoveItems();
    for (const SDL_Rect& place : before)
        SDL_FillRect(surface, &place, 0);
    DrawItems(surface);
    std::array<SDL_Rect, kItemCount> changed{};
    for (std::size_t item = 0; item < changed.size(); ++item)
        changed[item] = Clipped(Union(before[item], places_[item]), width_, height_);
    SDL_UpdateWindowSurfaceRects(window, changed.data(), static_cast<int>(changed.size()));
}

// The whole square counts as the face, its transparent corners too. Once hit, further presses are
// ignored until JumpTarget clears the flag.
void Scene::Press(SDL_Window* window, int x, int y) {
    const SDL_Point point{x, y};
    if (targetHit_ || !SDL_PointInRect(&point, &places_[kTarget]))
        return;
    targetHit_ = true;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    SDL_Rect place = places_[kTarget];
    // Without this the normal face would show through the transparent pixels of the hit face.
    // Items beneath it come back with the next Tick.
    SDL_FillRect(surface, &place, 0);
    SDL_BlitSurface(faceHit_, nullptr, surface, &place);
    const SDL_Rect changed = Clipped(places_[kTarget], width_, height_);
    SDL_UpdateWindowSurfaceRects(window, &changed, 1);
}

void Scene::MoveItems() {
    SDL_Rect& panel = places_[kPanel];
    Bounce(panel.x, panelDx_, panel.w, width_);
    Bounce(panel.y, panelDy_, panel.h, height_);
    places_[kTitle].x = panel.x + kTitleInPanel.x;
    places_[kTitle].y = panel.y + kTitleInPanel.y;
    // Runs from 0 to 7 and starts again, so the labels drift right by a pixel a tick and then jump
    // back.
    const int sway = static_cast<int>(ticks_ % kLabelSway);
    places_[kPoints].x = kPointsLabel.x + sway;
    places_[kMissed].x = kMissedLabel.x + sway;
    // Two pixels to the right each tick, starting again at the left edge; the window must be wider
    // than a face, or the remainder has no valid divisor.
    places_[kSecondFace].x = static_cast<int>((ticks_ * 2) % static_cast<std::uint32_t>(width_ - kFaceEdge));
    Bounce(places_[kBall].x, ballDx_, kBallEdge, width_);
    Bounce(places_[kBall].y, ballDy_, kBallEdge, height_);
    if (ticks_ % kTicksPerJump == 0)
        JumpTarget();
}

// The remainder keeps the whole face inside the window: at a width of 640, x lies between 0 and
// 581. The braces fix the order of the calls, so x takes the first number and y the second.
void Scene::JumpTarget() {
    places_[kTarget] = {static_cast<int>(NextRandom() % static_cast<std::uint32_t>(width_ - kFaceEdge)),
                        static_cast<int>(NextRandom() % static_cast<std::uint32_t>(height_ - kFaceEdge)),
                        kFaceEdge, kFaceEdge};
    targetHit_ = false;
}

// Later items cover earlier ones: the face the player aims at lies on top of everything.
void Scene::DrawItems(SDL_Surface* surface) const {
    DrawPanel(surface, places_[kPanel]);
    const auto blit = [&](SDL_Surface* picture, Item item) {
        SDL_Rect place = places_[item];
        SDL_BlitSurface(picture, nullptr, surface, &place);
    };
    blit(title_, kTitle);
    blit(points_, kPoints);
    blit(missed_, kMissed);
    blit(faceHit_, kSecondFace);
    blit(ball_, kBall);
    blit(targetHit_ ? faceHit_ : faceNormal_, kTarget);
}

// A raised bevel: light on the top and left edge, shadow on the bottom and right edge.
void Scene::DrawPanel(SDL_Surface* surface, const SDL_Rect& rect) const {
    const Uint32 light = SDL_MapRGB(surface->format, 255, 255, 255);
    const Uint32 shadow = SDL_MapRGB(surface->format, 160, 160, 160);
    const SDL_Rect inside = rect;
    SDL_FillRect(surface, &inside, 0);
    const SDL_Rect top{rect.x, rect.y, rect.w, 1};
    const SDL_Rect left{rect.x, rect.y, 1, rect.h};
    const SDL_Rect bottom{rect.x, rect.y + rect.h - 1, rect.w, 1};
    const SDL_Rect right{rect.x + rect.w - 1, rect.y, 1, rect.h};
    SDL_FillRect(surface, &top, light);
    SDL_FillRect(surface, &left, light);
    // Drawn after the light edges, so the top right and bottom left corners, which both share, end
    // up in shadow.
    SDL_FillRect(surface, &bottom, shadow);
    SDL_FillRect(surface, &right, shadow);
}

// A xorshift generator: a state other than zero never becomes zero, while zero would stay zero for
// good. The seed is fixed, so each run in a window of the same size sees the same jumps.
std::uint32_t Scene::NextRandom() {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return random_;
}

} // namespace floor_program
