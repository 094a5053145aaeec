#pragma once

#include <functional>

namespace solvark::testing
{
/** Runs JUCE's message loop on the calling (message) thread for about `milliseconds`.
    The plug-in is built without JUCE's modal loops, which takes away
    MessageManager::runDispatchLoopUntil, so tests step the loop with this. */
void runMessageLoop (int milliseconds);

/** Runs the message loop as a host does, asleep until something is due, for about `milliseconds`;
    returns how many times it woke to dispatch. */
int countLoopWakes (int milliseconds);

/** Runs the message loop until `done` holds or about `milliseconds` of stepping have passed;
    returns whether it holds. For work that waits on a timer or a posted message. */
bool runMessageLoopUntil (const std::function<bool()>& done, int milliseconds);
} // namespace solvark::testing
