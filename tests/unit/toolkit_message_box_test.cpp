/*
 * Checks the wrapping of message texts, the message box as a modal form, its look, and the faces
 * of the push button. The wrapping tests bring their own measuring function and need no font. The
 * modal tests go through RunBox: a timer fires inside the box's loop, puts SDL events into the
 * queue, and the same loop takes them out until one closes the box. SDL's queue and
 * ApplicationState are shared by all windows, so events carry the id of the window they are meant
 * for. The tests of the look show the box without a modal loop and read its pixels.
 */
#include "app/application_state.h"
#include "controls/form_window.h"
#include "controls/message_form.h"
#include "controls/text_wrapping.h"
#include "platform/monitors.h"
#include "platform/sdl/sdl_window.h"
#include "toolkit/button.h"
#include "toolkit/fake_platform.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"
#include "toolkit/screen.h"
#include "toolkit/timer.h"
#include "toolkit_fixture.h"

#include <SDL.h>
#include <functional>
#include <string>
#include <vector>

using toolkit::MessageForm;
using toolkit::TColor;
using toolkit::TModalResult;
namespace testing_ = toolkit::testing;

namespace {

// ---- Wrapping, with widths that make every break visible: ten pixels a byte.

int TenPixelsAByte(const std::string& text) {
    // Counts bytes, not characters: "ä" is 20 wide. A break inside a character would therefore
    // look possible by width alone, which is what the cases with umlauts rely on.
    return static_cast<int>(text.size()) * 10;
}

struct WrapCase {
    const char* name;
    std::string text;
    // In the unit of the measuring function: 50 has room for five bytes.
    int width;
    std::vector<std::string> lines;
};

std::ostream& operator<<(std::ostream& out, const WrapCase& c) {
    return out << c.name;
}

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, BreaksIntoLinesThatFit) {
    const auto lines = toolkit::WrapText(GetParam().text, GetParam().width, TenPixelsAByte);
    EXPECT_EQ(lines, GetParam().lines);
}

// "Spielende, Du hast 0 Punkte." has 28 bytes and so measures exactly 280: a line as wide as the
// limit still fits. The blank at which a line breaks belongs to neither line, while a blank at the
// end of the text stays. "Ä" measures 20 against a width of 10 and is kept whole all the same,
// since a line has to take at least one character.
const WrapCase kWrapCases[] = {
    {"FitsOnOneLine", "Spielende, Du hast 0 Punkte.", 280, {"Spielende, Du hast 0 Punkte."}},
    {"BreaksAtTheLastBlankThatFits", "aa bb cc dd", 50, {"aa bb", "cc dd"}},
    {"KeepsItsOwnLineBreaks", "eins\nzwei", 280, {"eins", "zwei"}},
    {"KeepsAnEmptyLine", "a\n\nb", 280, {"a", "", "b"}},
    {"KeepsATrailingBlank", "Neues Spiel ", 280, {"Neues Spiel "}},
    {"BreaksALongWordWhereItMust", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
    {"BreaksALongWordAfterTheShortOnesBeforeIt", "ab abcdefgh", 40, {"ab", "abcd", "efgh"}},
    // "ä" is two bytes: three bytes fit, but the third would split the second character.
    {"NeverSplitsACharacter", "\xC3\xA4\xC3\xA4\xC3\xA4", 30, {"\xC3\xA4", "\xC3\xA4", "\xC3\xA4"}},
    {"KeepsACharacterWiderThanTheLineWhole", "\xC3\x84 b", 10, {"\xC3\x84", "b"}},
};

INSTANTIATE_TEST_SUITE_P(Texts, WrapTest, ::testing::ValuesIn(kWrapCases),
                         [](const auto& row) { return std::string(row.param.name); });

// A word of 4,000 bytes without a blank: each line fits, nothing is lost or split, and the text is
// measured a few times over, not once for every start of the word.
struct LongWordCase {
    const char* name;
    // One whole character in UTF-8, of one, two or three bytes. The word repeats it, so every
    // multiple of its size is a place where a break is allowed.
    std::string character;
};

std::ostream& operator<<(std::ostream& out, const LongWordCase& c) {
    return out << c.name;
}

class LongWordTest : public ::testing::TestWithParam<LongWordCase> {};

TEST_P(LongWordTest, WrapsIntoWholeCharactersMeasuringLittle) {
    std::string word;
    // Stops at the first length of 4000 or more: the character of three bytes gives 4002.
    while (word.size() < 4000)
        word += GetParam().character;
    // Adds up the length of every text handed to the measuring function, as a measure of the work
    // that does not depend on the clock.
    std::size_t measuredBytes = 0;
    // 600 is 60 bytes, which divides evenly by one, two and three, so a full line can use the
    // width to the last byte for each of the words.
    const auto lines = toolkit::WrapText(word, 600, [&](const std::string& text) {
        measuredBytes += text.size();
        return TenPixelsAByte(text);
    });
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(TenPixelsAByte(line), 600) << line;
        // The last line holds what is left over and may be short. It is told apart by address,
        // because many lines have the same text.
        if (&line != &lines.back()) {
            EXPECT_GT(TenPixelsAByte(line + GetParam().character), 600)
                << "a line shorter than it needs to be: " << line;
        }
        ASSERT_EQ(line.size() % GetParam().character.size(), 0U) << "a character was split: " << line;
        joined += line;
    }
    EXPECT_EQ(joined, word);
    // For 4000 bytes this allows 80,000 measured bytes. Measuring every start of the word once
    // would come to about eight million.
    EXPECT_LE(measuredBytes, 20 * word.size()) << "the wrapping measures every start of the word";
}

