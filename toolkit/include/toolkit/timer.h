#pragma once

#include "toolkit/badge.h"
#include "toolkit/component.h"
#include "toolkit/events.h"

namespace toolkit {

class TimerQueue;

// Fires OnTimer every Interval milliseconds while enabled. Ticks are window messages: a timer that
// falls behind fires once and goes on from then, it never delivers a backlog.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner) : TComponent(owner) {}
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int Interval() const { return interval_; }
    void SetInterval(int interval);
    const TNotifyEvent& OnTimer() const { return onTimer_; }
    void SetOnTimer(TNotifyEvent handler);

    // The message loop's timer queue calls it when the deadline has come.
    void Fire(Badge<TimerQueue>);

protected:
    const PropertyTable& Properties() const override;

private:
    void UpdateSchedule();

    bool enabled_ = true;
    int interval_ = 1000;
    TNotifyEvent onTimer_;
};

} // namespace toolkit
