#pragma once

#include "toolkit/font.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;
typedef struct _FcConfig FcConfig;

namespace toolkit {

// Opens fonts by face name through a font mapping of the program's own (font_configuration.h), so a
// face that is not installed is drawn with its metric-compatible substitute or DejaVu Sans, whatever
// the desktop has installed. Each face is matched once; fonts stay open for the run.
class FontCache {
public:
    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Throws Exception when no font at all can be opened.
    TTF_Font* Open(const TFont& font);
    // How many fonts, each a face at one size and style, are open.
    std::size_t OpenFonts() const { return fonts_.size(); }
    // Closes the open fonts and lets the font mapping go.
    void Clear();
    // The text of the fontconfig configuration to resolve faces in from now on; an empty one puts
    // back the program's own (FontConfigurationIn its data folders).
    void Configure(std::string configuration);

private:
    struct Match {
        std::string file;
        int index = 0;
        bool needsSyntheticBold = false;
        bool needsSyntheticItalic = false;
    };
    struct ConfigDeleter {
        void operator()(FcConfig* config) const;
    };
    FcConfig* Mapping();
    const Match& Lookup(const std::string& name, bool bold, bool italic);
    TTF_Font* OpenSized(const Match& match, int pixelHeight, int style);

    std::string configuration_;
    std::unique_ptr<FcConfig, ConfigDeleter> mapping_;
    std::map<std::tuple<std::string, bool, bool>, Match> matches_;
    std::map<std::tuple<std::string, int, int, int>, TTF_Font*> fonts_;
};

} // namespace toolkit