const LongWordCase kLongWords[] = {{"Ascii", "x"}, {"TwoBytes", "\xC3\xA4"}, {"ThreeBytes", "\xE2\x82\xAC"}};

INSTANTIATE_TEST_SUITE_P(Words, LongWordTest, ::testing::ValuesIn(kLongWords),
                         [](const auto& row) { return std::string(row.param.name); });

// A text that needs more lines than allowed keeps that many, the last one ending with "…" inside
// the width, cut between whole characters.
TEST(WrapTest, CutsAfterTheMostLinesWithAnEllipsis) {
    std::string text;
    for (int line = 0; line < 300; ++line)
        text += "Zeile \xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\n";
    // "Zeile ääää" has 14 bytes, 140 wide, so at a width of 100 each line of the text becomes two,
    // and four lines hold just the first two of 300.
    const auto lines = toolkit::WrapText(text, 100, TenPixelsAByte, 4);
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines[0], "Zeile");
    EXPECT_EQ(lines[1], "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4");
    EXPECT_EQ(lines[2], "Zeile");
    // The four umlauts take 80 and the ellipsis, three bytes here, 30: together 110. One umlaut
    // has to go, which leaves 60 and 30, 90 in all.
    EXPECT_EQ(lines[3], "\xC3\xA4\xC3\xA4\xC3\xA4\xE2\x80\xA6")
        << "the last line keeps what fits beside the ellipsis";
    EXPECT_EQ(toolkit::WrapText("eins\nzwei", 100, TenPixelsAByte, 2),
              (std::vector<std::string>{"eins", "zwei"}))
        << "a text of exactly that many lines is not cut";
}

// ---- The box as a form.

SDL_Event KeyEvent(std::uint32_t window, SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = window;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    return event;
}

// SDL keeps the kind of event and the button's state apart, so the state is derived from the type
// to keep the two in step. The point is in the window's own coordinates.
SDL_Event ButtonEvent(std::uint32_t window, Uint32 type, toolkit::TPoint at, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = window;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = at.X;
    event.button.y = at.Y;
    return event;
}

// What SDL sends when the user closes one window, as against SDL_QUIT for the whole program.
SDL_Event CloseRequest(std::uint32_t window) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    return event;
}

