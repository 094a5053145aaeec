#pragma once

namespace solvark::testing
{
/** Runs JUCE's message loop on the calling (message) thread for about `milliseconds`.
    The plug-in is built without JUCE's modal loops, which takes away
    MessageManager::runDispatchLoopUntil, so tests step the loop with this. */
void runMessageLoop (int milliseconds);
} // namespace solvark::testing
