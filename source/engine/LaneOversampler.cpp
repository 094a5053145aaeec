#include "engine/LaneOversampler.h"

#include <cmath>

namespace solvark
{
namespace
{
    using Oversampling = juce::dsp::Oversampling<float>;
    using Design = juce::dsp::FilterDesign<float>;

    /** The section coefficients in JUCE's order: the direct path's, then the delayed path's
        after its unit delay. JUCE splits them at size - size / 2. */
    std::vector<float> sectionsOf (float transitionWidth, float stopbandDb)
    {
        auto structure = Design::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopbandDb);
        std::vector<float> c;
        for (int i = 0; i < structure.directPath.size(); ++i)
            c.push_back (structure.directPath.getObjectPointer (i)->coefficients[0]);
        for (int i = 1; i < structure.delayedPath.size(); ++i)
            c.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);
        return c;
    }

    /** Pairs direct section n (lanes 0 and 1) with delayed section n (lanes 2 and 3); the direct
        path's extra section, when it has one more, goes into `last`. */
    void pairSections (const std::vector<float>& c, std::vector<Float4>& pairs, Float4& last, bool& hasLast)
    {
        const size_t delayed = c.size() / 2, direct = c.size() - delayed;
        pairs.clear();
        for (size_t n = 0; n < delayed; ++n)
            pairs.emplace_back (c[n], c[n], c[direct + n], c[direct + n]);
        hasLast = direct > delayed;
        last = hasLast ? Float4 (c[direct - 1], c[direct - 1], 0.0f, 0.0f) : Float4();
    }

    /** One first-order all-pass section, as JUCE computes it. */
    SOLVARK_ALWAYS_INLINE Float4 allPass (Float4 x, Float4 alpha, Float4& state) noexcept
    {
        const Float4 out = alpha * x + state;
        state = x - alpha * out;
        return out;
    }

    /** Both branches through their sections; the direct branch's extra section leaves the
        delayed lanes as they are. */
    SOLVARK_ALWAYS_INLINE Float4 branches (Float4 x, const Float4* alphas, Float4* states, size_t pairs, bool hasLast,
                                           Float4 lastAlpha, Float4& lastState) noexcept
    {
        for (size_t n = 0; n < pairs; ++n)
            x = allPass (x, alphas[n], states[n]);
        if (hasLast)
            x = lowHalves (allPass (x, lastAlpha, lastState), highHalves (x));
        return x;
    }
} // namespace

LaneOversampler::LaneOversampler (int numStages, int maxBlock)
{
    Oversampling reference (2);
    reference.clearOversamplingStages();
    int length = std::max (maxBlock, 1);
    for (int j = 0; j < numStages; ++j)
    {
        const float upWidth = j == 0 ? 0.06f : 0.12f, upStop = -70.0f + 8.0f * (float) j;
        const float downWidth = j == 0 ? 0.075f : 0.15f, downStop = -60.0f + 8.0f * (float) j;
        reference.addOversamplingStage (Oversampling::filterHalfBandPolyphaseIIR, upWidth, upStop, downWidth, downStop);
        Stage s;
        pairSections (sectionsOf (upWidth, upStop), s.up, s.upLast, s.upHasLast);
        pairSections (sectionsOf (downWidth, downStop), s.down, s.downLast, s.downHasLast);
        s.upState.resize (s.up.size());
        s.downState.resize (s.down.size());
        length *= 2;
        s.buffer.setSize (2, length);
        stages.push_back (std::move (s));
    }

    // JUCE's integer latency: a Thiran fraction tops the filters' latency up to a whole number.
    reference.setUsingIntegerLatency (false);
    const float filters = reference.getLatencyInSamples();
    fractionalDelay = 1.0f - (filters - std::floor (filters));
    if (juce::approximatelyEqual (fractionalDelay, 1.0f))
        fractionalDelay = 0.0f;
    else if (fractionalDelay < 0.618f)
        fractionalDelay += 1.0f;
    latency = filters + fractionalDelay;

    // As JUCE's delay line sets itself up for that delay (its maximum is 8 samples).
    const float d = juce::jlimit (0.0f, 8.0f, fractionalDelay);
    thiran.whole = static_cast<int> (std::floor (d));
    float fraction = d - static_cast<float> (thiran.whole);
    if (fraction < 0.618f && thiran.whole >= 1)
    {
        fraction++;
        thiran.whole--;
    }
    thiran.alpha = (1 - fraction) / (1 + fraction);
    thiran.fractionZero = juce::approximatelyEqual (fraction, 0.0f);
    jassert (thiran.whole <= 1);
    monoRight.setSize (1, std::max (maxBlock, 1));
    reset();
}