// FormOrigin counts from the form's corner and not from the parent's, which matters for the OK
// button, and is what a mouse event for the form's window needs.
toolkit::TPoint Centre(const toolkit::TControl& control) {
    const toolkit::TPoint origin = control.FormOrigin();
    return {origin.X + control.Width() / 2, origin.Y + control.Height() / 2};
}

std::uint32_t WindowIdOf(toolkit::TForm& form) {
    return toolkit::SdlWindowIdOf(toolkit::FormWindow::Of(form).Native());
}

// What the player does once the box is up, posted from a timer that fires inside the box's loop. A
// close request follows, so a box that ignored the player ends with mrCancel instead of waiting.
using Player = std::function<void(MessageForm& box)>;

SDL_Event CloseRequest(std::uint32_t window);
// RunBox calls Post, which is defined after it.
void Post(SDL_Event event);
std::uint32_t WindowIdOf(toolkit::TForm& form);

// Runs the box to its end and returns how it was closed. ShowModal does not return before that, so
// the player can only act from inside, through the timer. The lambda refers to `box`, `player` and
// `later`, all of which live until ShowModal is over.
TModalResult RunBox(MessageForm& box, const Player& player) {
    toolkit::TTimer later(nullptr);
    later.SetInterval(1);
    later.SetOnTimer([&](toolkit::TComponent*) {
        // First of all, as the timer would otherwise fire again after a millisecond, also while
        // the player runs a loop of its own for an inner box.
        later.SetEnabled(false);
        player(box);
        // Goes into the queue behind the player's events, so those are handled first. If the
        // player throws, this is not reached, and the error alone ends the loop.
        Post(CloseRequest(WindowIdOf(box)));
    });
    return box.ShowModal();
}

void Post(SDL_Event event) {
    // SDL copies the event into its queue, so the parameter may go out of scope at once.
    SDL_PushEvent(&event);
}

struct PlayerCase {
    const char* name;
    // Gets the window's id along with the box, as the events have to be addressed to it.
    std::function<void(MessageForm& box, std::uint32_t window)> act;
    TModalResult result;
};

std::ostream& operator<<(std::ostream& out, const PlayerCase& c) {
    return out << c.name;
}

class BoxClosingTest : public ::testing::TestWithParam<PlayerCase> {};

TEST_P(BoxClosingTest, EndsWithTheResult) {
    MessageForm box({"Pluffel", "Spielende, Du hast 0 Punkte.", toolkit::TMsgDlgType::mtInformation});
    const TModalResult result =
        RunBox(box, [](MessageForm& shown) { GetParam().act(shown, WindowIdOf(shown)); });
    // mrOk means that the player's input closed the box, mrCancel that it did not and the close
    // request behind it did.
    EXPECT_EQ(result, GetParam().result);
    EXPECT_FALSE(toolkit::FormWindow::Of(box).Exists()) << "the box's window stays after it was closed";
}

