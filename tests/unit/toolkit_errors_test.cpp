/*
 * Checks what becomes of an exception that leaves user code: an event handler, a timer, a
 * control's painting, a form's OnShow or the entry function of RunProgram. Each must end in an
 * error box, read back from the DialogScope, and not in a crash. After the first four the program
 * goes on, and the tests prove it with a further press, tick or pixel. RunProgram instead returns
 * an exit code and leaves the application shut down, so its fixture starts it again.
 */
#include "app/program_name.h"
#include "platform/program_path.h"
#include "toolkit/font.h"
#include "toolkit/label.h"
#include "toolkit/media_player.h"
#include "toolkit/program.h"
#include "toolkit/sysutils.h"
#include "toolkit/timer.h"
#include "toolkit_fixture.h"

#include <cerrno>
#include <functional>
#include <regex>
#include <stdexcept>

using toolkit::TMsgDlgType;
namespace testing_ = toolkit::testing;

namespace {

// `shown` is the text the box must carry: the message with a full stop added unless it ends in
// one. "kaputt" becomes "kaputt.", and an empty message becomes a lone ".".
struct HandlerErrorCase {
    const char* name;
    std::function<void()> raise;
    const char* shown;
};

// gtest prints the parameter with this when a case fails; a std::function has no useful printed
// form.
std::ostream& operator<<(std::ostream& out, const HandlerErrorCase& c) {
    return out << c.name;
}

// Two labels; a left press on the first throws.
class HandlerErrorTest : public PlainFormFixture, public ::testing::WithParamInterface<HandlerErrorCase> {
public:
    void SetUp() override {
        // The base makes the form that Add places labels on, so it has to run first.
        PlainFormFixture::SetUp();
        thrower = Add<toolkit::TLabel>("thrower", 10, 10, 50, 50);
        other = Add<toolkit::TLabel>("other", 100, 10, 50, 50);
        Record(other);
        // GetParam() is static, so the handler needs no capture. It throws before anything could
        // be recorded; only presses on `other` land in `presses`.
        thrower->OnMouseDown = [](toolkit::TComponent*, toolkit::TMouseButton, toolkit::TShiftState, int,
                                  int) { GetParam().raise(); };
    }

