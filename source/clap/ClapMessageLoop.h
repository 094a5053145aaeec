#pragma once

#include "clap/ClapAbi.h"

#include <juce_events/juce_events.h>
#include <memory>
#include <vector>

namespace solvark::clap
{
/** Runs JUCE's message loop on the host's main thread.

    JUCE's Linux event loop waits on a set of file descriptors (its message queue, the
    X11 connection once a window exists). Instead of a private thread polling them, the
    descriptors are registered with one instance's host through posix-fd-support and a
    timer through timer-support; the host's main thread then becomes JUCE's message
    thread and dispatches when a descriptor is ready or the timer fires. The set is
    re-registered whenever JUCE adds or removes a descriptor, and moves to another
    instance's host when the one it is registered with goes away. Without any host that
    offers these extensions, JUCE's messages run on a private thread instead.

    One object per loaded module (shared by instances); main thread only. */
class ClapMessageLoop
{
public:
    /** One plug-in instance's access to its host's run loop. */
    class Client
    {
    public:
        virtual ~Client() = default;
        virtual bool hostHasFdSupport() const = 0;
        virtual bool hostHasTimerSupport() const = 0;
        virtual bool registerFd (int fd) = 0;
        virtual void unregisterFd (int fd) = 0;
        virtual bool registerTimer (std::uint32_t periodMs, abi::Id& id) = 0;
        virtual void unregisterTimer (abi::Id id) = 0;
    };

    ClapMessageLoop();
    ~ClapMessageLoop();

    void attach (Client& client);
    void detach (Client& client);

    void onFd (Client& client, int fd);
    void onTimer (Client& client, abi::Id timerId);

    /** While JUCE's messages run on the private thread, a host's main-thread call would run beside
        them: the call holds JUCE's message lock instead (null when JUCE runs on the calling thread).
        Never held across attach or detach, which may stop that thread. */
    std::unique_ptr<juce::MessageManagerLock> lockForHostCall() const;

private:
    /** Dispatches whatever is pending. */
    static void dispatchPending();

    class Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (ClapMessageLoop)
};
} // namespace solvark::clap
