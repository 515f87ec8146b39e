/*
 * Shows a message box in an SDL window of its own, painted by hand, with one OK button. The
 * constructor wraps the text, lays out the box and shows the window; RunModal then pumps messages
 * until closed_ is set or the application ends. HandleEvent changes state only, and PaintIfDirty
 * turns that state into pixels. Wrapping, Layout and painting use the same font, on which their
 * agreement rests.
 */
#include "dialog_window.h"

#include "application_state.h"
#include "canvas.h"
#include "form_window.h"
#include "screen_geometry.h"
#include "toolkit/application.h"
#include "toolkit/sysutils.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <string>

namespace toolkit {

namespace {

constexpr int kMargin = 24;
constexpr int kSymbolSize = 32;
constexpr int kSymbolGap = 16;
constexpr int kLineGap = 2;
constexpr int kFooterHeight = 48;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 28;
constexpr int kLeastWidth = 280;
constexpr int kWidestText = 640;

constexpr TColor kContent{255, 255, 255};
constexpr TColor kFooter{240, 240, 240};
constexpr TColor kText{0, 0, 0};
constexpr TColor kButtonFace{225, 225, 225};
constexpr TColor kButtonHot{229, 241, 251};
constexpr TColor kButtonDown{204, 228, 247};
constexpr TColor kButtonBorder{0, 120, 215};
constexpr TColor kFrame{128, 128, 128};

const TFont& DialogFont() {
    static const TFont font{"Sans", -13, kText, 0, "DEFAULT_CHARSET"};
    return font;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find('\n', start);
        // An empty line stays as an empty entry, and even an empty text gives one, so the result
        // has at least one line.
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

bool Fits(const std::string& text, int width) {
    return MeasureText(DialogFont(), text).Width <= width;
}

// Breaks a line at blanks so that it fits the width; a word longer than the width is broken where it
// must be, between UTF-8 characters.
std::vector<std::string> WrapLine(const std::string& line, int width) {
    std::vector<std::string> wrapped;
    std::string current;
    std::string::size_type start = 0;
    // The test is <= so that an empty line or a trailing blank still yields its last, empty word;
    // start is then one past the size and the loop ends.
    while (start <= line.size()) {
        auto end = line.find(' ', start);
        if (end == std::string::npos)
            end = line.size();
        std::string word = line.substr(start, end - start);
        start = end + 1;
        // The blank at which a line breaks is dropped, and so are blanks at the start of the text
        // line, because an empty current takes the word alone.
        const std::string candidate = current.empty() ? word : current + " " + word;
        if (Fits(candidate, width)) {
            current = candidate;
            continue;
        }
        if (!current.empty())
            wrapped.push_back(current);
        current.clear();
        // Cuts pieces off the front until the rest fits. The cut moves back from the end while the
        // piece is too wide or the byte after it continues a character; at the full size,
        // word[cut] is the terminating zero. Stopping at 1 takes something off each round, so the
        // loop moves on even when nothing fits.
        while (!Fits(word, width)) {
            std::string::size_type cut = word.size();
            while (cut > 1 && (!Fits(word.substr(0, cut), width) ||
                               (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80))
                --cut;
            wrapped.push_back(word.substr(0, cut));
            word.erase(0, cut);
        }
        current = word;
    }
    wrapped.push_back(current);
    return wrapped;
}

// A red disc with a white cross, drawn with 4 x 4 samples per pixel so its edges are smooth.
SDL_Surface* MakeErrorSymbol() {
    SDL_Surface* symbol =
        SDL_CreateRGBSurfaceWithFormat(0, kSymbolSize, kSymbolSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!symbol)
        return nullptr;
    const double centre = kSymbolSize / 2.0;
    const double radius = centre - 0.5;
    const double arm = radius * 0.42;
    const double halfStroke = 1.6;
    for (int y = 0; y < kSymbolSize; ++y) {
        // pitch counts bytes and the row pointer counts 4-byte pixels: at a pitch of 128, row 2
        // starts 64 pixels in.
        auto* row = static_cast<Uint32*>(symbol->pixels) + static_cast<std::ptrdiff_t>(y) * symbol->pitch / 4;
        for (int x = 0; x < kSymbolSize; ++x) {
            int disc = 0;
            int cross = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    const double px = x + (sx + 0.5) / 4 - centre;
                    const double py = y + (sy + 0.5) / 4 - centre;
                    if (px * px + py * py > radius * radius)
                        continue;
                    ++disc;
                    const bool onArm = std::abs(px) <= arm && std::abs(py) <= arm;
                    // A point lies |px - py| / sqrt(2) from the diagonal, so this keeps those
                    // within 1.6 pixels of either one; onArm ends the strokes 6.51 pixels from the
                    // centre along each axis.
                    const bool onStroke = std::abs(px - py) <= halfStroke * std::sqrt(2.0) ||
                                          std::abs(px + py) <= halfStroke * std::sqrt(2.0);
                    if (onArm && onStroke)
                        ++cross;
                }
            }
            const auto alpha = static_cast<Uint32>(disc * 255 / 16);
            // White is a share of the samples inside the disc, not of all 16, because alpha
            // already carries the coverage. With 16 inside and 4 on the cross, white is 63 and the
            // colour becomes (237, 75, 89). The test for 0 avoids a division by zero in the
            // corners.
            const auto white = static_cast<Uint32>(disc == 0 ? 0 : cross * 255 / disc);
            const Uint32 r = (232 * (255 - white) + 255 * white) / 255;
            const Uint32 g = (17 * (255 - white) + 255 * white) / 255;
            const Uint32 b = (35 * (255 - white) + 255 * white) / 255;
            row[x] = (alpha << 24) | (r << 16) | (g << 8) | b;
        }
    }
    SDL_SetSurfaceBlendMode(symbol, SDL_BLENDMODE_BLEND);
    return symbol;
}

} // namespace

// The order counts: the symbol's width narrows the text, the wrapped text sets the size, and the
// size sets the place. The window stays hidden until it is registered and, where the main form has
// a window, made modal for it.
DialogWindow::DialogWindow(const DialogRequest& request) : request_(request) {
    if (request.Type == TMsgDlgType::mtError)
        symbol_.reset(MakeErrorSymbol());
    const int symbolWidth = symbol_ ? kSymbolSize + kSymbolGap : 0;
    const TRect monitor = MainFormMonitorRect();
    // On a monitor 1920 wide with a symbol this is 640 - 48 - 48 = 544. A very narrow monitor
    // could push it to zero or below, hence the floor of 140 where it is used.
    const int widest = std::min(kWidestText, monitor.Width() * 3 / 4) - 2 * kMargin - symbolWidth;
    for (const std::string& line : SplitLines(request.Text))
        for (std::string& part : WrapLine(line, std::max(widest, kLeastWidth / 2)))
            texts_.push_back(std::move(part));
    for (std::size_t i = 0; i < texts_.size(); ++i)
        lines_.push_back(std::make_unique<RenderedText>());
    Layout();

    const TRect bounds = DesktopFromScreen(CentredOn(monitor, width_, height_));
    window_ = SDL_CreateWindow(request.Caption.c_str(), bounds.Left, bounds.Top, width_, height_,
                               SDL_WINDOW_HIDDEN);
    if (!window_)
        throw EDisplayError(std::string("Das Meldungsfenster kann nicht geöffnet werden: ") + SDL_GetError());
    id_ = SDL_GetWindowID(window_);
    detail::RegisterWindow(id_, this);
    if (TForm* main = Application().MainForm(); main && FormWindow::Of(*main).Exists())
        SDL_SetWindowModalFor(window_, FormWindow::Of(*main).Native());
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
}

void DialogWindow::SurfaceDeleter::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}

