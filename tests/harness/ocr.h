#pragma once

#include "picture.h"

#include <string>
#include <vector>

namespace harness {

struct OcrOptions {
    // tesseract's model misreads screen fonts both too small and too large ("5" as "9", "l" as "i");
    // it reads them best when the ink of one line is about this many pixels high.
    int ink_height = 28;
    // A fixed enlargement instead, for areas of several lines whose ink height says nothing.
    double scale = 0;
    int page_segmentation = 7;      // tesseract --psm: 7 one line, 10 one character, 11 sparse text
    std::string allowed_characters; // empty: any
};

// Runs tesseract on `area` of `picture`: turned into dark text on white (see ocr.cpp), scaled to
// the ink height, padded. Returns the text with runs of white space made
// single spaces; "" when the area holds no ink.
std::string ReadText(const Picture& picture, const Rect& area, const OcrOptions& options = {});

struct OcrWord {
    std::string text;
    Rect box; // in the coordinates of `picture`
    int confidence = 0;
};

std::vector<OcrWord> ReadWords(const Picture& picture, const Rect& area, const OcrOptions& options = {});

} // namespace harness
