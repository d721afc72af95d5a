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
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
} // namespace message_loop
