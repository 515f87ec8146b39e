#pragma once

#include <chrono>
#include <thread>
#include <type_traits>

namespace harness {

// What a wait saw last, so a failed wait can say "expected X, got Y".
template <typename T> struct Observation {
    bool satisfied = false;
    T last{};
    std::chrono::milliseconds waited{0};
};

// Calls `probe` until `accept(value)` holds or `timeout` has passed; always probes at least once.
template <typename Probe, typename Accept>
auto PollUntil(Probe probe, Accept accept, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval = std::chrono::milliseconds(20))
    -> Observation<std::invoke_result_t<Probe>> {
    const auto start = std::chrono::steady_clock::now();
    Observation<std::invoke_result_t<Probe>> result;
    for (;;) {
        result.last = probe();
        const auto now = std::chrono::steady_clock::now();
        result.waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
        if (accept(result.last)) {
            result.satisfied = true;
            return result;
        }
        if (now - start >= timeout)
            return result;
        std::this_thread::sleep_for(interval);
    }
}

} // namespace harness
