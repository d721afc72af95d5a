// The X11 declarations of the framework (only read where X11 is the window system).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "QueuedInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
 #if __has_include(<juce_events/native/juce_EventLoopInternal_linux.h>)
  #include <juce_events/native/juce_EventLoopInternal_linux.h>
 #else
  #include <juce_events/native/juce_linux_EventLoopInternal.h>
 #endif
#endif

namespace queued_input
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
::Display* display()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}
} // namespace

int waiting()
{
    auto* d = display();
    if (d == nullptr)
        return 0;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // Counts what is queued already, without reading or writing the connection.
    return juce::X11Symbols::getInstance()->xEventsQueued (d, QueuedAlready);
}

void deliver()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (waiting() > 0)
        // The framework's own handler for the connection, as if its socket had become readable:
        // it handles every queued event.
        if (auto* d = display())
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (juce::X11Symbols::getInstance()->xConnectionNumber (d));
}
#else
int waiting() { return 0; }
void deliver() {}
#endif
} // namespace queued_input