// The rows with mrCancel are those whose input must do nothing; only the close request of RunBox
// ends them. Escape gives mrOk like Return, while closing the window gives mrCancel.
const PlayerCase kPlayers[] = {
    {"Return", [](MessageForm&, std::uint32_t w) { Post(KeyEvent(w, SDLK_RETURN)); }, TModalResult::mrOk},
    {"KeypadEnter", [](MessageForm&, std::uint32_t w) { Post(KeyEvent(w, SDLK_KP_ENTER)); },
     TModalResult::mrOk},
    {"Space", [](MessageForm&, std::uint32_t w) { Post(KeyEvent(w, SDLK_SPACE)); }, TModalResult::mrOk},
    {"Escape", [](MessageForm&, std::uint32_t w) { Post(KeyEvent(w, SDLK_ESCAPE)); }, TModalResult::mrOk},
    {"ClickOnOk",
     [](MessageForm& box, std::uint32_t w) {
         Post(ButtonEvent(w, SDL_MOUSEBUTTONDOWN, Centre(box.OkButton())));
         Post(ButtonEvent(w, SDL_MOUSEBUTTONUP, Centre(box.OkButton())));
     },
     TModalResult::mrOk},
    {"CloseRequest", [](MessageForm&, std::uint32_t) {}, TModalResult::mrCancel},
    {"AnotherKeyDoesNothing", [](MessageForm&, std::uint32_t w) { Post(KeyEvent(w, SDLK_a)); },
     TModalResult::mrCancel},
    {"PressOnOkReleasedBesideIt",
     [](MessageForm& box, std::uint32_t w) {
         // A click needs both halves on the button with the left button of the mouse. This row and
         // the two after it each break one part of that; the point (4, 4) is in the box's corner,
         // away from OK.
         Post(ButtonEvent(w, SDL_MOUSEBUTTONDOWN, Centre(box.OkButton())));
         Post(ButtonEvent(w, SDL_MOUSEBUTTONUP, {4, 4}));
     },
     TModalResult::mrCancel},
    {"PressBesideOkReleasedOnIt",
     [](MessageForm& box, std::uint32_t w) {
         Post(ButtonEvent(w, SDL_MOUSEBUTTONDOWN, {4, 4}));
         Post(ButtonEvent(w, SDL_MOUSEBUTTONUP, Centre(box.OkButton())));
     },
     TModalResult::mrCancel},
    {"RightClickOnOk",
     [](MessageForm& box, std::uint32_t w) {
         Post(ButtonEvent(w, SDL_MOUSEBUTTONDOWN, Centre(box.OkButton()), SDL_BUTTON_RIGHT));
         Post(ButtonEvent(w, SDL_MOUSEBUTTONUP, Centre(box.OkButton()), SDL_BUTTON_RIGHT));
     },
     TModalResult::mrCancel},
};

INSTANTIATE_TEST_SUITE_P(Players, BoxClosingTest, ::testing::ValuesIn(kPlayers),
                         [](const auto& row) { return std::string(row.param.name); });

// While the box is up the other windows take no input; once it is gone, they do again, also when an
// error left the box's loop.
class BoxOverAFormTest : public PlainFormFixture {
protected:
    // The base comes first, since Add needs its form. The target covers the form's 320 by 240
    // pixels, so a press that gets through anywhere on it is recorded in `presses`.
    void SetUp() override {
        PlainFormFixture::SetUp();
        target = Add<toolkit::TControl>("target", 0, 0, 320, 240);
        Record(target);
    }
    void PressTheForm() { testing_::ClickMouse(*form, 100, 100); }

    toolkit::TControl* target = nullptr;
};

TEST_F(BoxOverAFormTest, InputForOtherWindowsIsDroppedWhileTheBoxIsUp) {
    MessageForm box({"Pluffel", "Text", toolkit::TMsgDlgType::mtInformation});
    // Taken before the box opens, so the player holds just a number and does not need the form.
    const std::uint32_t formWindow = WindowIdOf(*form);
    RunBox(box, [formWindow](MessageForm&) {
        Post(ButtonEvent(formWindow, SDL_MOUSEBUTTONDOWN, {100, 100}));
        Post(ButtonEvent(formWindow, SDL_MOUSEBUTTONUP, {100, 100}));
    });
    // The text after << is evaluated only when the check fails, and then `presses` has a first
    // entry to show.
    EXPECT_TRUE(presses.empty()) << "a press reached the form behind the box: " << presses.front();
    // Also proves the check above: if presses were not recorded at all, the empty list would mean
    // nothing.
    PressTheForm();
    EXPECT_EQ(presses.size(), 1U) << "the form takes no presses after the box";
}

