#include "message_box.h"

#include <algorithm>
#include <thread>

namespace harness {
namespace {

using namespace std::chrono_literals;

// Dialog text is small; three times its size puts it where tesseract reads best.
const OcrOptions kDialogText{28, 3, 11, ""};

bool Settled(const Picture& a, const Picture& b) {
    if (a.Empty() || a.Extent() != b.Extent() || a.CountDifferences(b, a.Bounds()) != 0)
        return false;
    const Rgb first = a.At(0, 0);
    return a.Count([first](Rgb c) { return c != first; }) > 0;
}

} // namespace

std::optional<OcrWord> MessageBox::Word(const std::string& wanted) const {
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
    return rect.TopLeft() + ok->box.Centre();
}

std::optional<MessageBox> WaitForMessageBox(XClient& x, const std::string& title,
                                            const std::vector<WindowId>& known,
                                            std::chrono::milliseconds timeout) {
    const auto start = std::chrono::steady_clock::now();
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
        const auto rect = x.WindowRect(*window);
        if (!rect)
            return std::nullopt;
        box.rect = *rect;
        box.screen = x.CaptureScreen();
        const Picture now = box.screen.Crop(box.rect);
        if (Settled(previous, now))
            break;
        if (std::chrono::steady_clock::now() >= deadline)
            return box;
        previous = now;
        std::this_thread::sleep_for(100ms);
    }
    box.settled = true;
    const Picture picture = box.screen.Crop(box.rect);
    box.words = ReadWords(picture, picture.Bounds(), kDialogText);
    for (const auto& w : box.words)
        box.text += (box.text.empty() ? "" : " ") + w.text;
    return box;
}

} // namespace harness
