#include "clap/ClapMessageLoop.h"

#include <algorithm>
#include <juce_events/native/juce_EventLoopInternal_linux.h>

namespace juce::detail
{
// JUCE's Linux run loop step (juce_Messaging_linux.cpp): dispatches ready callbacks.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace solvark::clap
{
namespace
{
    /** Hosts without a run loop for us: JUCE's messages run here. */
    class PrivateMessageThread final : public juce::Thread
    {
    public:
        PrivateMessageThread() : juce::Thread ("CLAP message thread") {}

        void begin()
        {
            startThread (juce::Thread::Priority::high);
            ready.wait (10000);
        }

        void end() { stopThread (-1); }

        void run() override
        {
            juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
            ready.signal();
            while (!threadShouldExit())
                if (!juce::detail::dispatchNextMessageOnSystemQueue (true))
                    juce::Thread::sleep (1);
        }

    private:
        juce::WaitableEvent ready;
    };
} // namespace

class ClapMessageLoop::Impl final : private juce::LinuxEventLoopInternal::Listener
{
public:
    Impl() { juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this); }

    ~Impl() override
    {
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);
        release();
        if (privateThread.isThreadRunning())
            privateThread.end();
    }

    void attach (Client& c)
    {
        clients.push_back (&c);
        if (driver == nullptr)
            chooseDriver();
    }

    void detach (Client& c)
    {
        clients.erase (std::remove (clients.begin(), clients.end(), &c), clients.end());
        if (driver == &c)
        {
            release();
            chooseDriver();
        }
    }

    bool isDriver (const Client& c) const noexcept { return driver == &c; }
    bool runsPrivateThread() const noexcept { return privateThread.isThreadRunning(); }
    bool isOurTimer (abi::Id id) const noexcept { return hasTimer && id == timerId; }

    static void takeMessageThread()
    {
        auto* mm = juce::MessageManager::getInstance();
        if (!mm->isThisTheMessageThread())
            mm->setCurrentThreadAsMessageThread();
    }

private:
    std::vector<Client*> clients;
    Client* driver = nullptr;
    std::vector<int> registeredFds;
    abi::Id timerId = abi::invalidId;
    bool hasTimer = false;
    PrivateMessageThread privateThread;

    static bool canDrive (const Client& c) { return c.hostHasFdSupport() || c.hostHasTimerSupport(); }

    void chooseDriver()
    {
        const auto it = std::find_if (clients.begin(), clients.end(), [] (Client* c) { return canDrive (*c); });
        if (it == clients.end())
        {
            if (!clients.empty() && !privateThread.isThreadRunning())
                privateThread.begin();
            return;
        }

        if (privateThread.isThreadRunning())
            privateThread.end();
        takeMessageThread();

        driver = *it;
        registerFds();
        // With descriptors the timer is only a safety net; without, it is the loop.
        hasTimer =
            driver->hostHasTimerSupport() && driver->registerTimer (driver->hostHasFdSupport() ? 50u : 10u, timerId);
    }

    void registerFds()
    {
        if (driver == nullptr || !driver->hostHasFdSupport())
            return;
        for (auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            if (driver->registerFd (fd))
                registeredFds.push_back (fd);
    }

    void unregisterFds()
    {
        if (driver != nullptr)
            for (auto fd : registeredFds)
                driver->unregisterFd (fd);
        registeredFds.clear();
    }

    void release()
    {
        unregisterFds();
        if (driver != nullptr && hasTimer)
            driver->unregisterTimer (timerId);
        hasTimer = false;
        timerId = abi::invalidId;
        driver = nullptr;
    }

    void fdCallbacksChanged() override
    {
        unregisterFds();
        registerFds();
    }
};

ClapMessageLoop::ClapMessageLoop() : impl (std::make_unique<Impl>()) {}
ClapMessageLoop::~ClapMessageLoop() = default;

void ClapMessageLoop::attach (Client& client) { impl->attach (client); }
void ClapMessageLoop::detach (Client& client) { impl->detach (client); }

void ClapMessageLoop::onFd (Client& client, int fd)
{
    if (!impl->isDriver (client))
        return;
    Impl::takeMessageThread();
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
}

void ClapMessageLoop::onTimer (Client& client, abi::Id timerId)
{
    if (impl->isDriver (client) && impl->isOurTimer (timerId))
        dispatchPending();
}

std::unique_ptr<juce::MessageManagerLock> ClapMessageLoop::lockForHostCall() const
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (!impl->runsPrivateThread() || mm == nullptr || mm->isThisTheMessageThread())
        return {};
    return std::make_unique<juce::MessageManagerLock>();
}

void ClapMessageLoop::dispatchPending()
{
    Impl::takeMessageThread();
    // Bounded: a callback that keeps posting must not starve the host.
    for (int i = 0; i < 64 && juce::detail::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}
} // namespace solvark::clap