// A box that went out of sight (minimised) comes back in front on a press on the form behind it, so
// the form does not seem dead; the press itself still goes nowhere.
TEST_F(BoxOverAFormTest, APressOnTheFormBringsTheBoxBackInFront) {
    MessageForm box({"Pluffel", "Text", toolkit::TMsgDlgType::mtInformation});
    const std::uint32_t formWindow = WindowIdOf(*form);
    const toolkit::WindowEventTarget* activatedByThePress = nullptr;
    RunBox(box, [&](MessageForm&) {
        // Cleared so that what is read afterwards can only have been set by the press.
        toolkit::ApplicationState::Current().activated = nullptr;
        Post(ButtonEvent(formWindow, SDL_MOUSEBUTTONDOWN, {100, 100}));
        // Handles the press here and now, inside the timer's handler. Without it the event would
        // wait until the player has returned, and `activated` would still be null.
        toolkit::Application().ProcessMessages();
        activatedByThePress = toolkit::ApplicationState::Current().activated;
        Post(ButtonEvent(formWindow, SDL_MOUSEBUTTONUP, {100, 100}));
    });
    EXPECT_EQ(activatedByThePress, &toolkit::FormWindow::Of(box));
    EXPECT_TRUE(presses.empty()) << "a press reached the form behind the box: " << presses.front();
}

// Not a std::exception: no handler of the loop takes it, so it leaves the box's loop.
struct LeftTheLoop {};

TEST_F(BoxOverAFormTest, AnErrorLeavingTheBoxsLoopGivesTheOtherWindowsTheirInputBack) {
    MessageForm box({"Pluffel", "Text", toolkit::TMsgDlgType::mtInformation});
    // The throw passes through the timer's handler, the box's loop and ShowModal. RunBox posts no
    // close request on this path, so the window and the hold on input have to be given up while
    // the error travels.
    EXPECT_THROW(RunBox(box, [](MessageForm&) { throw LeftTheLoop{}; }), LeftTheLoop);
    EXPECT_FALSE(toolkit::FormWindow::Of(box).Exists());
    PressTheForm();
    EXPECT_EQ(presses.size(), 1U) << "the box's loop left its window as the only one taking input";
}

// An error from a box over a box (an error box over the score box) leaves the outer box modal.
TEST_F(BoxOverAFormTest, AnErrorLeavingAnInnerBoxLeavesTheOuterOneModal) {
    MessageForm outer({"Pluffel", "Spielende, Du hast 0 Punkte.", toolkit::TMsgDlgType::mtInformation});
    const std::uint32_t formWindow = WindowIdOf(*form);
    bool innerFailed = false;
    RunBox(outer, [&](MessageForm&) {
        // The inner box runs its loop inside the timer's handler of the outer one, so both are
        // modal at this time.
        MessageForm inner({"Pluffel", "Fehler.", toolkit::TMsgDlgType::mtError});
        // Caught before it reaches the outer loop, which has to go on for the presses below.
        try {
            RunBox(inner, [](MessageForm&) { throw LeftTheLoop{}; });
        } catch (const LeftTheLoop&) {
            innerFailed = true;
        }
        // Posted after the inner box is gone: the form must still get nothing, because the outer
        // box holds the input.
        Post(ButtonEvent(formWindow, SDL_MOUSEBUTTONDOWN, {100, 100}));
        Post(ButtonEvent(formWindow, SDL_MOUSEBUTTONUP, {100, 100}));
    });
    EXPECT_TRUE(innerFailed);
    EXPECT_TRUE(presses.empty()) << "a press reached the form behind the outer box: " << presses.front();
}

// Boxes stack: closing the inner box gives the focus back to the outer one, not to the form behind
// both, and the outer box still takes its OK.
TEST_F(BoxOverAFormTest, ClosingAnInnerBoxReturnsToTheOuterOne) {
    MessageForm outer({"Pluffel", "Spielende, Du hast 0 Punkte.", toolkit::TMsgDlgType::mtInformation});
    const toolkit::WindowEventTarget* activatedAfterInner = nullptr;
    const TModalResult result = RunBox(outer, [&](MessageForm& shown) {
        MessageForm inner({"Pluffel", "Fehler.", toolkit::TMsgDlgType::mtError});
        // `box` is the inner one here; its own RunBox and timer are separate from those of the
        // outer box.
        EXPECT_EQ(RunBox(inner, [](MessageForm& box) { Post(KeyEvent(WindowIdOf(box), SDLK_RETURN)); }),
                  TModalResult::mrOk);
        // Read before anything else is posted, so it shows what closing the inner box did by
        // itself.
        activatedAfterInner = toolkit::ApplicationState::Current().activated;
        // This click has to close the outer box before RunBox's close request does; a box that
        // lost its input would end with mrCancel.
        Post(ButtonEvent(WindowIdOf(shown), SDL_MOUSEBUTTONDOWN, Centre(shown.OkButton())));
        Post(ButtonEvent(WindowIdOf(shown), SDL_MOUSEBUTTONUP, Centre(shown.OkButton())));
    });
    EXPECT_EQ(activatedAfterInner, &toolkit::FormWindow::Of(outer))
        << "the outer box did not get the focus back from the inner one";
    EXPECT_EQ(result, TModalResult::mrOk) << "the outer box lost its input";
}

