#pragma once

#include "ocr.h"
#include "picture.h"
#include "x_client.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace harness {

// A message box as the player sees it: its window, where it is, and what OCR reads on it.
struct MessageBox {
    WindowId window = 0;
    Rect rect;                  // on the screen
    Picture screen;             // the whole screen with the box drawn
    std::vector<OcrWord> words; // in the box's own coordinates
    std::string text;           // the words in reading order, single-spaced
    bool settled = false;       // false: its pixels still changed when the wait ended
    std::chrono::milliseconds appeared_after{0};

    std::optional<OcrWord> Word(const std::string& text) const;
    // The middle of the OK button's caption, in screen coordinates.
    std::optional<Point> OkButton() const;
};

// Where OCR read "OK", else the middle of the button's blue frame, which OCR of the whole box does not
// always take for a word.
std::optional<Point> OkButtonOrItsFrame(const MessageBox& box);

// Waits for a viewable window titled `title` other than `known`, then until its pixels have
// settled (two captures alike, more than one colour), then reads it. nullopt when no such window
// appeared; a box that has not settled by the deadline comes back with `settled` false and no words.
std::optional<MessageBox> WaitForMessageBox(XClient& x, const std::string& title,
                                            const std::vector<WindowId>& known,
                                            std::chrono::milliseconds timeout);

// The same where the test sees no window of the program (a nested compositor draws it into an output
// window of its own): the box is found by its pixels, the white text area above its light grey
// footer, within `area` of the screen. `window` stays 0.
std::optional<MessageBox> WaitForDrawnMessageBox(XClient& x, const Rect& area,
                                                 std::chrono::milliseconds timeout);
// The same where the screen is read by other means than X (a compositor's own screenshots).
std::optional<MessageBox> WaitForDrawnMessageBox(const std::function<Picture()>& capture, const Rect& area,
                                                 std::chrono::milliseconds timeout);

} // namespace harness
