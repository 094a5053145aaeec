#include "plugin/SolvarkProcessor.h"

#include <cmath>

namespace
{
enum RampIndex
{
    driveRamp,
    makeupRamp,
    attackRamp,
    releaseRamp,
    hpfRamp,
    wetRamp
};

constexpr double presetSwitchHoldMs = 60.0;

float rmsOf (const juce::AudioBuffer<float>& buffer, int channel, int numSamples)
{
    if (numSamples == 0 || buffer.hasBeenCleared())
        return 0.0f;
    const float* data = buffer.getReadPointer (channel);
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += static_cast<double> (data[i]) * static_cast<double> (data[i]);
    return static_cast<float> (std::sqrt (sum / numSamples));
}
} // namespace

void SolvarkProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    platform.onAudioBlock (buffer, midi, false);
    midi.clear();

    // A host that processes before preparing gets the input back unchanged.
    if (dryRing.getNumSamples() == 0)
        return;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = processedChannels (buffer);

    int sidechainChannels =
        getBusCount (true) > 1 && getBus (true, 1)->isEnabled() ? getChannelCountOfBus (true, 1) : 0;
    const int sidechainFirst = sidechainChannels > 0 ? getChannelIndexInProcessBlockBuffer (true, 1, 0) : 0;
    if (sidechainFirst + sidechainChannels > buffer.getNumChannels())
        sidechainChannels = 0; // the host left the sidechain out of this buffer

    // A sidechain that shares an output channel must be kept aside, in a copy
    // sized at prepare: a larger block than the host announced goes through in
    // pieces (the output does not depend on where blocks split).
    const int piece = sidechainCopy.getNumSamples();
    if (sidechainChannels > 0 && sidechainFirst < numChannels && numSamples > piece)
    {
        for (int start = 0; start < numSamples; start += piece)
        {
            juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                           juce::jmin (piece, numSamples - start));
            processAudio (part, numChannels, sidechainFirst, sidechainChannels);
        }
        return;
    }
    processAudio (buffer, numChannels, sidechainFirst, sidechainChannels);
}

void SolvarkProcessor::processAudio (juce::AudioBuffer<float>& buffer, int numChannels, int sidechainFirst,
                                     int sidechainChannels)
{
    const int numSamples = buffer.getNumSamples();
    const bool sidechainCopied =
        sidechainChannels > 0 && keepSidechain (buffer, numChannels, sidechainFirst, sidechainChannels);

    prepareChannels (buffer);

    float level = 0.0f;
    for (int ch = 0; ch < numChannels; ++ch)
        level = juce::jmax (level, rmsOf (buffer, ch, numSamples));
    inputLevelDb = juce::Decibels::gainToDecibels (level, -100.0f);

    const int blockStart = dryRingWritePos;
    writeDryRing (buffer, numChannels, false);

    updateVoicing (numSamples, false);
    engine.setParameters (fillEngineParams(), isNonRealtime());

    const int latency = engine.getLatencySamples();
    if (latency != reportedLatency.load (std::memory_order_relaxed))
        pendingLatency = latency;

    float reduction = 0.0f;
    if (sidechainCopied)
    {
        const juce::AudioBuffer<float> sidechain (sidechainCopy.getArrayOfWritePointers(), sidechainChannels,
                                                  numSamples);
        reduction = engine.process (buffer, numChannels, &sidechain);
    }
    else if (sidechainChannels > 0)
    {
        const auto sidechain = getBusBuffer (buffer, true, 1);
        reduction = engine.process (buffer, numChannels, &sidechain);
    }
    else
    {
        reduction = engine.process (buffer, numChannels, nullptr);
    }
    gainReductionDb = voicing.wetScale > 0.0f ? reduction : 0.0f;

    if (deltaValue->load() > 0.5f && voicing.wetScale < 1.0f)
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.applyGain (ch, 0, numSamples, voicing.wetScale);

    applyOutputGain (buffer, numChannels);
    applyBypassFade (buffer, numChannels, blockStart);

    const int fadeChannels = juce::jmin (getMainBusNumOutputChannels(), buffer.getNumChannels());
    if (fadeChannels > 0)
    {
        juce::ScopedNoDenormals fadeNoDenormals;
        solvark::presetSwitchFade (platform.fader, buffer.getArrayOfWritePointers(), fadeChannels, numSamples,
                                   engine.getSampleRate(), latency, presetSwitchHoldMs);
    }
}

void SolvarkProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    platform.onAudioBlock (buffer, midi, true);
    midi.clear();
    prepareChannels (buffer);

    const int numChannels = processedChannels (buffer);
    writeDryRing (buffer, numChannels, true);
}

int SolvarkProcessor::processedChannels (const juce::AudioBuffer<float>& buffer) const noexcept
{
    return juce::jmin (buffer.getNumChannels(), getMainBusNumOutputChannels(), 2);
}

bool SolvarkProcessor::keepSidechain (const juce::AudioBuffer<float>& buffer, int numChannels, int first,
                                      int sidechainChannels) noexcept
{
    // With a mono input on a stereo output the sidechain shares its first
    // buffer channel with the second output channel, which the mono copy and
    // the engine overwrite: keep the sidechain aside first.
    const int numSamples = buffer.getNumSamples();
    if (first >= numChannels || sidechainChannels > sidechainCopy.getNumChannels() ||
        numSamples > sidechainCopy.getNumSamples())
        return false;
    for (int ch = 0; ch < sidechainChannels; ++ch)
        sidechainCopy.copyFrom (ch, 0, buffer, first + ch, 0, numSamples);
    return true;
}

void SolvarkProcessor::prepareChannels (juce::AudioBuffer<float>& buffer) const
{
    const int numSamples = buffer.getNumSamples();
    const int inputs = getMainBusNumInputChannels();
    const int outputs = getMainBusNumOutputChannels();

    if (inputs == 1 && outputs == 2)
    {
        if (numSamples > 0 && !buffer.hasBeenCleared() && buffer.getNumChannels() >= 2)
            buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);
        return;
    }
    if (buffer.hasBeenCleared())
        return;
    for (int ch = inputs; ch < juce::jmin (outputs, buffer.getNumChannels()); ++ch)
        buffer.clear (ch, 0, numSamples);
}

void SolvarkProcessor::writeDryRing (juce::AudioBuffer<float>& buffer, int numChannels, bool bypassed) noexcept
{
    const int length = dryRing.getNumSamples();
    if (length == 0)
        return;

    const int numSamples = buffer.getNumSamples();
    const int delay = dryRingDelay();
    const int channels = juce::jmin (numChannels, dryRing.getNumChannels());

    for (int ch = 0; ch < channels; ++ch)
    {
        float* ring = dryRing.getWritePointer (ch);
        float* data = buffer.getWritePointer (ch);
        int w = dryRingWritePos;

        if (!bypassed)
        {
            for (int done = 0; done < numSamples;)
            {
                const int chunk = juce::jmin (numSamples - done, length - w);
                std::copy (data + done, data + done + chunk, ring + w);
                done += chunk;
                w = (w + chunk) % length;
            }
            continue;
        }

        // The host switched us off: pass the input delayed by the latency it
        // compensates for.
        for (int i = 0; i < numSamples; ++i)
        {
            ring[w] = data[i];
            data[i] = ring[(w + length - delay) % length];
            w = w + 1 == length ? 0 : w + 1;
        }
    }

    dryRingWritePos = static_cast<int> ((static_cast<juce::int64> (dryRingWritePos) + numSamples) % length);
}

void SolvarkProcessor::updateVoicing (int numSamples, bool force) noexcept
{
    solvark::VoicingInputs inputs;
    inputs.mode = juce::roundToInt (modeValue->load());
    inputs.amount = amountValue->load();
    inputs.snap = snapValue->load();
    inputs.hot = hotValue->load() > 0.5f;
    inputs.scHpf = juce::roundToInt (scHpfValue->load());
    voicing = solvark::computeVoicing (inputs);

    const std::array<float, 6> targets{voicing.driveDb,
                                       voicing.makeupDb,
                                       std::log (voicing.attack),
                                       std::log (voicing.release),
                                       voicing.hpfHz > 0.0f ? std::log (voicing.hpfHz) : 0.0f,
                                       voicing.wetScale};

    if (force)
    {
        for (size_t i = 0; i < ramps.size(); ++i)
            ramps[i].jumpTo (targets[i]);
    }
    else
    {
        for (auto i : {driveRamp, makeupRamp, attackRamp, releaseRamp, wetRamp})
            ramps[static_cast<size_t> (i)].advance (targets[static_cast<size_t> (i)], numSamples, rampLength);

        // A detector filter switches on or off at once and glides only
        // between two corners.
        auto& hpf = ramps[hpfRamp];
        if (voicing.hpfHz <= 0.0f)
            hpf.jumpTo (0.0f);
        else if (hpf.target > 0.0f)
            hpf.advance (targets[hpfRamp], numSamples, rampLength);
        else
            hpf.jumpTo (targets[hpfRamp]);
    }

    voicing.driveDb = ramps[driveRamp].current;
    voicing.makeupDb = ramps[makeupRamp].current;
    voicing.attack = std::exp (ramps[attackRamp].current);
    voicing.release = std::exp (ramps[releaseRamp].current);
    voicing.hpfHz = ramps[hpfRamp].target > 0.0f ? std::exp (ramps[hpfRamp].current) : 0.0f;
    voicing.wetScale = ramps[wetRamp].current;
}

