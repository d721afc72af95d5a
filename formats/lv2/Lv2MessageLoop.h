#pragma once

// The framework's message loop inside an LV2 host on Linux, as the framework's own plug-in
// wrappers run it: a thread of its own while no editor is open (the processor's timers and
// asynchronous updates), the host's UI thread while one is (the host calls idle, which dispatches
// what is pending). The X11 headers this needs stay inside its source.

#include <memory>

// Held by every plug-in instance: starts the message thread with the first, ends it with the last.
class Lv2MessageThread
{
public:
    Lv2MessageThread();
    ~Lv2MessageThread();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// Held by every open editor: the host's UI thread is the message thread meanwhile.
class Lv2HostDrivenLoop
{
public:
    Lv2HostDrivenLoop();
    ~Lv2HostDrivenLoop();

    // On the host's UI thread (its idle call): dispatches every message waiting.
    void dispatchPending();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
