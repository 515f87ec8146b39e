#include "game_session.h"
#include "message_box.h"
#include "process_status.h"
#include "temporary_directory.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace e2e {
using namespace harness;
namespace {

using namespace std::chrono_literals;

struct NoAudio {
    const char* name;
    std::vector<std::string> environment;
};

void PrintTo(const NoAudio& row, std::ostream* out) {
    *out << row.name;
}

// A machine without a sound card and without a sound server, like many a desktop in a virtual machine.
const NoAudio kNoAudio[] = {
    {"AlsaWithoutSoundCard", {"SDL_AUDIODRIVER=alsa"}},
    {"AlsaWithAMissingDevice", {"SDL_AUDIODRIVER=alsa", "AUDIODEV=pluffel-kein-geraet"}},
    {"PulseAudioWithoutServer", {"SDL_AUDIODRIVER=pulseaudio"}},
    {"PipeWireWithoutServer", {"SDL_AUDIODRIVER=pipewire"}},
    // The library installed without any configuration: it would say so on standard error.
    {"PipeWireWithoutConfiguration",
     {"SDL_AUDIODRIVER=pipewire", "PIPEWIRE_CONFIG_DIR=/nonexistent/pipewire"}},
    {"UnknownDriver", {"SDL_AUDIODRIVER=pluffel-kein-treiber"}},
    {"DriversTriedInTurn", {}},
};

// Whatever this machine has, the program finds none of it: ALSA reads an empty configuration, so it
// knows no card; the sound servers have no socket in a runtime folder of the test's own, and no home
// to find a cookie or a configuration in; PipeWire reads a client configuration that names no server.
class NoSoundSetUp {
public:
    NoSoundSetUp() {
        for (const char* sub : {"laufzeit", "heim", "pipewire"})
            std::filesystem::create_directory(folder_.Path() / sub);
        std::filesystem::permissions(folder_.Path() / "laufzeit", std::filesystem::perms::owner_all);
        std::ofstream(folder_.Path() / "alsa.conf").flush();
        std::ofstream(folder_.Path() / "pipewire" / "client.conf")
            << "context.modules = [ { name = libpipewire-module-rt flags = [ nofail ] }\n"
               "                    { name = libpipewire-module-protocol-native } ]\n";
    }

    // A variable the row sets itself is left as the row has it.
    std::vector<std::string> Environment(std::vector<std::string> environment) const {
        const auto setByRow = [&](const std::string& variable) {
            const std::string name = variable.substr(0, variable.find('=') + 1);
            return std::any_of(environment.begin(), environment.end(),
                               [&](const std::string& own) { return own.rfind(name, 0) == 0; });
        };
        for (const auto& variable : {"ALSA_CONFIG_PATH=" + (folder_.Path() / "alsa.conf").string(),
                                     "XDG_RUNTIME_DIR=" + (folder_.Path() / "laufzeit").string(),
                                     "HOME=" + (folder_.Path() / "heim").string(),
                                     "PIPEWIRE_CONFIG_DIR=" + (folder_.Path() / "pipewire").string()})
            if (!setByRow(variable))
                environment.push_back(variable);
        return environment;
    }

private:
    TemporaryDirectory folder_;
};

bool AudioThreadRuns(pid_t pid) {
    return HasThreadNamed(pid, "SDLAudio");
}

// The sound card's files and the sockets the program has open.
std::vector<std::string> SoundDevicesAndSockets(pid_t pid) {
    std::vector<std::string> found;
    for (const auto& file : OpenFiles(pid))
        if (file.rfind("/dev/snd/", 0) == 0 || file.rfind("socket:", 0) == 0)
            found.push_back(file);
    std::sort(found.begin(), found.end());
    return found;
}

std::string Listed(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return "{" + text + "}";
}

// Without a device for its music the game starts, plays a whole game in silence, and says nothing. The
// silence is SDL's dummy output: an audio thread runs the music in time while the game plays and ends
// with it, and the program opens no sound card and connects to no sound server.
class NoAudioGame : public testing::TestWithParam<NoAudio> {
protected:
    NoAudioGame()
        : game_({.audio = AudioDriver::programs_own,
                 .environment = noSound_.Environment(GetParam().environment),
                 .start = StartScreen::dont_await}) {}
    NoSoundSetUp noSound_;
    GameSession game_;
};

TEST_P(NoAudioGame, PlaysAGameInSilence) {
    XClient& x = game_.X();
    const pid_t pid = game_.Program().Pid();
    ASSERT_TRUE(game_.StartScreenShown(30s)) << "no start screen; " << game_.Diagnostics();
    const auto atTheStartScreen = SoundDevicesAndSockets(pid);
    EXPECT_FALSE(AudioThreadRuns(pid)) << "the music's output runs before the game";
    x.Click(game_.Layout().NewGameButton().Centre());
    const auto started = x.WaitForScreen([&](const Picture& s) { return !game_.StartPanelShown(s); }, 5s);
    ASSERT_TRUE(started.satisfied) << "the game did not start; " << game_.Diagnostics();
    x.MovePointer({5, 595});
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(AudioThreadRuns(pid)) << "no audio thread runs the music during the game";
    EXPECT_EQ(Listed(SoundDevicesAndSockets(pid)), Listed(atTheStartScreen))
        << "the music opened a sound card or a connection to a sound server";
    const auto box = WaitForMessageBox(x, "Pluffel", x.WindowsTitled("Pluffel"), 60s);
    ASSERT_TRUE(box.has_value()) << "no score box after ten misses; " << game_.Diagnostics();
    EXPECT_NE(box->text.find("Spielende, Du hast 0 Punkte."), std::string::npos) << box->text;
    EXPECT_FALSE(AudioThreadRuns(pid)) << "the music's output still runs after the game";
    x.MovePointer(box->rect.TopLeft() + Point{8, 8});
    x.PressKey("Return");
    ASSERT_TRUE(x.WaitUntilGone(box->window, 5s));
    ASSERT_TRUE(game_.StartScreenShown(5s));
    x.Click(game_.Layout().CloseButton().Centre());
    const auto status = game_.Program().WaitForExit(20s);
    ASSERT_TRUE(status.has_value()) << "the program did not end after the press on X; "
                                    << game_.Diagnostics();
    EXPECT_EQ(status->Describe(), "exit code 0");
    EXPECT_EQ(game_.Program().StderrText(), "") << "the missing sound is no news for the player";
}

INSTANTIATE_TEST_SUITE_P(Outputs, NoAudioGame, testing::ValuesIn(kNoAudio),
                         [](const testing::TestParamInfo<NoAudio>& row) { return row.param.name; });

} // namespace
} // namespace e2e