void LaneOversampler::reset() noexcept
{
    for (auto& s : stages)
    {
        std::fill (s.upState.begin(), s.upState.end(), Float4());
        std::fill (s.downState.begin(), s.downState.end(), Float4());
        s.upLastState = s.downLastState = Float4();
        s.delayLeft = s.delayRight = 0.0f;
        s.buffer.clear();
    }
    const Thiran cleared{thiran.whole, thiran.alpha, thiran.fractionZero};
    thiran = cleared;
}

/* One step of JUCE's Thiran read-out; the two channels run in one loop so that their
   recurrences overlap. */
void LaneOversampler::applyFractionalDelay (float* left, float* right, int n) noexcept
{
    const float alpha = thiran.alpha;
    const bool now = thiran.whole == 0, fractionZero = thiran.fractionZero;
    const int channels = right != nullptr ? 2 : 1;
    float* samples[2] = {left, right};
    float previous[2], beforePrevious[2], y[2];
    for (int c = 0; c < 2; ++c)
    {
        previous[c] = thiran.previous[c];
        beforePrevious[c] = thiran.beforePrevious[c];
        y[c] = thiran.output[c];
    }
    for (int i = 0; i < n; ++i)
    {
        for (int c = 0; c < channels; ++c)
        {
            const float x = samples[c][i];
            const float value1 = now ? x : previous[c];
            const float value2 = now ? previous[c] : beforePrevious[c];
            y[c] = fractionZero ? value1 : value2 + alpha * (value1 - y[c]);
            beforePrevious[c] = previous[c];
            previous[c] = x;
            samples[c][i] = y[c];
        }
    }
    for (int c = 0; c < channels; ++c)
    {
        thiran.previous[c] = previous[c];
        thiran.beforePrevious[c] = beforePrevious[c];
        thiran.output[c] = y[c];
    }
}

void LaneOversampler::upStage (Stage& s, const float* left, const float* right, int n) noexcept
{
    float* outLeft = s.buffer.getWritePointer (0);
    float* outRight = s.buffer.getWritePointer (1);
    const size_t pairs = s.up.size();
    for (int i = 0; i < n; ++i)
    {
        const Float4 x = branches (Float4 (left[i], right[i], left[i], right[i]), s.up.data(), s.upState.data(), pairs,
                                   s.upHasLast, s.upLast, s.upLastState);
        outLeft[2 * i] = x.lane0();
        outRight[2 * i] = x.lane1();
        outLeft[2 * i + 1] = x.lane (2);
        outRight[2 * i + 1] = x.lane (3);
    }
}

void LaneOversampler::downStage (Stage& s, float* left, float* right, int n) noexcept
{
    const float* inLeft = s.buffer.getReadPointer (0);
    const float* inRight = s.buffer.getReadPointer (1);
    const size_t pairs = s.down.size();
    float delayLeft = s.delayLeft, delayRight = s.delayRight;
    for (int i = 0; i < n; ++i)
    {
        const Float4 x =
            branches (Float4 (inLeft[2 * i], inRight[2 * i], inLeft[2 * i + 1], inRight[2 * i + 1]), s.down.data(),
                      s.downState.data(), pairs, s.downHasLast, s.downLast, s.downLastState);
        left[i] = (delayLeft + x.lane0()) * 0.5f;
        right[i] = (delayRight + x.lane1()) * 0.5f;
        delayLeft = x.lane (2);
        delayRight = x.lane (3);
    }
    s.delayLeft = delayLeft;
    s.delayRight = delayRight;
}

juce::dsp::AudioBlock<float> LaneOversampler::processSamplesUp (const juce::dsp::AudioBlock<float>& input) noexcept
{
    const int n = static_cast<int> (input.getNumSamples());
    const float* left = input.getChannelPointer (0);
    const float* right = input.getNumChannels() > 1 ? input.getChannelPointer (1) : left;
    int length = n;
    for (auto& s : stages)
    {
        upStage (s, left, right, length);
        left = s.buffer.getReadPointer (0);
        right = s.buffer.getReadPointer (1);
        length *= 2;
    }
    return juce::dsp::AudioBlock<float> (stages.back().buffer).getSubBlock (0, static_cast<size_t> (length));
}

void LaneOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept
{
    const int n = static_cast<int> (output.getNumSamples());
    const int channels = static_cast<int> (output.getNumChannels());
    int length = n << (stages.size() - 1);
    for (size_t j = stages.size() - 1; j > 0; --j)
    {
        auto& target = stages[j - 1].buffer;
        downStage (stages[j], target.getWritePointer (0), target.getWritePointer (1), length);
        length /= 2;
    }
    float* left = output.getChannelPointer (0);
    float* right = channels > 1 ? output.getChannelPointer (1) : monoRight.getWritePointer (0);
    downStage (stages.front(), left, right, n);

    if (fractionalDelay > 0.0f)
    {
        applyFractionalDelay (output.getChannelPointer (0), channels > 1 ? output.getChannelPointer (1) : nullptr, n);
    }
}
} // namespace solvark
