#include "DisplayClock.h"

namespace
{
// While the refresh drives the ticks the timer only watches that it keeps doing so.
constexpr int watchPeriodMs = 500;

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }
} // namespace

DisplayClock::DisplayClock (juce::Component& owner, int period, std::function<void()> t)
    : periodMs (period), tick (std::move (t)), vBlank (&owner, [this] { onVBlank(); })
{
    startTimer (periodMs);
}

DisplayClock::~DisplayClock() { stopTimer(); }

void DisplayClock::onVBlank()
{
    const auto now = nowMs();
    lastVBlankMs = now;
    if (getTimerInterval() != watchPeriodMs)
        startTimer (watchPeriodMs);
    // The refresh comes every 7 to 17 ms: tick on the first refresh that is at least most of a
    // period after the last tick (every 30 ms at 100 Hz, 33 ms at 60 Hz, 28 ms at 144 Hz).
    if (now - lastTickMs >= 0.85 * periodMs)
        tickAt (now);
}

void DisplayClock::timerCallback()
{
    const auto now = nowMs();
    if (now - lastVBlankMs < 2.0 * periodMs)
        return;
    if (getTimerInterval() != periodMs)
        startTimer (periodMs);
    tickAt (now);
}

void DisplayClock::tickAt (double now)
{
    lastTickMs = now;
    tick();
}
