/*
 * Checks text recognition on pictures whose text is known. Render has ImageMagick draw a sample
 * with a font file found through fontconfig, and the tests read the picture back with ReadText or
 * ReadWords. The parameterized test covers sizes, colours and digits; the two tests after it check
 * the position of a found word and the limit to a given area. Both tools run as separate commands,
 * and a failure of either throws, so it does not look like misread text.
 */
#include "child_process.h"
#include "ocr.h"
#include "temporary_directory.h"

#include <cctype>
#include <gtest/gtest.h>
#include <sstream>

namespace harness {
namespace {

using namespace std::chrono_literals;

// The format "%{file}" prints the path without a newline, so the output can go to convert as it
// is.
std::string FontFile(bool bold) {
    const auto result =
        RunCommand({"fc-match", "-f", "%{file}", bold ? "Liberation Sans:bold" : "Liberation Sans"}, 10s);
    if (result.status != ExitStatus{true, 0, 0} || result.out.empty())
        throw std::runtime_error("fc-match found no Liberation Sans: " + result.err);
    return result.out;
}

struct TextSample {
    const char* text;
    // Given to convert as its point size; at ImageMagick's default of 72 dots per inch, one point
    // is one pixel.
    int pixel_height;
    bool bold;
    Rgb colour;
    Rgb background;
    OcrOptions options;
};

// Draws text the way the game does (Liberation Sans at a pixel height), so the OCR settings the
// game tests rely on are checked against the same glyphs.
Picture Render(const TextSample& sample, Point at, Size size) {
    // The folder goes away when the function returns, so the picture has to be read before that.
    TemporaryDirectory dir;
    const auto out = dir.Path() / "text.ppm";
    // Streamed, not `"rgb(" + number`: GCC 12 at -O3 warns (-Wrestrict) on that inside std::string.
    const auto colour = [](Rgb c) {
        std::ostringstream text;
        // The unary plus turns a channel into an int, so that it is written as a number even if
        // its type is a character type.
        text << "rgb(" << +c.r << ',' << +c.g << ',' << +c.b << ')';
        return text.str();
    };
    std::ostringstream offset;
    // The offset places the left end of the text's baseline, not its top: {6, 31} becomes "+6+31"
    // and the letters stand above y = 31.
    offset << '+' << at.x << '+' << at.y;
    const auto result =
        RunCommand({"convert", "-size", std::to_string(size.width) + "x" + std::to_string(size.height),
                    "xc:" + colour(sample.background), "-font", FontFile(sample.bold), "-pointsize",
                    std::to_string(sample.pixel_height), "-fill", colour(sample.colour), "-annotate",
                    offset.str(), sample.text, "-depth", "8", out.string()},
                   30s);
    if (result.status != ExitStatus{true, 0, 0})
        throw std::runtime_error("convert could not draw text: " + result.err);
    return Picture::ReadPpm(out);
}

void PrintTo(const TextSample& sample, std::ostream* out) {
    *out << '"' << sample.text << "\" " << sample.pixel_height << " px" << (sample.bold ? " bold " : " ")
         << sample.colour << " on " << sample.background;
}

// Keeps only letters and digits, as test names allow no spaces or punctuation. The index tells
// equal samples apart: the white and the red "0" become "0_27px_4" and "0_27px_5".
std::string TestName(const testing::TestParamInfo<TextSample>& sample) {
    std::string name;
    for (const char* c = sample.param.text; *c != '\0'; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)) != 0)
            name += *c;
    return name + "_" + std::to_string(sample.param.pixel_height) + "px_" + std::to_string(sample.index);
}

class OcrReads : public testing::TestWithParam<TextSample> {};

TEST_P(OcrReads, TextInTheGamesFont) {
    const TextSample& sample = GetParam();
    // The picture grows with the font. At 27 px it is 452 by 54 pixels with the baseline at y =
    // 31, which leaves room below for descenders.
    const Picture picture = Render(sample, {6, sample.pixel_height + 4},
                                   {20 + sample.pixel_height * 16, sample.pixel_height * 2});
    EXPECT_EQ(ReadText(picture, picture.Bounds(), sample.options), sample.text);
}

