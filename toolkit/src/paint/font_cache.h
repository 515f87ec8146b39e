#pragma once

#include "toolkit/font.h"

#include <map>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace toolkit {

// Opens fonts by face name through the system's font mapping, so a face that is not installed is
// drawn with its metric-compatible substitute or the system default. Fonts stay open for the run.
class FontCache {
public:
    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Throws Exception when no font at all can be opened.
    TTF_Font* Open(const TFont& font);
    // Closes the open fonts and lets the system's font mapping go.
    void Clear();

private:
    struct Match {
        std::string file;
        int index = 0;
        bool needsSyntheticBold = false;
        bool needsSyntheticItalic = false;
    };
    const Match& Lookup(const std::string& name, bool bold, bool italic);
    TTF_Font* OpenSized(const Match& match, int pixelHeight, int style);

    std::map<std::tuple<std::string, bool, bool>, Match> matches_;
    std::map<std::tuple<std::string, int, int, int>, TTF_Font*> fonts_;
};

} // namespace toolkit
