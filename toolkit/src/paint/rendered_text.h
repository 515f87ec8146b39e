#pragma once

#include "toolkit/font.h"

#include <string>

struct SDL_Surface;

namespace toolkit {

// A line of text drawn once with smooth edges, kept until font or text change.
class RenderedText {
public:
    RenderedText() = default;
    ~RenderedText();
    RenderedText(const RenderedText&) = delete;
    RenderedText& operator=(const RenderedText&) = delete;

    // This text in that font; an empty text has no size and paints nothing.
    const RenderedText& Of(const TFont& font, const std::string& text);
    int Width() const;
    int Height() const;

private:
    friend class Canvas;

    TFont font_;
    std::string text_;
    bool rendered_ = false;
    SDL_Surface* surface_ = nullptr;
};

} // namespace toolkit
