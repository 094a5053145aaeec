#pragma once

#include <algorithm>
#include <cmath>

namespace solvark
{
/** A block-rate linear ramp: the value moves once per block to where a
    per-sample ramp of `total` samples would be at the block's end, so the
    glide time does not depend on the block size. */
struct ParamRamp
{
    float current = 0.0f;
    float start = 0.0f;
    float target = 0.0f;
    int countdown = 0;
    int total = 1;

    void jumpTo (float value) noexcept
    {
        current = start = target = value;
        countdown = 0;
    }

    void advance (float newTarget, int numSamples, int rampLength) noexcept
    {
        if (std::islessgreater (newTarget, target) || std::isnan (newTarget) || std::isnan (target))
        {
            start = current;
            target = newTarget;
            countdown = total = rampLength < 2 ? 1 : rampLength;
        }
        countdown = std::max (0, countdown - numSamples);
        current = countdown > 0
                      ? target + (start - target) * static_cast<float> (countdown) / static_cast<float> (total)
                      : target;
    }
};
} // namespace solvark
