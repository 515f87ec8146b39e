#pragma once

#include "child_process.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace harness {

// Whether a Wayland compositor accepts connections on `socket`, as a client would find out.
bool WaylandSocketAccepts(const std::filesystem::path& socket);

// Waits until `compositor` accepts on `socket`; throws std::runtime_error naming `name` and its log
// when it ends first or does not within the timeout.
void WaitForWaylandSocket(ChildProcess& compositor, const std::string& name,
                          const std::filesystem::path& socket, std::chrono::milliseconds timeout,
                          const std::function<std::string()>& log);

} // namespace harness
