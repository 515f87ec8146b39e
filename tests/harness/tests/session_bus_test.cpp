/*
 * Checks that a private D-Bus session bus answers while its object lives and stops when that
 * object is destroyed. A separate dbus-send process asks the bus for its names, once before and
 * once after, and its exit status is the answer.
 */
#include "child_process.h"
#include "session_bus.h"

#include <gtest/gtest.h>
#include <memory>

namespace harness {
namespace {

using namespace std::chrono_literals;

// The bus's entry is the only variable given, so the question goes to that bus. Empty when
// dbus-send has not ended within 10 seconds.
std::optional<ExitStatus> AskForNames(const std::string& busEntry) {
    ChildProcess ask({.arguments = {FindExecutable("dbus-send").string(), "--session", "--print-reply",
                                    "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                    "org.freedesktop.DBus.ListNames"},
                      .environment = {busEntry}});
    return ask.WaitForExit(10s);
}

TEST(SessionBus, AnswersWhileItLivesAndIsGoneWithIt) {
    auto bus = std::make_unique<SessionBus>();
    // Copied out first, because the second question needs the address after the bus object is
    // gone.
    const std::string entry = bus->EnvironmentEntry();
    const auto answered = AskForNames(entry);
    ASSERT_TRUE(answered.has_value());
    EXPECT_TRUE(answered->Succeeded()) << answered->Describe();
    bus.reset();
    const auto afterwards = AskForNames(entry);
    // dbus-send must fail by itself; hanging until the timeout does not count as the bus being
    // gone.
    ASSERT_TRUE(afterwards.has_value());
    EXPECT_FALSE(afterwards->Succeeded()) << "the bus still answers after its end";
}

} // namespace
} // namespace harness
