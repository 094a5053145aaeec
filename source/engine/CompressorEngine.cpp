#include "engine/CompressorEngine.h"

#include <algorithm>
#include <cmath>

namespace solvark
{
namespace
{
    float clampUnit (float x) noexcept { return x >= 0.0f ? (x <= 1.0f ? x : 1.0f) : 0.0f; }

    float dbToGain (float db) noexcept { return db > -100.0f ? std::pow (10.0f, db / 20.0f) : 0.0f; }

    float driveTarget (const EngineParams& p) noexcept
    {
        const int rev = std::clamp (p.stage.revision, 0, 3);
        return dbToGain (p.driveDb - 24.0f + RevisionTable[(size_t) rev].driveOffsetDb);
    }

    /** A multiplicative ramp cannot start or end at 0: such a change jumps instead. */
    void setGainTarget (juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>& value,
                        float target) noexcept
    {
        if (target > 0.0f && value.getCurrentValue() > 0.0f)
            value.setTargetValue (target);
        else if (!exactlyEqual (target, value.getTargetValue()) || !exactlyEqual (target, value.getCurrentValue()))
            value.setCurrentAndTargetValue (target);
    }

    int samplesFor (double rate, double seconds) noexcept
    {
        return std::max (1, static_cast<int> (std::round (rate * seconds)));
    }

