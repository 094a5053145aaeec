#include "FuzzSupport.h"

#include "support/IsolatedHome.h"

#include <cstdio>
#include <cstdlib>
#include <juce_events/juce_events.h>
#include <memory>
#include <vector>

namespace solvark::fuzz
{
namespace
{
    /** Shut down by finish() only: under libFuzzer the process ends while the
        framework runs, and a static owner would shut it down after the
        framework's own statics are gone (a double free at exit). */
    juce::ScopedJuceInitialiser_GUI* framework = nullptr;
    std::vector<std::function<void()>> releases;
} // namespace

void prepare()
{
    if (framework != nullptr)
        return;
    solvark::testing::isolateHome();
    framework = new juce::ScopedJuceInitialiser_GUI();
}

void releaseAtEnd (std::function<void()> release) { releases.push_back (std::move (release)); }

void finish()
{
    while (!releases.empty())
    {
        const auto release = std::move (releases.back());
        releases.pop_back();
        // A CLAP host without timers leaves the framework's message thread on the adapter's own
        // thread, which may have ended: what is kept is released on the thread that ends the program.
        if (framework != nullptr)
            juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        release();
    }
    delete framework;
    framework = nullptr;
}

void check (bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf (stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b) { return a == b; }
} // namespace solvark::fuzz
