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
    const Float4 fast (fastRelease);
    releaseCoef =
        fast + min (max (grAverage / Float4 (10.0f), Float4 (0.0f)), Float4 (1.0f)) * (Float4 (slowRelease) - fast);
}

/* The detector and gain computer run on both lanes at once with masks in place of branches:
   the feedback loop (stage output -> detector -> gain -> stage output) is one long dependency
   chain per sample, and mispredicted branches on it cost more than the arithmetic. */
SOLVARK_ALWAYS_INLINE FetStage::Tail FetStage::head (Float4 x, const float* sidechain, float hintDb,
                                                     float makeup) noexcept
{
    const Float4 zero (0.0f), one (1.0f), half (0.5f);
    const bool feedForward = sidechain != nullptr;
    const Float4 detectorIn =
        feedForward ? Float4 (sidechain[0], sidechain[1], 0.0f, 0.0f) : previousInternal * correction;
    Float4 floor;
    const Float4 d = highPass.process (detectorIn, floor);

    const Float4 hint (hintDb);
    Float4 g = one;
    if (active)
    {
        const Float4 level = amplitudeToDb (max (abs (d), floor));
        const Float4 r = vRatio * (one + Float4 (0.32f) * min (gr * Float4 (0.05f), one));
        Float4 target = gainCurve.reduction (level, feedForward ? one - one / r : r - one);

        const Float4 qt = vQuietTime;
        quiet = andNot (lessEqual (half, gr), quiet + (one & lessEqual (quiet, qt)));
        if (transientHoldLength > 0)
        {
            const Float4 trigger = lessThan (gr + half, target) & lessThan (qt, quiet);
            transientHold = select (trigger, vTransientHold, transientHold);
            quiet = andNot (trigger, quiet);
        }

        const Float4 update = lessThan (transientHold, one);
        if (releaseHoldLength > 0)
        {
            const Float4 rising = lessEqual (gr - half, target);
            const Float4 holding = lessThan (zero, releaseHold);
            const Float4 held = andNot (rising, holding);
            const Float4 nextHold = select (rising, vReleaseHold, releaseHold - (one & holding));
            releaseHold = select (update, nextHold, releaseHold);
            target = select (held, gr, target);
        }
        const Float4 coef = select (lessThan (gr, target), vAttack, releaseCoef);
        gr = select (update, (gr - target) * coef + target, gr);
        transientHold = transientHold - andNot (update, one);
        grAverage = (grAverage - gr) * vAverage + gr;

        const Float4 average = (gr + swapPairs (gr)) * half;
        const Float4 applied = max (hint, average);
        const Float4 own = max (hint, gr);
        // Both exponentials in one call: the gains in lanes 0 and 1, the corrections in lanes 2 and 3.
        const Float4 powers =
            fastExp2 (lowHalves (zero - applied * Float4 (0.1660964f), (applied - own) * Float4 (0.1660964f)));
        g = select (lessThan (zero, applied), powers, one);
        correction = select (equal (applied, own), one, highHalves (powers));
        const float gr0 = gr.lane0(), gr1 = gr.lane1();
        maxReduction = gr0 > gr1 ? gr0 : gr1;
    }
    else
    {
        gr = grAverage = zero;
        correction = one;
        maxReduction = 0.0f;
        if (hintDb > 0.0f)
            g = Float4 (reductionToGain (hintDb));
    }

    lowBand = (lowBand - x) * vSplit + x;
    const Float4 hi = x - lowBand;
    band = (band - hi) * vBand + hi;
    const Float4 sat = softClipAdaa (band * vCOverB, bandClip, oversampled);
    const Float4 c = (hi - band + vBOverC * sat) * g;

    const Float4 limit = vClipLimit;
    const Float4 negLimit = zero - limit;
    const Float4 in = min (max (c, negLimit), limit);
    const Float4 inPrev = min (max (previousC, negLimit), limit);
    const Float4 sq = oversampled ? (in * in + in * inPrev + inPrev * inPrev) / Float4 (3.0f) : in * in;

    const Float4 reduction = one - g;
    const Float4 dEven = reduction * vD2 * vInvB;
    const Float4 hOdd = reduction * vD3 * vInvB2;

    even100 = (even100 - in) * vSmooth100 + in;
    const Float4 f = sq * dEven + c + sq * hOdd * even100;
    smooth60 = (smooth60 - in) * vSmooth60 + in;
    const Float4 h = vSquareTerm * reduction * vInvB * (smooth60 * smooth60) + f;
    previousC = c;
    previousInternal = h;
    return {h, sq, dEven, makeup};
}