    bool structuralChange (const FetStageParams& a, const FetStageParams& b) noexcept
    {
        return a.revision != b.revision || a.ratioCode != b.ratioCode || a.hpfOrder != b.hpfOrder;
    }
} // namespace

const float softClipKnee = std::pow (10.0f, 0.75f);
const float softClipCeiling = std::pow (10.0f, 1.05f);

float softClipAboveKnee (float x) noexcept
{
    const float range = softClipCeiling - softClipKnee;
    return std::copysign (softClipKnee + range * std::tanh ((std::fabs (x) - softClipKnee) / range), x);
}

CompressorEngine::CompressorEngine() = default;
CompressorEngine::~CompressorEngine() = default;

void CompressorEngine::prepare (double newSampleRate, int maximumBlockSize, const EngineParams& params,
                                bool nonRealtime)
{
    settings = params;
    sampleRate = newSampleRate;
    maxBlock = std::max (maximumBlockSize, 1);

    try
    {
        allocateForBlocks();
    }
    catch (...)
    {
        // Out of memory: no buffer is left sized for blocks other than maxBlock; empty ones make the
        // next prepare allocate them all again.
        for (auto* buffer :
             {&dryCopy, &sidechainCopy, &monoPartner, &stageScratch, &wetPadRing, &dryDelayRing, &lookaheadRing})
            *buffer = {};
        throw;
    }

    // The 20 ms ramps take the single-precision 0.02 (959 steps at 48 kHz), the delta ramp the exact one.
    const int twentyMs = static_cast<int> (std::floor (sampleRate * static_cast<double> (0.02f)));
    driveGain.reset (twentyMs);
    wetMix.reset (twentyMs);
    deltaAmount.reset (static_cast<int> (std::floor (sampleRate * 0.02)));
    hintEnable.reset (static_cast<int> (std::floor (sampleRate * 0.03)));

    clearSignalBuffers();
    hintRelease = static_cast<float> (std::exp (-1.0 / (sampleRate * 0.06)));

    deltaAmount.setCurrentAndTargetValue (params.delta ? 1.0f : 0.0f);
    hintEnable.setCurrentAndTargetValue (params.lookaheadMs > 0.0f ? 1.0f : 0.0f);
    crossFadeCounter = 0;
    pendingIndex = pendingDelay = -1;
    fadeInCounter = fadeOutCounter = 0;

    for (int i = 0; i < static_cast<int> (preparedOversamplerLatency.size()); ++i)
        preparedOversamplerLatency[(size_t) i] = oversamplerLatency (i);
    preparedLookahead = lookaheadSamples();

    osIndex = -1;
    setParameters (params, nonRealtime);

    driveGain.setCurrentAndTargetValue (driveTarget (params));
    wetMix.setCurrentAndTargetValue (clampUnit (params.mix));
}

void CompressorEngine::allocateForBlocks()
{
    for (int i = 1; i <= 3; ++i)
        for (auto* set : {&mainOversamplers, &sidechainOversamplers})
            (*set)[(size_t) i - 1] = std::make_unique<Oversampler> (i, maxBlock);

    dryCopy.setSize (2, maxBlock, false, false, true);
    sidechainCopy.setSize (2, maxBlock, false, false, true);
    monoPartner.setSize (1, maxBlock, false, false, true);
    stageScratch.setSize (4, maxBlock * 8, false, false, true);
    wetPadRing.setSize (2, delayRingSize, false, false, true);
    dryDelayRing.setSize (2, delayRingSize, false, false, true);
    lookaheadRing.setSize (2, lookaheadRingSize, false, false, true);
    hints.resize ((size_t) maxBlock);
}

void CompressorEngine::reset() noexcept
{
    if (osIndex < 0)
        return;

    if (isSwitchPending())
        applyPendingSwitch();
    crossFadeCounter = 0;
    fadeInCounter = fadeOutCounter = 0;

    for (auto* gain : {&driveGain, &makeupGain})
        gain->setCurrentAndTargetValue (gain->getTargetValue());
    for (auto* value : {&wetMix, &deltaAmount, &hintEnable})
        value->setCurrentAndTargetValue (value->getTargetValue());

    current.reset();
    resetOversamplers();
    clearSignalBuffers();
}

void CompressorEngine::clearSignalBuffers() noexcept
{
    for (auto* buffer : {&lookaheadRing, &wetPadRing, &dryDelayRing, &dryCopy, &sidechainCopy, &stageScratch})
        buffer->clear();
    std::fill (hints.begin(), hints.end(), 0.0f);
    lookaheadWrite = wetPadWrite = dryDelayWrite = 0;
    holdCounter = 0;
    heldReduction = 0.0f;
    meter = 0.0f;
}

void CompressorEngine::resetOversamplers() noexcept
{
    if (osIndex > 0)
        for (auto* set : {&mainOversamplers, &sidechainOversamplers})
            if (auto& os = (*set)[(size_t) osIndex - 1])
                os->reset();
}

std::pair<int, int> CompressorEngine::oversamplingIndices (const EngineParams& params) noexcept
{
    const int realtimeIndex = std::clamp (params.oversampling, 0, 2);
    const int offlineIndex =
        params.offlineOversampling > 0 ? std::clamp (params.offlineOversampling, 1, 3) : realtimeIndex;
    return {realtimeIndex, offlineIndex};
}

int CompressorEngine::latencyFor (const EngineParams& params) const noexcept
{
    const int lookahead = preparedLookahead.load();
    if (lookahead < 0)
        return -1;
    const auto [realtimeIndex, offlineIndex] = oversamplingIndices (params);
    const int delay = params.lookaheadMs > 0.0f || params.lookaheadAlways ? lookahead : 0;
    return delay + std::max (preparedOversamplerLatency[(size_t) realtimeIndex].load(),
                             preparedOversamplerLatency[(size_t) offlineIndex].load());
}

int CompressorEngine::oversamplerLatency (int index) const noexcept
{
    if (index <= 0 || mainOversamplers[(size_t) index - 1] == nullptr)
        return 0;
    return static_cast<int> (std::round (mainOversamplers[(size_t) index - 1]->getLatencyInSamples()));
}

void CompressorEngine::setParameters (const EngineParams& newParams, bool nonRealtime)
{
    EngineParams params = newParams;
    if (hasSettings)
    {
        if (crossFadeCounter != 0)
        {
            // A structural change waits for the running cross-fade; the next block picks it up.
            params.stage.revision = settings.stage.revision;
            params.stage.ratioCode = settings.stage.ratioCode;
            params.stage.hpfOrder = settings.stage.hpfOrder;
        }
        if (structuralChange (params.stage, settings.stage))
        {
            previous = current;
            crossFadeCounter = -1;
        }
    }
    hasSettings = true;
    settings = params;
    nonRealtimeFlag = nonRealtime;

    setGainTarget (driveGain, driveTarget (params));
    setGainTarget (makeupGain, dbToGain (params.makeupDb));
    wetMix.setTargetValue (clampUnit (params.mix));
    deltaAmount.setTargetValue (params.delta ? 1.0f : 0.0f);

    current.configure (params.stage);

    int delay = 0, hold = 0;
    if (params.lookaheadMs > 0.0f || params.lookaheadAlways)
    {
        delay = lookaheadSamples();
        const int p = static_cast<int> (std::round (params.lookaheadMs * 0.001 * sampleRate));
        hold = p >= 1 ? std::min (delay, p) : 1;
    }
    hintEnable.setTargetValue (params.lookaheadMs > 0.0f ? 1.0f : 0.0f);

    const auto [realtimeIndex, offlineIndex] = oversamplingIndices (params);
    const int use = nonRealtime && params.offlineOversampling > 0 ? offlineIndex : realtimeIndex;

    const int maxLatency = std::max (oversamplerLatency (realtimeIndex), oversamplerLatency (offlineIndex));
    targetWetPad = std::clamp (maxLatency - oversamplerLatency (use), 0, delayRingSize - 1);
    latency = delay + maxLatency;

    const bool pending = isSwitchPending();
    if (osIndex >= 0 && (use != osIndex || delay != lookaheadDelay))
    {
        if (!pending)
            fadeOutLength = fadeOutCounter = samplesFor (sampleRate, 0.02);
        pendingIndex = use;
        pendingDelay = delay;
        pendingHold = hold;
    }
    else
    {
        if (pending)
        {
            // Rise back from wherever the cancelled fade-out had got to.
            fadeInLength = fadeOutLength;
            fadeInCounter = fadeOutLength - fadeOutCounter;
        }
        pendingIndex = pendingDelay = -1;
        fadeOutCounter = 0;
        wetPad = targetWetPad;
        lookaheadDelay = delay;
        holdLength = hold;
        dryDelay = latency;
        setOversampling (use);
    }
}

void CompressorEngine::setOversampling (int index)
{
    if (index == osIndex)
        return;
    if (osIndex >= 0)
        fadeInLength = fadeInCounter = samplesFor (sampleRate, 0.03);
    osIndex = index;
    crossFadeCounter = 0;

    const double factor = static_cast<double> (1 << index);
    current.setSampleRate (sampleRate * factor);
    current.updateCoefficients();
    current.reset();
    current.setOversampled (index > 0);

    makeupGain.reset (static_cast<int> (std::floor (sampleRate * factor * static_cast<double> (0.02f))));
    resetOversamplers();
}

void CompressorEngine::applyPendingSwitch()
{
    const bool indexChanged = pendingIndex >= 0 && pendingIndex != osIndex;
    if (pendingDelay >= 0)
    {
        holdLength = pendingHold;
        lookaheadDelay = pendingDelay;
    }
    wetPad = targetWetPad;
    dryDelay = latency;
    if (pendingIndex >= 0)
        setOversampling (pendingIndex);
    if (!indexChanged)
        fadeInLength = fadeInCounter = samplesFor (sampleRate, 0.02);
    pendingIndex = pendingDelay = -1;
}
} // namespace solvark
