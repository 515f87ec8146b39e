/*
 * Holds the scheduled timers and fires those that are due. It reads no clock: callers pass the
 * time in, and NextDeadline tells them when something is due next, or nothing when no timer runs.
 */
#include "app/timer_queue.h"

#include "toolkit/timer.h"

#include <algorithm>

namespace toolkit {

void TimerQueue::Schedule(TTimer* timer, std::chrono::milliseconds interval, TimePoint now) {
    // Keeps one entry per timer, so scheduling again restarts it.
    Cancel(timer);
    entries_.push_back({timer, interval, now + interval});
}

void TimerQueue::Cancel(const TTimer* timer) {
    std::erase_if(entries_, [timer](const Entry& entry) { return entry.timer == timer; });
}

std::optional<TimerQueue::TimePoint> TimerQueue::NextDeadline() const {
    if (entries_.empty())
        return std::nullopt;
    return std::min_element(entries_.begin(), entries_.end(),
                            [](const Entry& a, const Entry& b) { return a.deadline < b.deadline; })
        ->deadline;
}

void TimerQueue::FireDue(TimePoint now) {
    // Collected first, because handlers may add or remove entries while the loop below runs. A
    // pointer is used only after its entry was found again.
    std::vector<TTimer*> due;
    for (const Entry& entry : entries_)
        if (entry.deadline <= now)
            due.push_back(entry.timer);
    for (TTimer* timer : due) {
        // An earlier handler may have stopped this timer, or restarted it with a new deadline.
        auto entry = std::find_if(entries_.begin(), entries_.end(),
                                  [timer](const Entry& e) { return e.timer == timer; });
        if (entry == entries_.end() || entry->deadline > now)
            continue;
        // With an interval of 100 and a deadline of 1000, firing at 1030 gives 1100; firing at
        // 1250 also gives 1100, which is past, so it becomes 1350. This is done before Fire, so a
        // change the handler makes to the schedule stands.
        entry->deadline += entry->interval;
        if (entry->deadline <= now)
            entry->deadline = now + entry->interval;
        timer->Fire({});
    }
}

} // namespace toolkit
