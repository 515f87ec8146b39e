#pragma once

#include <chrono>
#include <optional>
#include <vector>

namespace toolkit {

class TTimer;

// The deadlines of the running timers. A deadline moves on by the interval from the previous one, so
// ticks keep to a fixed grid; a timer that fell more than an interval behind fires once and starts a
// new grid from now.
class TimerQueue {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    void Schedule(TTimer* timer, std::chrono::milliseconds interval, TimePoint now);
    void Cancel(const TTimer* timer);
    std::optional<TimePoint> NextDeadline() const;
    // Fires each timer whose deadline has come, once.
    void FireDue(TimePoint now);

private:
    struct Entry {
        TTimer* timer;
        std::chrono::milliseconds interval;
        TimePoint deadline;
    };
    std::vector<Entry> entries_;
};

} // namespace toolkit
