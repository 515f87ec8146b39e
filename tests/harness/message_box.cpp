/*
 * Finds a message box on a captured screen, waits until its pixels stop changing, and reads its
 * words by OCR. The box is located either as an X window with a known title or purely by its
 * colours, white text area over grey footer. Both ways poll about every 100 ms, compare each crop
 * with the one before, and end in ReadBox, the one place that marks a box settled. Word boxes stay
 * relative to the box; they are shifted to the screen only when a button position is asked for.
 */
#include "message_box.h"

#include <algorithm>
#include <thread>

namespace harness {
namespace {

using namespace std::chrono_literals;

// Dialog text is small; three times its size puts it where tesseract reads best.
const OcrOptions kDialogText{28, 3, 11, ""};

// The callers start with an empty previous picture, so the first capture can never settle. Extents
// are compared before the pixels, because the difference is counted over the bounds of `a` alone.
bool Settled(const Picture& a, const Picture& b) {
    if (a.Empty() || a.Extent() != b.Extent() || a.CountDifferences(b, a.Bounds()) != 0)
        return false;
    // Two equal captures in one flat colour are a window not painted yet, so some pixel must
    // differ from the first one.
    const Rgb first = a.At(0, 0);
    return a.Count([first](Rgb c) { return c != first; }) > 0;
}

constexpr Rgb kBoxText{255, 255, 255};
constexpr Rgb kBoxFooter{240, 240, 240};
// The footer is told from stray pixels of its grey (anti-aliased text, a desktop's pattern) by its
// rows: runs of at least this many pixels of it, one row after the other.
constexpr int kLeastFooterRun = 100;

// The longest run of the footer's grey in the row, as {first x, length}.
std::pair<int, int> LongestFooterRun(const Picture& screen, const Rect& area, int y) {
    std::pair<int, int> longest{0, 0};
    int start = -1;
    // The loop runs one step past the right edge so that a run touching the edge is closed as
    // well; the bounds test comes first, so that extra column is not read.
    for (int x = area.x; x <= area.Right(); ++x) {
        const bool footer = x < area.Right() && screen.At(x, y) == kBoxFooter;
        if (footer && start < 0)
            start = x;
        if (!footer && start >= 0) {
            // The strict comparison keeps the leftmost of equally long runs.
            if (x - start > longest.second)
                longest = {start, x - start};
            start = -1;
        }
    }
    return longest;
}

// Example: grey rows 200 to 239 starting at x 100 and 300 wide, with white above them up to row
// 120, give 302x122 at (99,119): footer and text area plus one pixel of frame on each side. Where
// the frame would leave `area`, it is cut off.
std::optional<Rect> DrawnBox(const Picture& screen, const Rect& area) {
    std::optional<Rect> footer;
    for (int y = area.y; y < area.Bottom(); ++y) {
        const auto [x, length] = LongestFooterRun(screen, area, y);
        if (length >= kLeastFooterRun) {
            if (!footer)
                footer = Rect{x, y, length, 0};
            // Position and width come from the first footer row; later rows only add height, and
            // the first row without a long enough run ends the footer.
            footer->height = y + 1 - footer->y;
        } else if (footer) {
            break;
        }
    }
    if (!footer)
        return std::nullopt;
    // White is followed upwards along this single column, so the first pixel of another colour in
    // it marks the top of the text area.
    const int column = footer->x + 2;
    int top = footer->y;
    while (top > area.y && screen.At(column, top - 1) == kBoxText)
        --top;
    // Grey with no white directly above it is not taken for a box.
    if (top == footer->y)
        return std::nullopt;
    // With its one-pixel frame, as the window a window manager would report.
    return Rect{footer->x - 1, top - 1, footer->width + 2, footer->Bottom() + 1 - (top - 1)}.Intersection(
        area);
}

// OCR works on the crop, which is what makes the word boxes relative to the box. The text is
// appended to, so this must run once for each MessageBox.
void ReadBox(MessageBox& box) {
    box.settled = true;
    const Picture picture = box.screen.Crop(box.rect);
    box.words = ReadWords(picture, picture.Bounds(), kDialogText);
    for (const auto& w : box.words)
        box.text += (box.text.empty() ? "" : " ") + w.text;
}

} // namespace

std::optional<OcrWord> MessageBox::Word(const std::string& wanted) const {
    // The match is exact, case and punctuation included, and the first such word in reading order
    // wins.
    const auto found =
        std::find_if(words.begin(), words.end(), [&](const OcrWord& w) { return w.text == wanted; });
    if (found == words.end())
        return std::nullopt;
    return *found;
}

std::optional<Point> MessageBox::OkButton() const {
    const auto ok = Word("OK");
    if (!ok)
        return std::nullopt;
    // A word 20x10 at (200,90) in a box at (300,250) gives (510,345).
    return rect.TopLeft() + ok->box.Centre();
}

std::optional<MessageBox> WaitForMessageBox(XClient& x, const std::string& title,
                                            const std::vector<WindowId>& known,
                                            std::chrono::milliseconds timeout) {
    const auto start = std::chrono::steady_clock::now();
    // One deadline covers both phases: time spent waiting for the window is taken from the time
    // left for settling.
    const auto deadline = start + timeout;
    const auto window = x.WaitForNewWindow(title, known, timeout);
    if (!window)
        return std::nullopt;
    MessageBox box;
    box.window = *window;
    box.appeared_after =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    Picture previous;
    for (;;) {
        // The rectangle is asked for again in each round, since the window may move or change size
        // while it is set up. If it has none any more, the wait ends with nullopt.
        const auto rect = x.WindowRect(*window);
        if (!rect)
            return std::nullopt;
        box.rect = *rect;
        box.screen = x.CaptureScreen();
        const Picture now = box.screen.Crop(box.rect);
        if (Settled(previous, now))
            break;
        // Checked after the capture, so even a late box comes back with its rectangle and a
        // picture of the screen.
        if (std::chrono::steady_clock::now() >= deadline)
            return box;
        previous = now;
        std::this_thread::sleep_for(100ms);
    }
    ReadBox(box);
    return box;
}

std::optional<Point> OkButtonOrItsFrame(const MessageBox& box) {
    if (const auto read = box.OkButton())
        return read;
    // The blue is searched for in the whole screen picture, limited to the box, so unlike an OCR
    // word it needs no shift by the box's corner.
    const auto frame = box.screen.BoundingBox(box.rect, IsColour(Rgb{0, 120, 215}));
    if (!frame)
        return std::nullopt;
    return frame->Centre();
}

std::optional<MessageBox> WaitForDrawnMessageBox(XClient& x, const Rect& area,
                                                 std::chrono::milliseconds timeout) {
    return WaitForDrawnMessageBox([&] { return x.CaptureScreen(); }, area, timeout);
}

std::optional<MessageBox> WaitForDrawnMessageBox(const std::function<Picture()>& capture, const Rect& area,
                                                 std::chrono::milliseconds timeout) {
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + timeout;
    MessageBox box;
    Picture previous;
    for (;;) {
        box.screen = capture();
        const auto rect = DrawnBox(box.screen, area);
        if (rect) {
            // Zero doubles as "not seen yet", so later rounds keep the first time measured above
            // zero.
            if (box.appeared_after == 0ms)
                box.appeared_after = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - start);
            const Picture now = box.screen.Crop(*rect);
            // The place must match as well as the pixels, or a box still moving would count as
            // settled. A round that finds no box leaves the last rectangle and crop in place for
            // the next comparison.
            if (*rect == box.rect && Settled(previous, now))
                break;
            box.rect = *rect;
            previous = now;
        }
        // The outcome depends on this last capture: a box visible in it is returned unsettled and
        // without words, while one seen only in earlier rounds gives nullopt.
        if (std::chrono::steady_clock::now() >= deadline)
            return rect ? std::optional<MessageBox>(box) : std::nullopt;
        std::this_thread::sleep_for(100ms);
    }
    ReadBox(box);
    return box;
}

} // namespace harness