solvark::EngineParams SolvarkProcessor::fillEngineParams() const noexcept
{
    solvark::EngineParams params;
    solvark::applyVoicing (voicing, params);
    params.stage.thresholdDb = -18.0f;
    params.stage.hpfOrder = 1;

    params.mix = juce::jlimit (0.0f, 1.0f, mixValue->load() * 0.01f * voicing.wetScale);
    params.delta = deltaValue->load() > 0.5f;
    params.externalSidechain = scExtValue->load() > 0.5f;
    applyLatencySettings (params);
    return params;
}

void SolvarkProcessor::applyLatencySettings (solvark::EngineParams& params) const noexcept
{
    params.lookaheadAlways = true;
    params.oversampling = juce::jlimit (0, 2, juce::roundToInt (osValue->load()));
    params.offlineOversampling = osOfflineValue->load() > 0.5f ? 2 : 0;
}

float SolvarkProcessor::outputGainTarget() const noexcept
{
    return juce::Decibels::decibelsToGain (outputValue->load(), -100.0f);
}

float SolvarkProcessor::bypassFadeTarget() const noexcept { return bypassValue->load() > 0.5f ? 1.0f : 0.0f; }

int SolvarkProcessor::dryRingDelay() const noexcept
{
    return juce::jlimit (0, dryRing.getNumSamples() - 1, engine.getLatencySamples());
}

void SolvarkProcessor::applyOutputGain (juce::AudioBuffer<float>& buffer, int numChannels) noexcept
{
    const int numSamples = buffer.getNumSamples();
    outputGain.setTargetValue (outputGainTarget());

    if (outputGain.isSmoothing())
    {
        float* const* channels = buffer.getArrayOfWritePointers();
        for (int i = 0; i < numSamples; ++i)
        {
            const float gain = outputGain.getNextValue();
            for (int ch = 0; ch < numChannels; ++ch)
                channels[ch][i] *= gain;
        }
    }
    else if (const float gain = outputGain.getTargetValue(); !juce::exactlyEqual (gain, 1.0f))
    {
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.applyGain (ch, 0, numSamples, gain);
    }
}

void SolvarkProcessor::applyBypassFade (juce::AudioBuffer<float>& buffer, int numChannels, int blockStart) noexcept
{
    bypassFade.setTargetValue (bypassFadeTarget());
    if (!bypassFade.isSmoothing() && juce::exactlyEqual (bypassFade.getCurrentValue(), 0.0f))
        return;

    const int length = dryRing.getNumSamples();
    if (length == 0)
        return;
    const int delay = dryRingDelay();
    const int channels = juce::jmin (numChannels, dryRing.getNumChannels());

    float* const* out = buffer.getArrayOfWritePointers();
    const float* const* ring = dryRing.getArrayOfReadPointers();
    for (int j = 0; j < buffer.getNumSamples(); ++j)
    {
        const float b = bypassFade.getNextValue();
        const int k = static_cast<int> ((static_cast<juce::int64> (blockStart) + j + 2 * length - delay) % length);
        for (int ch = 0; ch < channels; ++ch)
        {
            float& sample = out[ch][j];
            const float dry = ring[ch][k];
            if (b >= 1.0f)
            {
                sample = dry;
            }
            else
            {
                const float d = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * b);
                sample = sample + (dry - sample) * d;
            }
        }
    }
}
