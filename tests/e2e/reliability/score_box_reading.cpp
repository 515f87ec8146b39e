/*
 * Reads the points out of a picture of the score box and gives up at the first doubt, with the
 * reason in `problem`. The words above the OK button mark out the text line, which is read again
 * as a whole and matched against the fixed sentence. The boxes of the number's neighbours then
 * bound a second, digits-only reading. `points` is set only at the very end, once both readings
 * agree.
 */
#include "score_box_reading.h"

#include "ocr.h"

#include <algorithm>
#include <regex>
#include <vector>

namespace e2e {
using namespace harness;
namespace {

const OcrOptions kLine{28, 0, 7, ""};
const OcrOptions kDigits{28, 0, 7, "0123456789"};
const OcrOptions kOneDigit{28, 0, 10, "0123456789"};

// Glyphs tesseract takes for digits in a word it has no digits-only hint for; the line's own
// reading of the number counts as agreeing when it matches after this mapping.
char AsDigit(char c) {
    switch (c) {
    case 'O':
    case 'o':
    case 'D':
        return '0';
    case 'l':
    case 'I':
    case '|':
    case 'i':
        return '1';
    case 'Z':
    case 'z':
        return '2';
    case 'S':
    case 's':
        return '5';
    case 'B':
        return '8';
    case 'g':
    case 'q':
        return '9';
    default:
        // Other characters stay as they are, so an unmapped misreading makes the comparison with
        // the digits fail.
        return c;
    }
}

Rect United(const std::vector<OcrWord>& words) {
    // Needs at least one word; ReadScoreBox returns before this when it has none.
    Rect all = words.front().box;
    for (const auto& w : words) {
        const int left = std::min(all.x, w.box.x);
        const int top = std::min(all.y, w.box.y);
        const int right = std::max(all.Right(), w.box.Right());
        const int bottom = std::max(all.Bottom(), w.box.Bottom());
        all = {left, top, right - left, bottom - top};
    }
    return all;
}

} // namespace

ScoreBoxReading ReadScoreBox(const MessageBox& box) {
    ScoreBoxReading reading;
    if (!box.settled) {
        reading.problem = "the box never settled";
        return reading;
    }
    const Picture picture = box.screen.Crop(box.rect);
    const auto ok = box.Word("OK");
    if (!ok) {
        reading.problem = "no OK button read in \"" + box.text + "\"";
        return reading;
    }
    std::vector<OcrWord> words;
    for (const auto& w : box.words)
        if (w.box.Bottom() <= ok->box.y && w.text != "OK")
            words.push_back(w);
    if (words.empty()) {
        reading.problem = "no text above the OK button";
        return reading;
    }
    // The words are picked by index further down, so they must stand in reading order from left to
    // right.
    std::sort(words.begin(), words.end(),
              [](const OcrWord& a, const OcrWord& b) { return a.box.x < b.box.x; });
    const Rect line = United(words).Grown(4).Intersection(picture.Bounds());
    reading.line = ReadText(picture, line, kLine);

    // The number may be any run of non-spaces here, so that a zero read as O still matches and is
    // mapped later.
    static const std::regex pattern(R"(^Spielende, Du hast (\S+) Punkte\.$)");
    std::smatch match;
    if (!std::regex_match(reading.line, match, pattern)) {
        reading.problem = "the line \"" + reading.line + "\" is not \"Spielende, Du hast <N> Punkte.\"";
        return reading;
    }
    if (words.size() != 5) {
        reading.problem = "expected five words in the line, the box's words were \"" + box.text + "\"";
        return reading;
    }
    // The number's area reaches to its neighbours' glyphs but not into them.
    const Rect number = words[3].box;
    // With "hast" ending at Right() = 120 and "Punkte." starting at x = 150, the area starts at
    // 121 and is 28 wide, so its last column is 148.
    const int left = words[2].box.Right() + 1;
    const int right = words[4].box.x - 1;
    const Rect area = Rect{left, line.y, right - left, line.height}.Intersection(picture.Bounds());
    if (area.Empty() || !area.Intersects(number)) {
        reading.problem = "the number's area is empty";
        return reading;
    }
    reading.number_read = ReadText(picture, area, kDigits);
    if (reading.number_read.empty())
        reading.number_read = ReadText(picture, area, kOneDigit);
    // At most ten digits, so the conversion to long long below cannot overflow.
    static const std::regex digits("^[0-9]{1,10}$");
    if (!std::regex_match(reading.number_read, digits)) {
        reading.problem = "the number's area reads \"" + reading.number_read + "\"";
        return reading;
    }
    std::string in_line = match[1].str();
    std::transform(in_line.begin(), in_line.end(), in_line.begin(), AsDigit);
    // "1O" in the line agrees with "10" from the area, while "15" against "19" is reported as a
    // problem.
    if (in_line != reading.number_read) {
        reading.problem =
            "the line says \"" + match[1].str() + "\", the number's area \"" + reading.number_read + "\"";
        return reading;
    }
    reading.points = std::stoll(reading.number_read);
    return reading;
}

} // namespace e2e
