#include "plugin/PresetSwitchFader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace solvark
{
void presetSwitchFade (PresetSwitchFader& fader, float* const* channels, int numChannels, int numSamples,
                       double sampleRate, int latencySamples, double holdMs) noexcept
{
    int requested, applied;
    if (fader.snapshotValid)
    {
        requested = fader.snapshotRequested;
        applied = fader.snapshotApplied;
    }
    else
    {
        requested = fader.requested.load();
        applied = fader.applied.load();
    }
    fader.snapshotValid = false;

    const bool fadingOut = requested != applied && requested != fader.accepted.load();
    if (!fadingOut && fader.gain >= 1.0f)
    {
        fader.silentSamples = 0;
        return;
    }

    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;

    bool silentBlock = false;
    if (fadingOut)
    {
        fader.holdSamples =
            static_cast<int> (std::ceil (std::max (holdMs, 0.0) * 0.001 * rate)) + std::max (latencySamples, 0);
        if (fader.gain <= 0.0f)
        {
            for (int ch = 0; ch < numChannels; ++ch)
                std::memset (channels[ch], 0, sizeof (float) * static_cast<size_t> (std::max (numSamples, 0)));
            silentBlock = true;
        }
    }

    if (!silentBlock)
    {
        const float rateF = static_cast<float> (rate);
        const float outStep = 1000.0f / (rateF * 5.0f);
        const float inStep = 1000.0f / (rateF * 10.0f);
        const float pi = std::numbers::pi_v<float>;

        for (int i = 0; i < numSamples; ++i)
        {
            if (fadingOut)
                fader.gain = std::max (fader.gain - outStep, 0.0f);
            else if (fader.gain <= 0.0f && fader.holdSamples > 0)
                --fader.holdSamples;
            else
                fader.gain = std::min (fader.gain + inStep, 1.0f);

            const float curve = 0.5f - 0.5f * std::cos (pi * fader.gain);
            for (int ch = 0; ch < numChannels; ++ch)
                channels[ch][i] *= curve;
        }
    }

    if (fadingOut && fader.gain <= 0.0f)
    {
        fader.muted.store (requested);
        fader.silentSamples += numSamples;
        if (static_cast<double> (fader.silentSamples) > 0.25 * rate)
        {
            fader.accepted.store (requested);
            fader.silentSamples = 0;
        }
    }
    else
    {
        fader.silentSamples = 0;
    }
}
} // namespace solvark
