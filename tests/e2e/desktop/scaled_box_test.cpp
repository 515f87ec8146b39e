#include "message_box.h"
#include "start_up_failure.h"
#include "test_output.h"
#include "x_client.h"
#include "x_server.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace e2e {
using namespace harness;
namespace {

constexpr Size kScreen{1600, 1200};

// The box a start without the music shows, on a screen of the given Xft.dpi: its rectangle and its
// words as OCR reads them.
MessageBox StartUpErrorBoxAt(int dpi) {
    const auto output = TestOutputDir();
    XServer server(kScreen, output);
    XClient x(server.DisplayName());
    if (dpi != 96)
        x.SetResources("Xft.dpi: " + std::to_string(dpi) + "\n");
    StartWithoutItsMusic start(Desktop{server.ClientEnvironment(), server.DisplayName(), kScreen});
    const auto box = start.ErrorBox(x);
    if (!box)
        throw std::runtime_error("no error box at " + std::to_string(dpi) + " dpi; " +
                                 start.Game().Diagnostics());
    start.Game().Save(box->screen, "error_box_" + std::to_string(dpi));
    return *box;
}

// At 192 dpi the box is twice its size, as the game's layout is, with its text at twice the height.
TEST(BoxAtTwiceTheResolution, IsTwiceItsSize) {
    const MessageBox designed = StartUpErrorBoxAt(96);
    const MessageBox doubled = StartUpErrorBoxAt(192);
    ASSERT_TRUE(designed.settled && doubled.settled);
    const auto near_twice = [](int twice, int once) {
        return std::abs(twice - 2 * once) <= std::max(2, once / 10);
    };
    EXPECT_TRUE(near_twice(doubled.rect.width, designed.rect.width))
        << doubled.rect << " against " << designed.rect;
    EXPECT_TRUE(near_twice(doubled.rect.height, designed.rect.height))
        << doubled.rect << " against " << designed.rect;
    const auto word = designed.Word("OK");
    const auto twice_word = doubled.Word("OK");
    ASSERT_TRUE(word && twice_word) << designed.text << " / " << doubled.text;
    EXPECT_TRUE(near_twice(twice_word->box.height, word->box.height))
        << "OK is " << twice_word->box.height << " px high, at 96 dpi " << word->box.height;
}

} // namespace
} // namespace e2e
