#include "editor/NeedleMotion.h"

#include <juce_core/juce_core.h>

namespace solvark::ui
{
namespace
{
    constexpr double stepSeconds = 0.001;
    constexpr float stiffness = 400.0f; // per second squared
    constexpr float damping = 32.4f;    // per second
    constexpr float lightSeconds = 0.3f;
} // namespace

double tickInterval (double nowSeconds, double lastTickSeconds)
{
    if (lastTickSeconds <= 0.0)
        return 1.0 / 60.0;

    return juce::jlimit (0.0, 0.1, nowSeconds - lastTickSeconds);
}

void NeedleMotion::advance (double dt, bool active, float gainReductionDb, float inputLevelDb, float random)
{
    // The wobble grows with the input level from -60 dBFS (none) to 0 dBFS (full).
    const auto loudness = juce::jlimit (0.0f, 1.0f, (inputLevelDb + 60.0f) / 60.0f);
    jitter = 0.75f * jitter + (random - 0.5f) * 0.3f * loudness;

    // Only a needle that shows real gain reduction wobbles.
    auto target = 0.0f;
    if (active)
        target =
            gainReductionDb > 0.05f ? juce::jmax (0.0f, gainReductionDb + jitter) : juce::jmax (0.0f, gainReductionDb);

    // Fixed 1 ms steps, semi-implicit: the position moves with the new velocity.
    if (dt > 0.0)
    {
        auto t = 0.0;
        do
        {
            t += stepSeconds;
            velocity += ((target - position) * stiffness - velocity * damping) * (float) stepSeconds;
            position += velocity * (float) stepSeconds;
        } while (t < dt);
    }

    light = juce::jlimit (0.0f, 1.0f, light + (float) (active ? dt : -dt) / lightSeconds);
}
} // namespace solvark::ui