SOLVARK_ALWAYS_INLINE Float4 FetStage::tail (const Tail& t) noexcept
{
    const Float4 zero (0.0f), one (1.0f), half (0.5f);
    const Float4 h = t.h, sq = t.sq;
    even20 = (even20 - sq) * vSmooth20 + sq;
    const Float4 e = even20 * t.evenFactor;

    const Float4 y = (h - e) * vInvB * vClipDrive + vBias;
    const Float4 yPrev = outputClip.previousInput;
    Float4 z = softClipAdaa (y, outputClip, oversampled);
    if (oversampled)
        z = z + max (zero, one - y * y) * (y - (yPrev + y) * half);

    Float4 o = (z - vClippedBias) * vNormalisation * vB;
    if ((optionFlags & softLimit) != 0)
    {
        const Float4 ko = vSoftLimit * o;
        const Float4 ko2 = ko * ko;
        o = o * sqrt (rsqrt (ko2 * ko2 + one));
    }

    Float4 j = Float4 (t.makeup) * o;
    smooth1k = (smooth1k - j) * vSmooth1k + j;
    j = j - vShaper * (j * j) * smooth1k;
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

    return j;
}

void FetStage::process (float& left, float& right, float makeup, const float* sidechain, float hintDb) noexcept
{
    if (--countdown <= 0)
    {
        countdown = 16;
        stepGlideAndRelease();
    }
    const Float4 j = tail (head (Float4 (left, right, 0.0f, 0.0f), sidechain, hintDb, makeup));
    left = j.lane0();
    right = j.lane1();
}

/* The tail of sample i - 1 (output clipper, soft limit, output filters) does not feed back, so it
   runs after the head of sample i, where it fills the gaps of the feedback chain. It is flushed
   before every glide step, which may change the values the tail uses. */
float FetStage::processBlock (float* __restrict left, float* __restrict right, int numSamples,
                              const BlockInputs& inputs) noexcept
{
    float largest = 0.0f;
    Tail pending{};
    int pendingIndex = -1;
    const auto finish = [&] (const Tail& t, int index)
    {
        const Float4 j = tail (t);
        left[index] = j.lane0();
        right[index] = j.lane1();
    };

    for (int i = 0; i < numSamples; ++i)
    {
        if (--countdown <= 0)
        {
            if (pendingIndex >= 0)
            {
                finish (pending, pendingIndex);
                pendingIndex = -1;
            }
            countdown = 16;
            stepGlideAndRelease();
        }
        float pair[2];
        const float* sidechain = nullptr;
        if (inputs.sidechainLeft != nullptr)
        {
            pair[0] = inputs.sidechainLeft[i];
            pair[1] = inputs.sidechainRight[i];
            sidechain = pair;
        }
        const float hint = inputs.hints != nullptr ? inputs.hints[i >> inputs.hintShift] : 0.0f;
        const Tail next = head (Float4 (left[i], right[i], 0.0f, 0.0f), sidechain, hint, inputs.makeup[i]);
        largest = std::max (largest, maxReduction);
        if (pendingIndex >= 0)
            finish (pending, pendingIndex);
        pending = next;
        pendingIndex = i;
    }
    if (pendingIndex >= 0)
        finish (pending, pendingIndex);
    return largest;
}
} // namespace solvark