// ---- How the box looks.

constexpr TColor kWhite{255, 255, 255};
// The expected colours are written out here and not taken from the box, so a change to its
// painting shows up as a failure.
constexpr TColor kFooter{240, 240, 240};
constexpr TColor kFrame{128, 128, 128};
constexpr TColor kButtonFrame{0, 120, 215};
constexpr TColor kDisc{232, 17, 35};

class ShownBox {
public:
    // Shows the box without waiting for an answer, then handles the pending events, so that the
    // window is up to date before pixels are read.
    explicit ShownBox(const toolkit::DialogRequest& request) : box(request) {
        box.Show();
        toolkit::Application().ProcessMessages();
    }
    // Where no pixel can be read the result is a colour none of the tests expect, so the
    // comparison fails instead of reading an empty value.
    TColor Pixel(int x, int y) { return testing_::PixelAt(box, x, y).value_or(TColor{1, 2, 3}); }
    MessageForm box;
};

TEST(MessageBoxLook, ErrorBoxHasTheSymbolBesideTheTextAndTheFrameAroundAll) {
    ShownBox shown({"Anwendungsfehler",
                    "Exception EMCIDeviceError in Modul pluffel bei 0000000000000000.\nFehler.",
                    toolkit::TMsgDlgType::mtError});
    const MessageForm& box = shown.box;
    EXPECT_EQ(box.Caption(), "Anwendungsfehler");
    // ASSERT and not EXPECT, as the symbol is dereferenced below.
    ASSERT_NE(box.Symbol(), nullptr);
    ASSERT_EQ(box.Lines().size(), 2U);
    EXPECT_LT(box.Symbol()->BoundsRect().Right, box.Lines().front()->Left());
    const toolkit::TRect symbol = box.Symbol()->BoundsRect();
    EXPECT_EQ(shown.Pixel(symbol.Left, symbol.Top), kWhite) << "the symbol's corner is blended into the box";
    // Near the top of the disc and above the cross; the point 13 lower is where the cross is
    // white.
    EXPECT_EQ(shown.Pixel(symbol.Left + 16, symbol.Top + 3), kDisc);
    EXPECT_EQ(shown.Pixel(symbol.Left + 16, symbol.Top + 16), kWhite) << "the cross's middle";
    EXPECT_EQ(shown.Pixel(0, 0), kFrame);
    // Ten pixels above the lower edge lies the footer: at x 0 the frame must still show, at x 10
    // the footer's own colour.
    EXPECT_EQ(shown.Pixel(0, box.Height() - 10), kFrame) << "the footer covers the frame";
    EXPECT_EQ(shown.Pixel(box.Width() - 1, box.Height() - 1), kFrame) << "the footer covers the frame";
    EXPECT_EQ(shown.Pixel(10, box.Height() - 10), kFooter);
    const toolkit::TPoint ok = box.OkButton().FormOrigin();
    EXPECT_EQ(shown.Pixel(ok.X, ok.Y), kButtonFrame);
}

