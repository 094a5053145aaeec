#include "engine/FetStage.h"

#include <algorithm>
#include <cmath>

namespace solvark
{
void FetStage::stepGlideAndRelease() noexcept
{
    if (gliding)
    {
        bool arrived = true;
        for (auto& g : glide)
        {
            g.current += (g.target - g.current) * glideCoef;
            if (std::fabs (g.target - g.current) <= (std::fabs (g.target) + 1.0f) * 1e-5f)
                g.current = g.target;
            else
                arrived = false;
        }
        gliding = !arrived;
        derive();
    }
    for (auto& lane : lanes)
        lane.releaseCoef = fastRelease + std::clamp (lane.grAverage / 10.0f, 0.0f, 1.0f) * (slowRelease - fastRelease);
}

void FetStage::process (float& left, float& right, float makeup, const float* sidechain, float hintDb) noexcept
{
    if (--countdown <= 0)
    {
        countdown = 16;
        stepGlideAndRelease();
    }

    float detector[2], floors[2];
    for (int i = 0; i < 2; ++i)
    {
        auto& lane = lanes[i];
        const float in = sidechain != nullptr ? sidechain[i] : lane.previousInternal * lane.correction;
        detector[i] = lane.highPass.process (in, floors[i]);
        lane.highPassed = detector[i];
    }

    float gains[2] = {1.0f, 1.0f};
    if (active)
    {
        const bool feedForward = sidechain != nullptr;
        for (int i = 0; i < 2; ++i)
        {
            auto& lane = lanes[i];
            const float level = amplitudeToDb (std::max (std::fabs (detector[i]), floors[i]));
            const float r = ratio * (1.0f + 0.32f * std::min (lane.gr * 0.05f, 1.0f));
            float target = gainCurve.reduction (level, feedForward ? 1.0f - 1.0f / r : r - 1.0f);

            if (lane.gr >= 0.5f)
                lane.quiet = 0;
            else if (lane.quiet <= quietTime)
                ++lane.quiet; // saturates: only "longer than the quiet time" matters
            if (transientHoldLength > 0 && target > lane.gr + 0.5f && lane.quiet > quietTime)
            {
                lane.transientHold = transientHoldLength;
                lane.quiet = 0;
            }

            if (lane.transientHold < 1)
            {
                if (releaseHoldLength > 0)
                {
                    if (target >= lane.gr - 0.5f)
                    {
                        lane.releaseHold = releaseHoldLength;
                    }
                    else if (lane.releaseHold > 0)
                    {
                        --lane.releaseHold;
                        target = lane.gr;
                    }
                }
                const float coef = target > lane.gr ? attackCoef : lane.releaseCoef;
                lane.gr = (lane.gr - target) * coef + target;
            }
            else
            {
                --lane.transientHold;
            }
            lane.grAverage = (lane.grAverage - lane.gr) * averageCoef + lane.gr;
        }

        const float average = (lanes[0].gr + lanes[1].gr) * 0.5f;
        for (int i = 0; i < 2; ++i)
        {
            const float applied = std::max (hintDb, average);
            const float own = std::max (hintDb, lanes[i].gr);
            gains[i] = applied > 0.0f ? reductionToGain (applied) : 1.0f;
            lanes[i].correction = exactlyEqual (applied, own) ? 1.0f : fastExp2 ((applied - own) * 0.1660964f);
        }
    }
    else
    {
        const float hintGain = hintDb > 0.0f ? reductionToGain (hintDb) : 1.0f;
        for (int i = 0; i < 2; ++i)
        {
            lanes[i].gr = lanes[i].grAverage = 0.0f;
            lanes[i].correction = 1.0f;
            gains[i] = hintGain;
        }
    }

    const Float4 one (1.0f);
    const Float4 x (left, right, 0.0f, 0.0f);
    const Float4 g (gains[0], gains[1], gains[0], gains[1]);

    lowBand = (lowBand - x) * vSplit + x;
    const Float4 hi = x - lowBand;
    band = (band - hi) * vBand + hi;
    const Float4 sat = softClipAdaa (band * vCOverB, bandClip, oversampled);
    const Float4 c = (hi - band + vBOverC * sat) * g;

    const Float4 limit = vClipLimit;
    const Float4 negLimit = Float4 (0.0f) - limit;
    const Float4 in = min (max (c, negLimit), limit);
    const Float4 inPrev = min (max (previousC, negLimit), limit);
    const Float4 sq = oversampled ? (in * in + in * inPrev + inPrev * inPrev) * Float4 (1.0f / 3.0f) : in * in;

    const Float4 reduction = one - g;
    const Float4 d = reduction * vD2 * vInvB;
    const Float4 h3 = reduction * vD3 * vInvB2;

    even100 = (even100 - in) * vSmooth100 + in;
    const Float4 f = sq * d + c + sq * h3 * even100;
    even20 = (even20 - sq) * vSmooth20 + sq;
    const Float4 e = even20 * d;
    smooth60 = (smooth60 - in) * vSmooth60 + in;
    const Float4 h = vSquareTerm * reduction * vInvB * smooth60 * smooth60 + f;
    previousC = c;

    const Float4 y = (h - e) * vInvB * vClipDrive + vBias;
    const Float4 yPrev = outputClip.previousInput;
    Float4 z = softClipAdaa (y, outputClip, oversampled);
    if (oversampled)
        z = z + max (Float4 (0.0f), one - y * y) * (y - (yPrev + y) / Float4 (2.0f));

    lanes[0].previousInternal = h.lane0();
    lanes[1].previousInternal = h.lane1();

    Float4 o = (z - vClippedBias) * vNormalisation * vB;
    if ((optionFlags & softLimit) != 0)
    {
        const Float4 ko = vSoftLimit * o;
        const Float4 ko2 = ko * ko;
        o = o * sqrt (rsqrt (ko2 * ko2 + one));
    }

    Float4 j = Float4 (makeup) * o;
    smooth1k = (smooth1k - j) * vSmooth1k + j;
    j = j - vShaper * j * j * smooth1k;
    dcState = (dcState - j) * vDcBlocker + j;
    j = j - dcState;
    if ((optionFlags & outputLowPass) != 0)
    {
        lowPassState = (lowPassState - j) * vLowPass + j;
        j = lowPassState;
    }
    if ((optionFlags & presence) != 0)
    {
        const Float4 out = vB0 * j + presence1;
        presence1 = vB1 * j - vA1 * out + presence2;
        presence2 = vB2 * j - vA2 * out;
        j = out;
    }

    left = j.lane0();
    right = j.lane1();
}
} // namespace solvark
