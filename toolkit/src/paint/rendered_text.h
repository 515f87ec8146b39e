#pragma once

#include "toolkit/font.h"

#include <string>

struct SDL_Surface;

namespace toolkit {

// A line of text drawn once into a surface with an alpha channel, kept until font or text change.
class RenderedText {
public:
    RenderedText() = default;
    ~RenderedText();
    RenderedText(const RenderedText&) = delete;
    RenderedText& operator=(const RenderedText&) = delete;

    // The surface for that text, or nullptr for an empty text.
    SDL_Surface* Surface(const TFont& font, const std::string& text);

private:
    TFont font_;
    std::string text_;
    bool rendered_ = false;
    SDL_Surface* surface_ = nullptr;
};

} // namespace toolkit
