#include "engine/CompressorEngine.h"

#include <algorithm>
#include <cmath>

namespace solvark
{
namespace
{
    constexpr float pi = 3.14159265358979f;
}

float CompressorEngine::process (juce::AudioBuffer<float>& buffer, int numChannels,
                                 const juce::AudioBuffer<float>* sidechain)
{
    juce::ScopedNoDenormals noDenormals;

    const int channels = std::min (buffer.getNumChannels(), numChannels);
    const int k = std::min (channels, 2);
    const int n = buffer.getNumSamples();
    if (channels <= 0 || n <= 0)
        return 0.0f;

    sidechainInUse = settings.externalSidechain && sidechain != nullptr && sidechain->getNumChannels() >= 1 &&
                     sidechain->getNumSamples() >= n;
    meter = 0.0f;

    for (int start = 0; start < n;)
    {
        const int len = std::min (n - start, maxBlock);

        if (isSwitchPending() && fadeOutCounter <= 0)
            applyPendingSwitch();

        const bool cleared = buffer.hasBeenCleared();
        for (int c = 0; c < k; ++c)
        {
            if (cleared)
                dryCopy.clear (c, 0, len);
            else
                dryCopy.copyFrom (c, 0, buffer, c, start, len);
        }

        auto* const* channelData = buffer.getArrayOfWritePointers();
        if (driveGain.isSmoothing())
        {
            for (int i = 0; i < len; ++i)
            {
                const float d = driveGain.getNextValue();
                for (int c = 0; c < k; ++c)
                    channelData[c][start + i] *= d;
            }
        }
        else
        {
            for (int c = 0; c < k; ++c)
                juce::FloatVectorOperations::multiply (channelData[c] + start, driveGain.getTargetValue(), len);
        }

        runLookahead (channelData, start, len, k);

        juce::dsp::AudioBlock<float> sidechainBlock;
        if (sidechainInUse)
        {
            const bool scCleared = sidechain->hasBeenCleared();
            for (int c = 0; c < 2; ++c)
            {
                const int source = std::min (c, sidechain->getNumChannels() - 1);
                if (scCleared)
                    sidechainCopy.clear (c, 0, len);
                else
                    sidechainCopy.copyFrom (c, 0, *sidechain, source, start, len);
            }
            sidechainBlock = juce::dsp::AudioBlock<float> (sidechainCopy).getSubBlock (0, (size_t) len);
            if (osIndex > 0 && sidechainOversamplers[(size_t) osIndex - 1] != nullptr)
                sidechainBlock = sidechainOversamplers[(size_t) osIndex - 1]->processSamplesUp (sidechainBlock);
        }
        const auto* scBlock = sidechainInUse ? &sidechainBlock : nullptr;

        juce::dsp::AudioBlock<float> view (channelData, (size_t) k, (size_t) start, (size_t) len);
        if (osIndex > 0 && mainOversamplers[(size_t) osIndex - 1] != nullptr)
        {
            // The oversamplers are made for two channels; a mono input gets a silent partner.
            float* pair[2] = {channelData[0] + start, k > 1 ? channelData[1] + start : monoPartner.getWritePointer (0)};
            if (k < 2)
                juce::FloatVectorOperations::clear (pair[1], len);
            juce::dsp::AudioBlock<float> pairView (pair, 2, (size_t) len);
            auto& os = *mainOversamplers[(size_t) osIndex - 1];
            auto up = os.processSamplesUp (pairView);
            processStereo (up, k, scBlock);
            os.processSamplesDown (pairView);
        }
        else
        {
            processStereo (view, k, scBlock);
        }

        mixOutput (channelData, start, len, k);
        start += len;
    }
    return meter;
}

void CompressorEngine::runLookahead (float* const* channelData, int start, int len, int channels)
{
    constexpr int mask = lookaheadRingSize - 1;
    const int delay = lookaheadDelay;
    if (delay < 1)
    {
        for (int i = 0; i < len; ++i)
        {
            for (int c = 0; c < channels; ++c)
                lookaheadRing.setSample (c, lookaheadWrite, channelData[c][start + i]);
            lookaheadWrite = (lookaheadWrite + 1) & mask;
        }
        hintEnable.skip (len);
        return;
    }

    const bool active = current.isActive();
    const GainCurve curve (current.getThreshold(), 1.0f - 1.0f / current.getRatio(), current.getKnee());
    const Float4 slope (curve.slope);
    auto* const* ring = lookaheadRing.getArrayOfWritePointers();

    // Delay each channel and collect the peak of the candidates ahead of it (in the hint vector),
    // then levels and hints four samples at a time; only the hold and release go sample by sample.
    float* peaks = hints.data();
    for (int c = 0; c < channels; ++c)
    {
        float* samples = channelData[c] + start;
        float* line = ring[c];
        int write = lookaheadWrite;
        for (int i = 0; i < len; ++i)
        {
            line[write] = samples[i];
            const float candidate = std::fabs (line[(write - delay + holdLength) & mask]);
            samples[i] = line[(write - delay) & mask];
            peaks[i] = c == 0 ? candidate : std::max (peaks[i], candidate);
            write = (write + 1) & mask;
        }
    }
    lookaheadWrite = (lookaheadWrite + len) & mask;

    // A settled smoother hands out its target: skip its per-sample bookkeeping.
    const bool steadyEnable = !hintEnable.isSmoothing();
    const float enable = hintEnable.getTargetValue();
    for (int base = 0; base < len; base += 4)
    {
        const int count = std::min (4, len - base);
        Float4 peak4;
        if (count == 4)
            peak4 = Float4 (peaks[base], peaks[base + 1], peaks[base + 2], peaks[base + 3]);
        else
            peak4 = Float4 (peaks[base], count > 1 ? peaks[base + 1] : 0.0f, count > 2 ? peaks[base + 2] : 0.0f, 0.0f);
        const Float4 level = max (amplitudeToDb (peak4), Float4 (-120.0f));
        const Float4 reduction = active ? curve.reduction (level, slope, 0xf) : Float4 (0.0f);
        for (int j = 0; j < count; ++j)
        {
            const float hint = reduction.lane (j);
            if (hint >= heldReduction)
            {
                heldReduction = hint;
                holdCounter = holdLength;
            }
            else if (holdCounter < 1)
            {
                heldReduction = (heldReduction - hint) * hintRelease + hint;
            }
            else
            {
                --holdCounter;
            }
            hints[(size_t) (base + j)] = (steadyEnable ? enable : hintEnable.getNextValue()) * heldReduction;
        }
    }
}

void CompressorEngine::processStereo (juce::dsp::AudioBlock<float>& block, int channels,
                                      const juce::dsp::AudioBlock<float>* sidechainBlock)
{
    const int shift = std::max (osIndex, 0);
    if (crossFadeCounter == -1)
    {
        crossFadeLength = std::max (1, static_cast<int> (std::round (sampleRate * 0.02 * (1 << shift))));
        crossFadeCounter = crossFadeLength;
    }

    const int m = static_cast<int> (block.getNumSamples());
    float* left = block.getChannelPointer (0);
    float* makeup = stageScratch.getWritePointer (0);
    float* right = channels > 1 ? block.getChannelPointer (1) : stageScratch.getWritePointer (1);
    if (channels < 2)
        std::copy (left, left + m, right);
    for (int i = 0; i < m; ++i)
        makeup[i] = makeupGain.getNextValue();

    FetStage::BlockInputs inputs;
    inputs.makeup = makeup;
    if (sidechainBlock != nullptr)
    {
        inputs.sidechainLeft = sidechainBlock->getChannelPointer (0);
        inputs.sidechainRight = sidechainBlock->getChannelPointer (1);
    }
    if (lookaheadDelay >= 1)
    {
        inputs.hints = hints.data();
        inputs.hintShift = shift;
        const int baseSamples = std::min ((m + (1 << shift) - 1) >> shift, static_cast<int> (hints.size()));
        for (int i = 0; i < baseSamples; ++i)
            meter = std::max (meter, hints[(size_t) i]);
    }

    const int fading = std::min (m, std::max (crossFadeCounter, 0));
    float* previousLeft = stageScratch.getWritePointer (2);
    float* previousRight = stageScratch.getWritePointer (3);
    if (fading > 0)
    {
        std::copy (left, left + fading, previousLeft);
        std::copy (right, right + fading, previousRight);
    }

    meter = std::max (meter, current.processBlock (left, right, m, inputs));

    if (fading > 0)
    {
        previous.processBlock (previousLeft, previousRight, fading, inputs);
        for (int i = 0; i < fading; ++i)
        {
            const float w = 1.0f - static_cast<float> (crossFadeCounter) / static_cast<float> (crossFadeLength);
            left[i] = previousLeft[i] + (left[i] - previousLeft[i]) * w;
            right[i] = previousRight[i] + (right[i] - previousRight[i]) * w;
            --crossFadeCounter;
        }
    }
}

void CompressorEngine::mixOutput (float* const* channelData, int start, int len, int channels)
{
    constexpr int mask = delayRingSize - 1;
    float inverseGain = 0.0f;
    if (settings.delta || deltaAmount.isSmoothing() || deltaAmount.getCurrentValue() > 0.0f)
    {
        const float staticGain = std::pow (10.0f, settings.makeupDb / 20.0f) * driveGain.getCurrentValue();
        inverseGain = staticGain > 0.0f ? 1.0f / staticGain : 0.0f;
    }

    auto* const* wetRing = wetPadRing.getArrayOfWritePointers();
    auto* const* dryRing = dryDelayRing.getArrayOfWritePointers();
    const int pad = wetPad;
    const int dryOffset = std::min (dryDelay, mask);

    const bool pending = isSwitchPending();
    if (!wetMix.isSmoothing() && !deltaAmount.isSmoothing() && deltaAmount.getCurrentValue() <= 0.0f && !pending &&
        fadeInCounter <= 0)
    {
        // Steady settings, no fade: the same mix, a channel at a time.
        const float v = wetMix.getTargetValue();
        const bool dryOnly = v <= 0.0f;
        for (int c = 0; c < channels; ++c)
        {
            float* out = channelData[c] + start;
            const float* dryIn = dryCopy.getReadPointer (c);
            float* wetLine = wetRing[c];
            float* dryLine = dryRing[c];
            int wetWrite = wetPadWrite, dryWrite = dryDelayWrite;
            for (int i = 0; i < len; ++i)
            {
                float wet = out[i];
                if (pad > 0)
                {
                    wetLine[wetWrite] = wet;
                    wet = wetLine[(wetWrite - pad) & mask];
                }
                dryLine[dryWrite] = dryIn[i];
                const float dry = dryLine[(dryWrite - dryOffset) & mask];
                out[i] = softClip (dryOnly ? dry : dry + (wet - dry) * v);
                wetWrite = (wetWrite + 1) & mask;
                dryWrite = (dryWrite + 1) & mask;
            }
        }
        wetPadWrite = (wetPadWrite + len) & mask;
        dryDelayWrite = (dryDelayWrite + len) & mask;
        return;
    }

    for (int i = 0; i < len; ++i)
    {
        const float v = wetMix.getNextValue();
        const float o = deltaAmount.getNextValue();
        const bool dryOnly = v <= 0.0f && !wetMix.isSmoothing();

        for (int c = 0; c < channels; ++c)
        {
            float wet = channelData[c][start + i];
            if (pad > 0)
            {
                wetRing[c][wetPadWrite] = wet;
                wet = wetRing[c][(wetPadWrite - pad) & mask];
            }
            dryRing[c][dryDelayWrite] = dryCopy.getSample (c, i);
            const float dry = dryRing[c][(dryDelayWrite - dryOffset) & mask];

            float out = dryOnly ? dry : dry + (wet - dry) * v;
            if (o > 0.0f)
                out = out + ((dry - wet * inverseGain) - out) * o;
            channelData[c][start + i] = softClip (out);
        }
        wetPadWrite = (wetPadWrite + 1) & mask;
        dryDelayWrite = (dryDelayWrite + 1) & mask;

        float fade = 1.0f;
        if (!pending && fadeInCounter > 0)
        {
            fade =
                0.5f -
                0.5f * std::cos ((1.0f - static_cast<float> (fadeInCounter) / static_cast<float> (fadeInLength)) * pi);
            --fadeInCounter;
        }
        else if (pending)
        {
            fade =
                0.5f - 0.5f * std::cos (static_cast<float> (fadeOutCounter) * pi / static_cast<float> (fadeOutLength));
            if (fadeOutCounter > 0)
                --fadeOutCounter;
        }
        else
        {
            continue;
        }
        for (int c = 0; c < channels; ++c)
            channelData[c][start + i] *= fade;
    }
}
} // namespace solvark
