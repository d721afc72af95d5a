#include "MessageLoop.h"

#include <juce_events/juce_events.h>

namespace juce
{
// The framework's own step of its loop (what its modal loop runs), which the plug-in's build does
// not offer as a public call.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace message_loop
{
void runFor (int milliseconds)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    // The loop sleeps until an event or a message arrives, as a host's does; this timer's message
    // at the end wakes it then, also when nothing else happens.
    struct Wake : juce::Timer
    {
        explicit Wake (double endTime) : end (endTime) {}
        void timerCallback() override
        {
            if (juce::Time::getMillisecondCounterHiRes() < end)
                startTimer (1);
            else
                stopTimer();
        }
        const double end;
    } wake (end);
    wake.startTimer (juce::jmax (1, milliseconds));

    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}
} // namespace message_loop
