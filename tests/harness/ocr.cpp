/*
 * Reads text from part of a picture by running tesseract on a cleaned-up copy. Prepare() crops,
 * turns the colours into dark ink on white, and scales the result onto a canvas with a margin;
 * RunTesseract() writes that to a temporary file and returns the program's output. ReadText()
 * joins the output into one line, while ReadWords() parses the table form and maps each box back
 * to the picture's coordinates. That mapping relies on the scale and margin kept in Prepared.
 */
#include "ocr.h"

#include "child_process.h"
#include "pixel_grid.h"
#include "temporary_directory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace harness {
namespace {

using namespace std::chrono_literals;

constexpr int kMargin = 12; // in source pixels; tesseract misses glyphs that touch the image border
constexpr int kInk = 128;   // darker than this, after making the background light, is ink

using GreyImage = PixelGrid<std::uint8_t>;

// Needs at least one pixel, which Prepare() makes sure of. Colours are counted under a packed
// 24-bit key; in a tie the smallest key wins, as the map is sorted and max_element returns the
// first maximum.
Rgb MostCommonColour(const Picture& part) {
    std::map<std::uint32_t, int> counts;
    for (int y = 0; y < part.Height(); ++y)
        for (int x = 0; x < part.Width(); ++x) {
            const Rgb c = part.At(x, y);
            ++counts[(std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b];
        }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return {static_cast<std::uint8_t>(most->first >> 16), static_cast<std::uint8_t>(most->first >> 8),
            static_cast<std::uint8_t>(most->first)};
}

// Whatever the colours, the background (the most common colour) becomes white and the pixels that
// differ most from it become black, so yellow on black, white on blue and black on grey read alike.
GreyImage DarkOnLight(const Picture& part) {
    const Rgb background = MostCommonColour(part);
    // Starts at 1 so that a picture of one flat colour does not divide by zero below; it comes out
    // all white and so has no ink.
    int strongest = 1;
    for (int y = 0; y < part.Height(); ++y)
        for (int x = 0; x < part.Width(); ++x)
            strongest = std::max(strongest, ColourDistance(part.At(x, y), background));
    GreyImage grey{part.Width(), part.Height(), {}};
    // Each distance is scaled against the strongest one. With a strongest of 200, a distance of
    // 100 gives 255 - 127 = 128, just not ink, and 101 gives 127, which is ink: the limit lies at
    // about half the strongest contrast.
    grey.pixels.reserve(static_cast<std::size_t>(part.Width()) * static_cast<std::size_t>(part.Height()));
    for (int y = 0; y < part.Height(); ++y)
        for (int x = 0; x < part.Width(); ++x)
            grey.pixels.push_back(
                static_cast<std::uint8_t>(255 - ColourDistance(part.At(x, y), background) * 255 / strongest));
    return grey;
}

// Measures from the topmost to the bottommost ink row of the whole area, so two lines of text
// count as one height with the gap between them. nullopt means there is nothing to read.
std::optional<int> InkHeight(const GreyImage& grey) {
    int top = grey.height;
    int bottom = -1;
    for (int y = 0; y < grey.height; ++y)
        for (int x = 0; x < grey.width; ++x)
            if (grey.At(x, y) < kInk) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (bottom < 0)
        return std::nullopt;
    return bottom - top + 1;
}

// Bilinear scaling onto a white canvas with a margin.
GreyImage ScaledWithMargin(const GreyImage& grey, double scale) {
    // The margin grows with enlargement but never falls below 12 pixels: scale 2.8 gives 34, scale
    // 0.5 still 12.
    const int margin = static_cast<int>(std::lround(kMargin * std::max(scale, 1.0)));
    const int width = static_cast<int>(std::lround(grey.width * scale));
    const int height = static_cast<int>(std::lround(grey.height * scale));
    GreyImage result{width + 2 * margin, height + 2 * margin, {}};
    result.pixels.assign(static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height),
                         255);
    // Coordinates outside the picture repeat its border pixel, since the interpolation below
    // reaches one pixel past each edge.
    const auto source = [&](int x, int y) {
        return static_cast<double>(
            grey.At(std::clamp(x, 0, grey.width - 1), std::clamp(y, 0, grey.height - 1)));
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Pixel centres are mapped, not corners, which keeps the image from shifting. At scale
            // 2, x 0 maps to -0.25, so x0 is -1 and ax is 0.75; x 1 maps to 0.25.
            const double fx = (x + 0.5) / scale - 0.5;
            const double fy = (y + 0.5) / scale - 0.5;
            const int x0 = static_cast<int>(std::floor(fx));
            const int y0 = static_cast<int>(std::floor(fy));
            const double ax = fx - x0;
            const double ay = fy - y0;
            const double value = (1 - ay) * ((1 - ax) * source(x0, y0) + ax * source(x0 + 1, y0)) +
                                 ay * ((1 - ax) * source(x0, y0 + 1) + ax * source(x0 + 1, y0 + 1));
            result.At(x + margin, y + margin) =
                static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
        }
    return result;
}

// What tesseract is given, with the two numbers needed to turn its coordinates back into source
// pixels.
struct Prepared {
    GreyImage image;
    double scale = 1;
    int margin = 0;
};

std::optional<Prepared> Prepare(const Picture& picture, const Rect& area, const OcrOptions& options) {
    const Picture part = picture.Crop(area);
    if (part.Empty())
        throw std::invalid_argument("OCR area lies outside the picture");
    const GreyImage grey = DarkOnLight(part);
    // An area without ink ends here, so tesseract is not started for it and the readers return an
    // empty result.
    const auto ink = InkHeight(grey);
    if (!ink)
        return std::nullopt;
    // A scale set in the options is used as it is. Otherwise ink 10 pixels high with a target of
    // 28 gives 2.8, while ink 100 pixels high would give 0.28 and is held at 0.5.
    const double scale =
        options.scale > 0 ? options.scale : std::clamp(double(options.ink_height) / *ink, 0.5, 8.0);
    // The margin must be computed exactly as in ScaledWithMargin(), or the word boxes would be
    // shifted.
    return Prepared{ScaledWithMargin(grey, scale), scale,
                    static_cast<int>(std::lround(kMargin * std::max(scale, 1.0)))};
}

// Plain text, or one row per word with its box and confidence.
enum class TesseractOutput { text, words };

std::string RunTesseract(const GreyImage& image, const OcrOptions& options, TesseractOutput output) {
    TemporaryDirectory dir;
    const auto input = dir.Path() / "text.pgm";
    {
        // The inner scope closes the file, and so flushes it, before tesseract opens it.
        std::ofstream out(input, std::ios::binary);
        // A binary PGM: the header gives size and highest value, then one byte for each pixel
        // follows, row by row.
        out << "P5\n" << image.width << ' ' << image.height << "\n255\n";
        out.write(reinterpret_cast<const char*>(image.pixels.data()),
                  static_cast<std::streamsize>(image.pixels.size()));
    }
    std::vector<std::string> arguments = {
        "tesseract", input.string(), "stdout", "--psm", std::to_string(options.page_segmentation),
        "--dpi",     "300",          "-l",     "eng"};
    if (!options.allowed_characters.empty())
        arguments.insert(arguments.end(), {"-c", "tessedit_char_whitelist=" + options.allowed_characters});
    if (output == TesseractOutput::words)
        arguments.push_back("tsv");
    // Several tests run at once; tesseract's own threads would only compete with each other.
    const auto result = RunCommand(arguments, 60s, {"OMP_THREAD_LIMIT=1"});
    // Any other way of ending throws, so empty output from a successful run means that no text was
    // found.
    if (result.status != ExitStatus{true, 0, 0})
        throw std::runtime_error("tesseract failed: " + result.status.Describe() + ": " + result.err);
    return result.out;
}

// Splits on any whitespace, so line breaks and the form feed tesseract puts after a page vanish
// too; text of whitespace alone becomes empty.
std::string SingleSpaced(const std::string& text) {
    std::istringstream words(text);
    std::string word;
    std::string result;
    while (words >> word)
        result += (result.empty() ? "" : " ") + word;
    return result;
}

} // namespace