TEST(MessageBoxLook, ScoreBoxIsCentredWithItsLineAndNoSymbol) {
    ShownBox shown({"Pluffel", "Spielende, Du hast 1500 Punkte.", toolkit::TMsgDlgType::mtInformation});
    const MessageForm& box = shown.box;
    EXPECT_EQ(box.Symbol(), nullptr);
    ASSERT_EQ(box.Lines().size(), 1U);
    EXPECT_EQ(box.Lines().front()->Caption(), "Spielende, Du hast 1500 Punkte.");
    SDL_Rect screen{};
    SDL_GetDisplayBounds(0, &screen);
    // Centred on the first display with whole numbers, so an odd difference is rounded down just
    // as the box must do it.
    EXPECT_EQ(box.Left(), (screen.w - box.Width()) / 2);
    EXPECT_EQ(box.Top(), (screen.h - box.Height()) / 2);
    EXPECT_EQ(box.Width(), 280) << "a short text gets the least width";
    // BoundsRect is relative to the button's parent. Moving it by the difference between
    // FormOrigin and its own position gives the rectangle on the form, which can be compared with
    // the box's width and its line.
    const toolkit::TRect ok =
        box.OkButton().BoundsRect().Offset(box.OkButton().FormOrigin().X - box.OkButton().Left(),
                                           box.OkButton().FormOrigin().Y - box.OkButton().Top());
    EXPECT_EQ(ok.Left + ok.Width() / 2, box.Width() / 2) << "the OK button is centred";
    EXPECT_GT(ok.Top, box.Lines().front()->BoundsRect().Bottom);
    EXPECT_EQ(box.OkButton().Caption(), "OK");
}

TEST(MessageBoxLook, ALongTextIsWrappedToFitTheScreen) {
    std::string text;
    for (int word = 0; word < 80; ++word)
        text += "Wort" + std::to_string(word) + " ";
    ShownBox shown({"Pluffel", text, toolkit::TMsgDlgType::mtError});
    const MessageForm& box = shown.box;
    EXPECT_GT(box.Lines().size(), 3U);
    // Two limits hold together: on a screen 800 wide three quarters are 600 and decide, on one
    // 1920 wide they are 1440 and the 640 decide.
    EXPECT_LE(box.Width(), 640);
    EXPECT_LE(box.Width(), toolkit::Screen().Width() * 3 / 4);
    std::string joined;
    for (const toolkit::TLabel* line : box.Lines()) {
        EXPECT_LE(line->BoundsRect().Right, box.Width() - 24) << line->Caption();
        joined += line->Caption() + " ";
    }
    // Each break took one blank, which the loop puts back after each line. The last line keeps the
    // blank at the end of the text and gets another one, hence the extra blank on the right.
    EXPECT_EQ(joined, text + " ") << "wrapping loses or adds nothing but the breaks";
}

// However long the message, the box stays on its monitor with its OK: 300 lines are cut with "…".
TEST(MessageBoxLook, AMessageTallerThanTheScreenIsCutToFitIt) {
    std::string text;
    for (int line = 1; line <= 300; ++line)
        text += "Zeile " + std::to_string(line) + "\n";
    ShownBox shown({"Pluffel", text, toolkit::TMsgDlgType::mtError});
    const MessageForm& box = shown.box;
    SDL_Rect screen{};
    SDL_GetDisplayBounds(0, &screen);
    EXPECT_GE(box.Top(), 0);
    EXPECT_LE(box.Top() + box.Height(), screen.h);
    const toolkit::TPoint ok = box.OkButton().FormOrigin();
    // The button's position counts from the box and the box's from the screen, so the two are
    // added to get its lower edge.
    EXPECT_LE(box.Top() + ok.Y + box.OkButton().Height(), screen.h) << "OK is off the screen";
    ASSERT_GT(box.Lines().size(), 1U);
    EXPECT_LT(box.Lines().size(), 300U);
    EXPECT_EQ(box.Lines().front()->Caption(), "Zeile 1");
    EXPECT_TRUE(box.Lines().back()->Caption().ends_with("\xE2\x80\xA6")) << box.Lines().back()->Caption();
    // The lines have to end above the button; a box cut in height alone could leave them lying
    // over it.
    EXPECT_LT(box.Lines().back()->BoundsRect().Bottom, ok.Y);
}

