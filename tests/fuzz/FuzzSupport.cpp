#include "FuzzSupport.h"

#include "support/IsolatedHome.h"

#include <cstdio>
#include <cstdlib>
#include <juce_events/juce_events.h>

namespace solvark::fuzz
{
void prepare()
{
    // Never destroyed: the targets keep their objects until the process ends.
    static const auto* framework = []
    {
        solvark::testing::isolateHome();
        return new juce::ScopedJuceInitialiser_GUI();
    }();
    juce::ignoreUnused (framework);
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