DialogWindow::~DialogWindow() {
    // Unregistered first, so that no event is handed to a window that is already destroyed.
    detail::UnregisterWindow(id_);
    SDL_DestroyWindow(window_);
}

TRect DialogWindow::NativeBounds() const {
    TRect bounds;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(window_, &bounds.Left, &bounds.Top);
    SDL_GetWindowSize(window_, &width, &height);
    return TRect::FromSize(bounds.Left, bounds.Top, width, height);
}

void DialogWindow::Layout() {
    int textWidth = 0;
    int textHeight = 0;
    for (const std::string& line : texts_) {
        const TTextExtent extent = MeasureText(DialogFont(), line);
        textWidth = std::max(textWidth, extent.Width);
        textHeight += extent.Height + kLineGap;
    }
    // Takes back the gap after the last line. One line of 100 x 16 beside the symbol gives the
    // least width of 280, a content height of 32 and a height of 128; the text starts at y = 32
    // and the button at (96, 90).
    textHeight -= kLineGap;
    const int symbolWidth = symbol_ ? kSymbolSize + kSymbolGap : 0;
    width_ = std::max(kLeastWidth, 2 * kMargin + symbolWidth + textWidth);
    const int contentHeight = std::max(textHeight, symbol_ ? kSymbolSize : 0);
    height_ = 2 * kMargin + contentHeight + kFooterHeight;
    const int textTop = kMargin + (contentHeight - textHeight) / 2;
    textArea_ = TRect::FromSize(kMargin + symbolWidth, textTop, textWidth, textHeight);
    button_ = TRect::FromSize((width_ - kButtonWidth) / 2,
                              height_ - kFooterHeight + (kFooterHeight - kButtonHeight) / 2, kButtonWidth,
                              kButtonHeight);
}

