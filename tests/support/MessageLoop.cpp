#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>

namespace juce::detail
{
// JUCE's Linux run loop step (juce_Messaging_linux.cpp): dispatches ready callbacks.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace solvark::testing
{
void runMessageLoop (int milliseconds)
{
    jassert (juce::MessageManager::getInstance()->isThisTheMessageThread());
    const auto end = juce::Time::currentTimeMillis() + milliseconds;
    do
    {
        if (!juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    } while (juce::Time::currentTimeMillis() < end);
}

int countLoopWakes (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    auto wakes = 0;
    for (; juce::Time::getMillisecondCounterHiRes() < end; ++wakes)
        juce::detail::dispatchNextMessageOnSystemQueue (false);
    return wakes;
}

bool runMessageLoopUntil (const std::function<bool()>& done, int milliseconds)
{
    for (int waited = 0; waited < milliseconds && !done(); waited += 10)
        runMessageLoop (10);
    return done();
}
} // namespace solvark::testing
