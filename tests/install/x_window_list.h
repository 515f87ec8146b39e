#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace install_test {

struct NamedWindow {
    std::string id;         // "0x200002"
    std::string title;      // WM_NAME
    std::string instance;   // WM_CLASS, first part
    std::string class_name; // WM_CLASS, second part
};

// The named windows on `display` as `xwininfo -root -tree` lists them, nested ones included.
std::vector<NamedWindow> named_windows(const std::string& display);
bool is_viewable(const std::string& display, const std::string& window_id);

// The first viewable window whose title is one of `titles`, waited for at most `timeout`.
std::optional<NamedWindow> wait_for_window(const std::string& display,
                                           const std::vector<std::string_view>& titles,
                                           std::chrono::milliseconds timeout);

} // namespace install_test
