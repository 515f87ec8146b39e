#pragma once

#include "toolkit/color.h"

#include <cstdint>
#include <string>

namespace toolkit {

enum class TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A font as the layout describes it. A negative Height is the character height in pixels, a positive
// one the cell height (character height plus internal leading).
struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11;
    TColor Color = clBlack;
    std::uint8_t Style = 0;
    std::string Charset = "DEFAULT_CHARSET";

    bool Has(TFontStyle style) const { return (Style & static_cast<std::uint8_t>(style)) != 0; }
    friend bool operator==(const TFont&, const TFont&) = default;
};

struct TTextExtent {
    int Width = 0;
    int Height = 0;
};

// Size of a line of text in the given font, as it will be drawn.
TTextExtent MeasureText(const TFont& font, const std::string& text);

// The height of a line in the given font: ascent plus descent, the font's cell height.
int TextHeightOf(const TFont& font);

} // namespace toolkit