// Both sets hand over the ten digits as their last value and differ only in the third; the second
// set is for samples of a single digit.
const OcrOptions kDigits{28, 0, 7, "0123456789"};
const OcrOptions kDigit{28, 0, 10, "0123456789"};

INSTANTIATE_TEST_SUITE_P(
    Samples, OcrReads,
    testing::Values(TextSample{"Punkte", 27, false, kWhite, kBlack, {}},
                    TextSample{"Verfehlt", 27, false, kWhite, kBlack, {}},
                    TextSample{"500", 27, false, kWhite, kBlack, kDigits},
                    TextSample{"1005", 27, false, kWhite, kBlack, kDigits},
                    TextSample{"0", 27, false, kWhite, kBlack, kDigit},
                    TextSample{"0", 27, false, kRed, kBlack, kDigit},
                    TextSample{"Neues Spiel", 32, false, kWhite, kBlack, {}},
                    TextSample{"Version 1.0", 13, false, kWhite, kBlack, {}},
                    TextSample{"Pluffel", 64, true, kYellow, kBlack, {}},
                    TextSample{"Spielende, Du hast 505 Punkte.", 13, false, kBlack, {240, 240, 240}, {}},
                    TextSample{"Spielende, Du hast 0 Punkte.", 16, false, kWhite, {40, 40, 40}, {}}),
    TestName);

TEST(Ocr, FindsWhereAWordIs) {
    TextSample sample{"OK", 13, false, kBlack, {212, 208, 200}, {28, 3, 11, ""}};
    // The word is drawn away from the corner, so a box that is not in the picture's coordinates
    // would miss it.
    Picture picture = Render(sample, {143, 120}, {300, 150});
    const auto words = ReadWords(picture, picture.Bounds(), sample.options);
    const auto ok = std::find_if(words.begin(), words.end(), [](const OcrWord& w) { return w.text == "OK"; });
    ASSERT_NE(ok, words.end()) << "expected the word OK among " << words.size() << " words";
    // The drawn pixels themselves give the true position to compare with: the smallest box around
    // all that count as black.
    const auto ink = picture.BoundingBox(IsColour(kBlack, 100));
    ASSERT_TRUE(ink.has_value());
    // The word's box may be up to 2 pixels too tight on each side. With two opposite corners of
    // the ink inside it, the whole ink is inside.
    EXPECT_TRUE(ok->box.Grown(2).Contains(ink->TopLeft())) << "word box " << ok->box << ", ink " << *ink;
    // Right and Bottom are taken as just past the ink, so its last pixel is one less in each
    // direction.
    EXPECT_TRUE(ok->box.Grown(2).Contains({ink->Right() - 1, ink->Bottom() - 1}))
        << "word box " << ok->box << ", ink " << *ink;
}

TEST(Ocr, ReadsOnlyTheGivenArea) {
    TextSample sample{"Punkte", 27, false, kWhite, kBlack, {}};
    Picture picture = Render(sample, {6, 31}, {400, 60});
    picture.Fill({200, 0, 200, 60}, kBlack);
    const Picture other = Render({"Verfehlt", 27, false, kWhite, kBlack, {}}, {6, 31}, {200, 60});
    // Copies the second word into the right half: its pixel (6, 31) lands at (206, 31).
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            picture.Set(200 + x, y, other.At(x, y));
    // The two areas meet at x = 200, so a reader that looked beyond its area would bring in the
    // other word.
    EXPECT_EQ(ReadText(picture, {0, 0, 200, 60}), "Punkte");
    EXPECT_EQ(ReadText(picture, {200, 0, 200, 60}), "Verfehlt");
}

} // namespace
} // namespace harness