    // As a member it is in place before SetUp runs and remains until after TearDown, so a box
    // raised at any point of the test is recorded.
    testing_::DialogScope dialogScope;
    toolkit::TLabel* thrower = nullptr;
    toolkit::TLabel* other = nullptr;
};

TEST_P(HandlerErrorTest, ErrorBoxShowsTheMessageAndTheProgramGoesOn) {
    testing_::PressMouse(*form, 20, 20);
    // A reference to the live list, so the size check at the end also sees boxes added by the
    // later presses.
    const auto& shown = dialogScope.dialogs().shown;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(shown[0].Caption, "Pluffel");
    EXPECT_EQ(shown[0].Text, GetParam().shown);

    // The left button is still down from the throwing press. If the thrower had kept hold of the
    // mouse, this press would go to it and not to `other`, whose corner at (100, 10) turns (110,
    // 20) into (10, 10).
    testing_::PressMouse(*form, 110, 20, toolkit::TMouseButton::mbRight);
    testing_::ReleaseMouse(*form, 110, 20, toolkit::TMouseButton::mbRight);
    testing_::ReleaseMouse(*form, 20, 20);
    EXPECT_EQ(presses, (std::vector<Press>{{"other", toolkit::TMouseButton::mbRight, 10, 10}}))
        << "the next press goes where the pointer is";
    EXPECT_EQ(shown.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, HandlerErrorTest,
    ::testing::Values(
        HandlerErrorCase{"RuntimeError", [] { throw std::runtime_error("kaputt"); }, "kaputt."},
        HandlerErrorCase{"ToolkitError", [] { throw toolkit::EReadError("Datei fehlt"); }, "Datei fehlt."},
        HandlerErrorCase{"FullStopKept", [] { throw std::logic_error("Schon fertig."); }, "Schon fertig."},
        HandlerErrorCase{"EmptyMessage", [] { throw std::runtime_error(""); }, "."}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(TimerError, ErrorBoxShowsAndTheTimerGoesOn) {
    testing_::DialogScope dialogScope;
    // Time moves only by Advance, so the number of ticks does not depend on how fast the test
    // runs.
    testing_::ManualClock clock;
    int ticks = 0;
    toolkit::TTimer timer(nullptr);
    timer.SetInterval(50);
    timer.SetOnTimer([&ticks](toolkit::TComponent*) {
        if (++ticks == 1)
            throw std::runtime_error("Uhr kaputt");
    });
    // Each pass moves the clock by exactly one interval and lets the application deliver the tick.
    // Three passes give three ticks, though the first one throws.
    for (int pass = 0; pass < 3; ++pass) {
        clock.Advance(std::chrono::milliseconds(50));
        toolkit::Application().ProcessMessages();
    }
    EXPECT_EQ(ticks, 3);
    ASSERT_EQ(dialogScope.dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogScope.dialogs().shown[0].Text, "Uhr kaputt.");
    EXPECT_EQ(dialogScope.dialogs().shown[0].Type, TMsgDlgType::mtError);
}

// A control whose painting fails while `failing` is set.
class FailingPaintControl : public toolkit::TControl {
public:
    using TControl::TControl;
    void Paint(toolkit::Canvas&) const override {
        // Paint is const and only reads the flag, so a test can switch the failure on and off
        // between two paintings.
        if (failing)
            throw std::runtime_error("Pinsel kaputt");
    }
    bool failing = false;
};

class PaintErrorTest : public PlainFormFixture {
public:
    testing_::DialogScope dialogScope;
};

TEST_F(PaintErrorTest, ErrorBoxShowsOnceAndTheProgramGoesOn) {
    auto* failing = Add<FailingPaintControl>("failing", 10, 10, 50, 50);
    auto* other = Add<toolkit::TLabel>("other", 100, 10, 50, 50);
    Record(other);
    failing->failing = true;
    // Invalidate only marks the control; the painting, and with it the exception, comes in
    // ProcessMessages.
    failing->Invalidate();
    EXPECT_NO_THROW(toolkit::Application().ProcessMessages());
    const auto& shown = dialogScope.dialogs().shown;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(shown[0].Caption, "Pluffel");
    EXPECT_EQ(shown[0].Text, "Pinsel kaputt.");

    // Nothing was invalidated since, so a second box here would mean the failed control stayed
    // marked and would raise a box on every pass.
    toolkit::Application().ProcessMessages();
    EXPECT_EQ(shown.size(), 1u) << "what failed to paint is not painted again until it changes";
    testing_::PressMouse(*form, 110, 20);
    EXPECT_EQ(presses, (std::vector<Press>{{"other", toolkit::TMouseButton::mbLeft, 10, 10}}));
    // The flag is cleared before the form is invalidated, or the repaint would throw again and add
    // a box. (200, 200) lies outside both controls and so shows the form's own colour.
    failing->failing = false;
    form->Invalidate();
    EXPECT_EQ(Pixel(200, 200), kFormColor);
    EXPECT_EQ(shown.size(), 1u);
}

TEST(ShowError, ErrorBoxShowsAndTheWindowStillOpens) {
    testing_::DialogScope dialogScope;
    toolkit::TForm form(nullptr);
    form.SetBorderStyle(toolkit::TBorderStyle::bsNone);
    form.SetColor(kFormColor);
    // The handler runs inside Show, so the exception must be caught there and the window still has
    // to come up and paint.
    form.OnShow = [](toolkit::TComponent*) { throw std::runtime_error("Fenster kaputt"); };
    EXPECT_NO_THROW(form.Show());
    const auto& shown = dialogScope.dialogs().shown;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(shown[0].Caption, "Pluffel") << "the box of an error in an event, not of the start-up";
    EXPECT_EQ(shown[0].Text, "Fenster kaputt.");
    EXPECT_EQ(testing_::PixelAt(form, 10, 10), kFormColor);
}

// RunProgram ends the application as the program's main does; each test starts it again, as the
// other tests of this run need it.
class RunProgramTest : public ::testing::Test {
public:
    void TearDown() override {
        // Later tests need a running application, and their boxes expect the caption "Pluffel"
        // that main set, so both are restored even when a test failed halfway.
        toolkit::Application().Initialize();
        toolkit::Application().SetTitle("Pluffel");
    }

    testing_::DialogScope dialogScope;
};

// Builds a regular expression, not plain text. `message` must come with its special characters
// escaped, as in "kaputt\\.", while the class name goes in without its namespace. The middle part
// accepts any sixteen hexadecimal digits in capitals, since that value differs from run to run.
std::string StartupText(const std::string& className, const std::string& message) {
    return "Exception " + className + " in Modul " + program_invocation_short_name +
           " bei [0-9A-F]{16}\\.\n" + message;
}

struct StartupCase {
    const char* name;
    std::function<void()> raise;
    std::string textPattern;
};

std::ostream& operator<<(std::ostream& out, const StartupCase& c) {
    return out << c.name;
}

// Takes the restart in TearDown from RunProgramTest, as every case here shuts the application
// down.
class StartupFailureTest : public RunProgramTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(StartupFailureTest, EscapingExceptionGetsTheApplicationErrorBoxAndExitCodeOne) {
    EXPECT_EQ(toolkit::RunProgram("pluffel", GetParam().raise), 1);
    const auto& shown = dialogScope.dialogs().shown;
    ASSERT_EQ(shown.size(), 1u);
    // The caption tells this box from that of an error in an event handler, which carries the
    // application's title.
    EXPECT_EQ(shown[0].Caption, "Anwendungsfehler");
    EXPECT_EQ(shown[0].Type, TMsgDlgType::mtError);
    // regex_match needs the whole text to fit, so extra words before or after the message fail
    // too.
    EXPECT_TRUE(std::regex_match(shown[0].Text, std::regex(GetParam().textPattern))) << shown[0].Text;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, StartupFailureTest,
    ::testing::Values(StartupCase{"RuntimeError", [] { throw std::runtime_error("kaputt"); },
                                  StartupText("runtime_error", "kaputt\\.")},
                      StartupCase{"ReadError", [] { throw toolkit::EReadError("Layout fehlt."); },
                                  StartupText("EReadError", "Layout fehlt\\.")},
                      StartupCase{"ResourceMissing",
                                  [] { throw toolkit::EResNotFound("Ressource TForm9 fehlt"); },
                                  StartupText("EResNotFound", "Ressource TForm9 fehlt\\.")}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(RunProgramTest, EntryThatReturnsGivesExitCodeZeroAndNoBox) {
    bool ran = false;
    EXPECT_EQ(toolkit::RunProgram("pluffel", [&ran] { ran = true; }), 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(dialogScope.dialogs().shown.empty());
}

TEST_F(RunProgramTest, AnythingElseThrownGivesExitCodeOne) {
    // An int is no std::exception and has no message, so this reaches the handling that must cope
    // with any type.
    EXPECT_EQ(toolkit::RunProgram("pluffel", [] { throw 42; }), 1);
}

// The program names its data folder: an installed game finds its music in ../share/<name>.
TEST_F(RunProgramTest, TheProgramsNameNamesItsDataFolder) {
    std::string text;
    ASSERT_EQ(toolkit::RunProgram("spielname",
                                  [&text] {
                                      // The player is used inside the entry function because the
                                      // program's name is set only while RunProgram is running.
                                      toolkit::TMediaPlayer player(nullptr);
                                      player.SetFileName("fehlt.mid");
                                      // Caught within the entry function, so RunProgram sees a
                                      // normal return and gives 0; the message is kept for the
                                      // check below.
                                      try {
                                          player.Open();
                                      } catch (const toolkit::EMCIDeviceError& error) {
                                          text = error.what();
                                      }
                                  }),
              0);
    // lexically_normal works on the text alone and removes the "..": a program in /opt/spiel/bin
    // gives /opt/spiel/share/spielname. The message must name the folder in this tidy form.
    const auto dataFolder =
        (toolkit::ProgramFile().parent_path() / ".." / "share" / "spielname").lexically_normal();
    EXPECT_NE(text.find(dataFolder.string()), std::string::npos) << text;
    EXPECT_TRUE(toolkit::ProgramName().empty()) << "the name is the running program's only";
}

TEST_F(RunProgramTest, ApplicationStartsAgainAfterwards) {
    const toolkit::TFont arial{"Arial", -27, toolkit::clWhite, 0};
    // Measured while the first start is still alive, as the value to compare with after the
    // restart.
    const int widthBefore = toolkit::MeasureText(arial, "Punkte").Width;
    ASSERT_GT(widthBefore, 0);
    ASSERT_EQ(toolkit::RunProgram("pluffel", [] {}), 0);
    // RunProgram shuts down even when its entry does nothing, so the explicit Initialize below is
    // a real second start.
    EXPECT_FALSE(toolkit::Application().Initialized());
    toolkit::Application().Initialize();
    toolkit::TForm form(nullptr);
    form.SetBorderStyle(toolkit::TBorderStyle::bsNone);
    form.SetColor(kFormColor);
    form.Show();
    EXPECT_EQ(testing_::PixelAt(form, 10, 10), kFormColor);
    auto* label = form.CreateComponent<toolkit::TLabel>();
    label->SetParent(&form);
    label->SetFont(arial);
    label->SetCaption("Punkte");
    // The label takes its width from its caption, so an equal width shows that the same font was
    // found and measured again.
    EXPECT_EQ(label->Width(), widthBefore) << "fonts open again";
}

} // namespace
