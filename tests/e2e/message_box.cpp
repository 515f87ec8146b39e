/*
 * Waits for a new window with a given title, captures it until two pictures in a row agree, and
 * then reads its words by OCR. The words are kept both singly, for finding a button, and joined
 * into one text.
 */
#include "message_box.h"

#include <algorithm>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Dialog text is small; three times its size puts it where tesseract reads best.
const OcrOptions kDialogText{28, 3, 11, ""};

// On the first round `a` is still the empty picture, which never counts as settled. Sizes are
// compared first because count_differences() throws when they differ. A picture of a single colour
// is refused too, as nothing has been drawn in it yet.
bool settled(const Picture& a, const Picture& b) {
    if (a.empty() || a.size() != b.size() || a.count_differences(b, a.bounds()) != 0)
        return false;
    const Rgb first = a.at(0, 0);
    return a.count([first](Rgb c) { return c != first; }) > 0;
}

} // namespace

std::optional<OcrWord> MessageBox::word(const std::string& wanted) const {
    const auto found =
        std::find_if(words.begin(), words.end(), [&](const OcrWord& w) { return w.text == wanted; });
    if (found == words.end())
        return std::nullopt;
    return *found;
}

// The word's box is relative to the message box, so the corner is added: a box at (300,200) with
// OK centred at (100,80) gives (400,280) on the screen.
std::optional<Point> MessageBox::ok_button() const {
    const auto ok = word("OK");
    if (!ok)
        return std::nullopt;
    return rect.top_left() + ok->box.centre();
}

std::optional<MessageBox> wait_for_message_box(XClient& x, const std::string& title,
                                               const std::vector<WindowId>& known,
                                               std::chrono::milliseconds timeout) {
    const auto start = std::chrono::steady_clock::now();
    // One deadline covers both the window's arrival and its settling.
    const auto deadline = start + timeout;
    const auto window = x.wait_for_new_window(title, known, timeout);
    if (!window)
        return std::nullopt;
    MessageBox box;
    box.window = *window;
    box.appeared_after =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    Picture previous;
    for (;;) {
        // The rectangle is asked for anew each round, since the window may move or grow; if it has
        // closed, there is no box to return.
        const auto rect = x.window_rect(*window);
        if (!rect)
            return std::nullopt;
        box.rect = *rect;
        box.screen = x.capture_screen();
        const Picture now = box.screen.crop(box.rect);
        if (settled(previous, now))
            break;
        // Here the caller gets the window and the last screen, but `settled` is not set and no
        // words have been read.
        if (std::chrono::steady_clock::now() >= deadline)
            return box;
        previous = now;
        std::this_thread::sleep_for(100ms);
    }
    box.settled = true;
    const Picture picture = box.screen.crop(box.rect);
    box.words = read_words(picture, picture.bounds(), kDialogText);
    for (const auto& w : box.words)
        box.text += (box.text.empty() ? "" : " ") + w.text;
    return box;
}

} // namespace e2e