void DialogWindow::RunModal() {
    // The earlier target comes back afterwards, so a box opened while another is up returns the
    // input to it.
    WindowEventTarget* previous = detail::SetModalTarget(this);
    while (!closed_ && !Application().Terminated())
        Application().HandleMessage();
    detail::SetModalTarget(previous);
}

void DialogWindow::SetButtonState(bool hot, bool held) {
    if (hot == hot_ && held == held_)
        return;
    hot_ = hot;
    held_ = held;
    dirty_ = true;
}

void DialogWindow::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            closed_ = true;
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
            dirty_ = true;
        else if (event.window.event == SDL_WINDOWEVENT_LEAVE)
            SetButtonState(false, held_);
        break;
    case SDL_MOUSEMOTION:
        SetButtonState(button_.Contains({event.motion.x, event.motion.y}), held_);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && button_.Contains({event.button.x, event.button.y}))
            SetButtonState(true, true);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) {
            const bool over = button_.Contains({event.button.x, event.button.y});
            // Closes only when the press began on the button too; held_ is read before
            // SetButtonState clears it.
            if (held_ && over)
                closed_ = true;
            SetButtonState(over, false);
        }
        break;
    case SDL_KEYDOWN:
        switch (event.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
        case SDLK_ESCAPE:
            closed_ = true;
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void DialogWindow::PaintIfDirty() {
    if (!dirty_ || closed_)
        return;
    // Asked for at each paint, as SDL's window surface does not outlast a resize. On failure
    // dirty_ stays set and the next call tries again.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface)
        return;
    dirty_ = false;
    Canvas canvas(surface, TRect::FromSize(0, 0, surface->w, surface->h));
    canvas.FillRect(TRect::FromSize(0, 0, width_, height_ - kFooterHeight), kContent);
    canvas.FillRect(TRect::FromSize(0, height_ - kFooterHeight, width_, kFooterHeight), kFooter);
    // Where no window manager draws a frame, the box still stands apart from a black game.
    canvas.Edge(TRect::FromSize(0, 0, width_, height_), kFrame, kFrame);
    if (symbol_)
        canvas.Draw(symbol_.get(), kMargin, textArea_.Top + (textArea_.Height() - kSymbolSize) / 2);

    int y = textArea_.Top;
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        SDL_Surface* line = lines_[i]->Surface(DialogFont(), texts_[i]);
        canvas.Draw(line, textArea_.Left, y);
        // Advances by the same sum as Layout, so the lines fill the height of textArea_ exactly.
        y += MeasureText(DialogFont(), texts_[i]).Height + kLineGap;
    }

    // The button looks pressed only while held with the pointer over it; dragged off, it takes the
    // plain face though held_ is still true.
    const TColor face = held_ && hot_ ? kButtonDown : hot_ ? kButtonHot : kButtonFace;
    canvas.FillRect(button_, kButtonBorder);
    canvas.FillRect({button_.Left + 1, button_.Top + 1, button_.Right - 1, button_.Bottom - 1}, face);
    RenderedText caption;
    if (SDL_Surface* ok = caption.Surface(DialogFont(), "OK"))
        canvas.Draw(ok, button_.Left + (button_.Width() - ok->w) / 2,
                    button_.Top + (button_.Height() - ok->h) / 2);
    SDL_UpdateWindowSurface(window_);
}

namespace {

class WindowDialogPresenter final : public DialogPresenter {
public:
    // Blocks until the box is closed or the application ends. The window lives on the stack, so it
    // is gone when the call returns.
    void ShowModal(const DialogRequest& request) override {
        DialogWindow window(request);
        window.RunModal();
    }
};

} // namespace

std::unique_ptr<DialogPresenter> MakeWindowDialogPresenter() {
    return std::make_unique<WindowDialogPresenter>();
}

} // namespace toolkit