// Where a panel takes part of the monitor, the box keeps out of it: centred on the monitor while it
// fits beside the panel, moved off it, and cut to what the panel leaves, when it does not.
struct PanelCase {
    const char* name;
    // What the panel leaves of a monitor of 800 by 600: a bottom of 560 means a panel 40 high
    // below, a top of 150 one of 150 above.
    toolkit::TRect workArea;
    int lines;
};

std::ostream& operator<<(std::ostream& out, const PanelCase& c) {
    return out << c.name;
}

class BoxBesideAPanelTest : public ::testing::TestWithParam<PanelCase> {
public:
    // A member, so that the monitor is in place before the test body builds its box.
    toolkit::testing::PlatformScope platform{
        toolkit::DesktopMonitors{{{0, 0, 800, 600}}, 0, {GetParam().workArea}}};
};

TEST_P(BoxBesideAPanelTest, StaysInWhatThePanelLeaves) {
    std::string text;
    for (int line = 1; line <= GetParam().lines; ++line)
        text += "Zeile " + std::to_string(line) + "\n";
    // Only built, not shown: size and position are settled by the constructor.
    const MessageForm box({"Pluffel", text, toolkit::TMsgDlgType::mtError});
    const toolkit::TRect area = GetParam().workArea;
    EXPECT_GE(box.Top(), area.Top);
    EXPECT_LE(box.Top() + box.Height(), area.Bottom);
    // Across, the box is centred on the whole monitor, as the panels here take nothing from its
    // width.
    EXPECT_EQ(box.Left(), (800 - box.Width()) / 2);
    // A centred box leaves half of the remaining height above and below it, and that half must be
    // at least as high as the thicker panel. With a panel of 40 the box may be 520 high, with one
    // of 150 only 300. A higher box may sit off centre, and then only the checks above apply.
    if (box.Height() + 2 * std::max(area.Top, 600 - area.Bottom) <= 600) {
        EXPECT_EQ(box.Top(), (600 - box.Height()) / 2) << "a box that fits is centred on the monitor";
    }
}

// In the last row centring needs a box no higher than 300 while the panel leaves 450, so there is
// room for a box that fits the area but not the middle of the monitor.
const PanelCase kPanels[] = {
    {"ShortTextPanelBelow", {0, 0, 800, 560}, 3},
    {"LongTextPanelBelow", {0, 0, 800, 560}, 300},
    {"LongTextPanelAbove", {0, 40, 800, 600}, 300},
    {"MiddleTextPanelAbove", {0, 150, 800, 600}, 14},
};

INSTANTIATE_TEST_SUITE_P(Panels, BoxBesideAPanelTest, ::testing::ValuesIn(kPanels),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- The push button's faces.

TEST_F(PlainFormFixture, PushButtonLightensUnderThePointerAndDarkensWhileHeld) {
    auto* button = Add<toolkit::TButton>("button", 50, 50, 88, 28);
    button->SetCaption("OK");
    // Two pixels in from the corner: inside the frame and away from the caption, so it shows the
    // face alone.
    EXPECT_EQ(Pixel(52, 52), (TColor{225, 225, 225}));
    testing_::MoveMouse(*form, 60, 60);
    EXPECT_EQ(Pixel(52, 52), (TColor{229, 241, 251}));
    testing_::PressMouse(*form, 60, 60);
    EXPECT_EQ(Pixel(52, 52), (TColor{204, 228, 247}));
    // The button is still held at this point. The darker face needs both, the button held and the
    // pointer over it.
    testing_::MoveMouse(*form, 200, 200);
    EXPECT_EQ(Pixel(52, 52), (TColor{225, 225, 225})) << "held, but the pointer is elsewhere";
    // Ends the press that began on the button, so the mouse is not left held.
    testing_::ReleaseMouse(*form, 200, 200);
    EXPECT_EQ(Pixel(50, 50), kButtonFrame);
}

} // namespace