std::string ReadText(const Picture& picture, const Rect& area, const OcrOptions& options) {
    const auto prepared = Prepare(picture, area, options);
    if (!prepared)
        return "";
    return SingleSpaced(RunTesseract(prepared->image, options, TesseractOutput::text));
}

std::vector<OcrWord> ReadWords(const Picture& picture, const Rect& area, const OcrOptions& options) {
    // Clipped first because the word positions are added to this corner: for an area starting left
    // of the picture, they must count from the picture's edge.
    const Rect clipped = area.Intersection(picture.Bounds());
    const auto prepared = Prepare(picture, clipped, options);
    if (!prepared)
        return {};
    std::istringstream lines(RunTesseract(prepared->image, options, TesseractOutput::words));
    std::string line;
    std::getline(lines, line); // column names
    std::vector<OcrWord> words;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> columns;
        std::string column;
        // Only tabs separate the columns, so the text column keeps any spaces in it.
        while (std::getline(fields, column, '\t'))
            columns.push_back(column);
        // level page block paragraph line word left top width height confidence text
        if (columns.size() < 12 || columns[0] != "5" || SingleSpaced(columns[11]).empty())
            continue;
        // Takes off the margin before undoing the scale: at scale 3 the margin is 36, so a left of
        // 96 becomes (96 - 36) / 3 = 20.
        const auto position = [&](const std::string& value) {
            return static_cast<int>(std::lround((std::stoi(value) - prepared->margin) / prepared->scale));
        };
        // Sizes contain no margin, so they are only divided: 45 at scale 3 becomes 15.
        const auto length = [&](const std::string& value) {
            return static_cast<int>(std::lround(std::stoi(value) / prepared->scale));
        };
        // The confidence may be written with decimals, so it is parsed as a double and cut to a
        // whole number: 96.7 becomes 96.
        words.push_back({SingleSpaced(columns[11]),
                         Rect{clipped.x + position(columns[6]), clipped.y + position(columns[7]),
                              length(columns[8]), length(columns[9])},
                         static_cast<int>(std::stod(columns[10]))});
    }
    return words;
}

} // namespace harness
