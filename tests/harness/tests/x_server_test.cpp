#include "polling.h"
#include "test_output.h"
#include "x_client.h"
#include "x_server.h"

#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace harness {
namespace {

using namespace std::chrono_literals;

// Each XClient is one connection of the test's process, counted after it closed too; the server's own
// process opened none.
TEST(ConnectionLog, CountsEachConnectionOfAProcess) {
    XServer server({.screen = {320, 240}, .log_dir = TestOutputDir(), .log_connections = true});
    const pid_t self = getpid();
    EXPECT_EQ(server.ConnectionsOpenedBy(self), 0);
    std::optional<XClient> first(server.DisplayName());
    const XClient second(server.DisplayName());
    first.reset();
    const auto counted = PollUntil([&] { return server.ConnectionsOpenedBy(self); },
                                   [](int connections) { return connections >= 2; }, 5s);
    EXPECT_EQ(counted.last, 2) << server.Log();
    EXPECT_EQ(server.ConnectionsOpenedBy(server.Pid()), 0);
}

} // namespace
} // namespace harness
