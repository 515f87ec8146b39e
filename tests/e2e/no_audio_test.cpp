/*
 * Plays one whole game for each sound setup that offers no device: start, ten misses, score box,
 * back to the start screen, and out by the close button. The program must then have ended with
 * exit code 0 and an empty standard error. Each row differs only in the environment handed to
 * GameUnderTest.
 */
#include "game_under_test.h"
#include "message_box.h"
#include "pluffel_session.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

using namespace std::chrono_literals;

struct NoAudio {
    const char* name;
    std::vector<std::string> environment;
};

void PrintTo(const NoAudio& row, std::ostream* out) {
    *out << row.name;
}

// This machine has no sound card and no sound server, like many a desktop in a virtual machine.
const NoAudio kNoAudio[] = {
    {"AlsaWithoutSoundCard", {"SDL_AUDIODRIVER=alsa"}},
    {"AlsaWithAMissingDevice", {"SDL_AUDIODRIVER=alsa", "AUDIODEV=pluffel-kein-geraet"}},
    {"PulseAudioWithoutServer", {"SDL_AUDIODRIVER=pulseaudio"}},
    {"PipeWireWithoutServer", {"SDL_AUDIODRIVER=pipewire"}},
    {"UnknownDriver", {"SDL_AUDIODRIVER=pluffel-kein-treiber"}},
    {"DriversTriedInTurn", {}},
};

// Without a device for its music the game starts, plays a whole game in silence, and says nothing.
class NoAudioGame : public testing::TestWithParam<NoAudio> {
protected:
    // GoogleTest sets the parameter before it builds the fixture, so GetParam() can already be
    // used here.
    NoAudioGame() : game_(Size{800, 600}, pluffel_executable(), GetParam().environment) {}
    GameUnderTest game_;
};

TEST_P(NoAudioGame, PlaysAGameInSilence) {
    XClient& x = game_.x();
    ASSERT_TRUE(game_.wait_for_start_screen(30s)) << "no start screen; " << game_.diagnostics();
    x.click(game_.layout().new_game_button().centre());
    const auto started = x.wait_for_screen([&](const Picture& s) { return !game_.start_panel_shown(s); }, 5s);
    ASSERT_TRUE(started.satisfied) << "the game did not start; " << game_.diagnostics();
    x.move_pointer({5, 595});
    // The titled windows are listed before the wait begins, so the game's own window counts as
    // known and only the score box as new.
    const auto box = wait_for_message_box(x, "Pluffel", x.windows_titled("Pluffel"), 60s);
    ASSERT_TRUE(box.has_value()) << "no score box after ten misses; " << game_.diagnostics();
    EXPECT_NE(box->text.find("Spielende, Du hast 0 Punkte."), std::string::npos) << box->text;
    // Return has to reach the box, so the pointer is moved onto it first, near its corner.
    x.move_pointer(box->rect.top_left() + Point{8, 8});
    x.press_key("Return");
    ASSERT_TRUE(x.wait_until_gone(box->window, 5s));
    ASSERT_TRUE(game_.wait_for_start_screen(5s));
    x.click(game_.layout().close_button().centre());
    // The end is awaited before standard error is read, so that messages written while closing are
    // included.
    const auto status = game_.program().wait_for_exit(20s);
    ASSERT_TRUE(status.has_value()) << "the program did not end after the press on X; "
                                    << game_.diagnostics();
    EXPECT_EQ(status->describe(), "exit code 0");
    // This comparison with an empty text is why sanitizer_environment() turns off the list of used
    // suppressions.
    EXPECT_EQ(game_.program().stderr_text(), "") << "the missing sound is no news for the player";
}

// GoogleTest needs these names to be unique and made of letters, digits and underscores, so a new
// row's name must keep to that.
INSTANTIATE_TEST_SUITE_P(Outputs, NoAudioGame, testing::ValuesIn(kNoAudio),
                         [](const testing::TestParamInfo<NoAudio>& row) { return row.param.name; });

} // namespace
} // namespace e2e
