/*
 * Keeps a timer's entry in the application's queue in step with its properties. A setter that
 * changes something ends in UpdateSchedule, which enters the timer or takes it out, and the queue
 * calls back through Fire.
 */
#include "toolkit/timer.h"

#include "app/app_internals.h"
#include "app/timer_queue.h"
#include "layout/property_table.h"
#include "toolkit/application.h"

namespace toolkit {

const PropertyTable& TTimer::Properties() const {
    static const PropertyTable table(
        &TComponent::Properties(),
        {BoolProperty("Enabled", &TTimer::SetEnabled), IntProperty("Interval", &TTimer::SetInterval),
         SetterProperty("OnTimer", &TTimer::SetOnTimer, ToHandler<TNotifyEvent>)});
    return table;
}

// The queue holds a bare pointer, so the entry must go before the timer does.
TTimer::~TTimer() {
    detail::Timers().Cancel(this);
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    UpdateSchedule();
}

void TTimer::SetInterval(int interval) {
    if (interval_ == interval)
        return;
    // A negative interval counts as 0, which stops the timer.
    interval_ = interval < 0 ? 0 : interval;
    UpdateSchedule();
}

// Each assignment starts the interval anew, even with an equal handler, as no comparison is made.
void TTimer::SetOnTimer(TNotifyEvent handler) {
    onTimer_ = std::move(handler);
    UpdateSchedule();
}

// As with a window timer: it runs only while enabled, with a non-zero interval and a handler.
void TTimer::UpdateSchedule() {
    if (enabled_ && interval_ > 0 && onTimer_)
        detail::Timers().Schedule(this, std::chrono::milliseconds(interval_), Application().Now());
    else
        detail::Timers().Cancel(this);
}

void TTimer::Fire(Badge<TimerQueue>) {
    if (onTimer_)
        onTimer_(this);
}

} // namespace toolkit
