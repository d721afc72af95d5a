// Keeps the framework's shared message thread and host-driven event loop alive through shared
// resource pointers, so the first holder creates each one and the last destroys it. The define
// lets the GUI module pull in the X11 headers these need. dispatchPending runs the queued messages
// on the caller's thread.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "Lv2MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

struct Lv2MessageThread::Impl
{
    juce::SharedResourcePointer<juce::MessageThread> thread;
};

Lv2MessageThread::Lv2MessageThread() : impl (std::make_unique<Impl>()) {}
Lv2MessageThread::~Lv2MessageThread() = default;

struct Lv2HostDrivenLoop::Impl
{
    juce::SharedResourcePointer<juce::HostDrivenEventLoop> loop;
};

Lv2HostDrivenLoop::Lv2HostDrivenLoop() : impl (std::make_unique<Impl>()) {}
Lv2HostDrivenLoop::~Lv2HostDrivenLoop() = default;

void Lv2HostDrivenLoop::dispatchPending()
{
    impl->loop->processPendingEvents();
}
