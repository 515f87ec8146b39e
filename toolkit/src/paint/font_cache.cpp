/*
 * Resolves a face name with its weight and slant to a font file through fontconfig, then opens
 * that file with SDL_ttf at a pixel height. Open asks Lookup for the match and OpenSized for the
 * font, and both keep their results in maps. The cache owns the fonts it returns, so those
 * pointers are valid only until Clear or Configure.
 */
#include "paint/font_cache.h"

#include "app/app_internals.h"
#include "app/program_name.h"
#include "media/media_file_lookup.h"
#include "paint/font_configuration.h"
#include "platform/program_path.h"
#include "toolkit/sysutils.h"

#include <SDL_ttf.h>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <memory>

namespace toolkit {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// The character height in pixels that a layout font height stands for.
int CharacterHeight(TTF_Font* probe, int layoutHeight) {
    if (layoutHeight < 0)
        return -layoutHeight;
    // The probe is open at size 100, so its cell height gives the ratio of cell to character: if
    // it measures 116, a layout height of 29 becomes 25.
    const int cellAtProbe = TTF_FontHeight(probe);
    return cellAtProbe > 0 ? static_cast<int>(std::lround(layoutHeight * 100.0 / cellAtProbe)) : layoutHeight;
}

} // namespace

FontCache::~FontCache() {
    Clear();
}

void FontCache::ConfigDeleter::operator()(FcConfig* config) const {
    FcConfigDestroy(config);
}

// The configuration is destroyed before FcFini takes down fontconfig's global state. SDL_ttf must
// still be initialised here, as closing a font needs it.
void FontCache::Clear() {
    for (auto& [key, font] : fonts_)
        TTF_CloseFont(font);
    fonts_.clear();
    matches_.clear();
    mapping_.reset();
    FcFini();
}

void FontCache::Configure(std::string configuration) {
    // Matches and fonts found under the old configuration must go too, or they would still be
    // returned.
    Clear();
    configuration_ = std::move(configuration);
}

// Loads the configuration on first use. A failure is not stored, so the next uncached face tries
// again.
FcConfig* FontCache::Mapping() {
    if (mapping_)
        return mapping_.get();
    const std::string text =
        !configuration_.empty()
            ? configuration_
            : FontConfigurationIn(media::MediaFolders(ProgramFile().parent_path(), ProgramName()));
    std::unique_ptr<FcConfig, ConfigDeleter> mapping(FcConfigCreate());
    // A configuration that does not parse names no font, which Open reports.
    if (!mapping ||
        !FcConfigParseAndLoadFromMemory(mapping.get(), reinterpret_cast<const FcChar8*>(text.c_str()),
                                        FcTrue) ||
        !FcConfigBuildFonts(mapping.get()))
        return nullptr;
    mapping_ = std::move(mapping);
    return mapping_.get();
}

// The reference stays valid until Clear, since map entries do not move. A face without a match is
// remembered as well, with an empty file name.
const FontCache::Match& FontCache::Lookup(const std::string& name, bool bold, bool italic) {
    const auto key = std::make_tuple(name, bold, italic);
    if (auto found = matches_.find(key); found != matches_.end())
        return found->second;

    Match match;
    FcConfig* mapping = Mapping();
    if (!mapping)
        return matches_.emplace(key, std::move(match)).first->second;
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // FcFontMatch expects a pattern that has been through the configuration's rules and then the
    // defaults, in this order.
    FcConfigSubstitute(mapping, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern matched(FcFontMatch(mapping, pattern.get(), &result));

    FcChar8* file = nullptr;
    if (matched && FcPatternGetString(matched.get(), FC_FILE, 0, &file) == FcResultMatch && file) {
        // The string belongs to the matched pattern, so it is copied before that is destroyed.
        match.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(matched.get(), FC_INDEX, 0, &match.index);
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(matched.get(), FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(matched.get(), FC_SLANT, 0, &slant);
        // A demibold file already passes for bold, and an oblique one for italic.
        match.needsSyntheticBold = bold && weight < FC_WEIGHT_DEMIBOLD;
        match.needsSyntheticItalic = italic && slant == FC_SLANT_ROMAN;
    }
    return matches_.emplace(key, std::move(match)).first->second;
}

// The style is set on the font object itself, so it is part of the key: the same file plain and
// underlined needs two fonts.
TTF_Font* FontCache::OpenSized(const Match& match, int pixelHeight, int style) {
    const auto key = std::make_tuple(match.file, match.index, pixelHeight, style);
    if (auto found = fonts_.find(key); found != fonts_.end())
        return found->second;
    TTF_Font* font = TTF_OpenFontIndex(match.file.c_str(), pixelHeight, match.index);
    if (!font)
        throw Exception("Die Schrift \"" + match.file + "\" kann nicht geöffnet werden: " + TTF_GetError());
    TTF_SetFontStyle(font, style);
    fonts_.emplace(key, font);
    return font;
}

TTF_Font* FontCache::Open(const TFont& font) {
    const bool bold = font.Has(TFontStyle::fsBold);
    const bool italic = font.Has(TFontStyle::fsItalic);
    const Match& match = Lookup(font.Name, bold, italic);
    if (match.file.empty())
        throw Exception("Für die Schrift \"" + font.Name + "\" ist keine Schrift installiert");

    // Bold and italic are requested from SDL_ttf only when the file lacks them; otherwise a real
    // bold face would be thickened again.
    int style = TTF_STYLE_NORMAL;
    if (match.needsSyntheticBold)
        style |= TTF_STYLE_BOLD;
    if (match.needsSyntheticItalic)
        style |= TTF_STYLE_ITALIC;
    if (font.Has(TFontStyle::fsUnderline))
        style |= TTF_STYLE_UNDERLINE;
    if (font.Has(TFontStyle::fsStrikeOut))
        style |= TTF_STYLE_STRIKETHROUGH;

    // A height of -13 means 13 pixels directly. A positive height is a cell height and needs the
    // probe, which stays open in the cache and counts in OpenFonts. Zero falls through to 11.
    int pixelHeight = font.Height < 0 ? -font.Height : 0;
    if (font.Height > 0)
        pixelHeight = CharacterHeight(OpenSized(match, 100, style), font.Height);
    if (pixelHeight <= 0)
        pixelHeight = 11;
    return OpenSized(match, pixelHeight, style);
}

// The height is the font's, not the text's, so an empty string has width 0 but still a full line's
// height.
TTextExtent MeasureText(const TFont& font, const std::string& text) {
    TTF_Font* ttf = detail::Fonts().Open(font);
    int width = 0;
    int height = 0;
    if (!text.empty())
        TTF_SizeUTF8(ttf, text.c_str(), &width, &height);
    return {width, TTF_FontHeight(ttf)};
}

int TextHeightOf(const TFont& font) {
    return TTF_FontHeight(detail::Fonts().Open(font));
}

} // namespace toolkit
