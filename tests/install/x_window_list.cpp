/*
 * Finds windows on an X display by running xwininfo and reading its text. wait_for_window polls:
 * each round lists the named windows, keeps those with a wanted title and asks about each one's
 * map state in a second xwininfo call.
 */
#include "x_window_list.h"

#include "child_process.h"

#include <algorithm>
#include <regex>
#include <sstream>
#include <thread>

namespace install_test {

namespace {

constexpr auto tool_timeout = std::chrono::seconds(10);

std::vector<std::string> on_display(const std::string& display) {
    return {"DISPLAY=" + display};
}

} // namespace

// Lines that do not match the pattern are skipped. A window with an empty class pair "()" is kept,
// with instance and class_name empty.
std::vector<NamedWindow> named_windows(const std::string& display) {
    const auto listing = run_command({"xwininfo", "-root", "-tree"}, tool_timeout, on_display(display));
    // e.g. `     0x200002 "Pluffel": ("pluffel" "pluffel")  1024x768+0+0  +0+0`
    static const std::regex line_pattern(R"re(^\s*(0x[0-9a-f]+) "(.*)": \((?:"([^"]*)" "([^"]*)")?\))re");
    std::vector<NamedWindow> windows;
    std::istringstream lines(listing.output);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, line_pattern))
            windows.push_back({match[1], match[2], match[3], match[4]});
    }
    return windows;
}

// The window may vanish after it was listed; xwininfo then fails and the answer is false.
bool is_viewable(const std::string& display, const std::string& window_id) {
    const auto info = run_command({"xwininfo", "-id", window_id}, tool_timeout, on_display(display));
    return info.exit_code == 0 && info.output.find("Map State: IsViewable") != std::string::npos;
}

std::optional<NamedWindow> wait_for_window(const std::string& display,
                                           const std::vector<std::string_view>& titles,
                                           std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (const auto& window : named_windows(display)) {
            const bool wanted = std::find(titles.begin(), titles.end(), window.title) != titles.end();
            if (wanted && is_viewable(display, window.id))
                return window;
        }
        // Checked after a full look, so even a zero timeout looks once.
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace install_test
