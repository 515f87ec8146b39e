/*
 * Keeps one rendered surface together with the font and text it was made from, and renders again
 * only when either differs. Width() and Height() describe the latest call of Of().
 */
#include "paint/rendered_text.h"

#include "app/app_internals.h"
#include "paint/font_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace toolkit {

RenderedText::~RenderedText() {
    SDL_FreeSurface(surface_);
}

const RenderedText& RenderedText::Of(const TFont& font, const std::string& text) {
    if (rendered_ && font == font_ && text == text_)
        return *this;
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    font_ = font;
    text_ = text;
    // Set before rendering: a failed attempt leaves surface_ null, thus size 0, and is not
    // repeated for the same font and text.
    rendered_ = true;
    if (text.empty())
        return *this;
    const SDL_Color color{font.Color.R, font.Color.G, font.Color.B, 255};
    surface_ = TTF_RenderUTF8_Blended(detail::Fonts().Open(font), text.c_str(), color);
    return *this;
}

int RenderedText::Width() const {
    return surface_ ? surface_->w : 0;
}

int RenderedText::Height() const {
    return surface_ ? surface_->h : 0;
}

} // namespace toolkit
