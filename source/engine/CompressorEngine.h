#pragma once

#include "engine/EngineParams.h"
#include "engine/FetStage.h"
#include "engine/LaneOversampler.h"

#include <array>
#include <atomic>
#include <cmath>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <memory>
#include <vector>

namespace solvark
{
/** Knee (+15 dBFS) and ceiling (+21 dBFS) of the output soft clipper, set once when the module loads. */
extern const float softClipKnee;
extern const float softClipCeiling;
float softClipAboveKnee (float x) noexcept;

/** The output soft clipper: unchanged up to +15 dBFS, never above +21 dBFS. */
inline float softClip (float x) noexcept { return std::fabs (x) <= softClipKnee ? x : softClipAboveKnee (x); }

/** The whole signal path: drive, 2 ms look-ahead, oversampled FET stage with settings
    cross-fades, latency-aligned dry/wet mix, delta and soft clip, for at most two channels.

    Latency: the reported figure is the look-ahead delay plus the larger of the realtime and
    offline oversampling latencies, so it does not change when the host starts an offline render;
    the wet path of the smaller-latency choice is padded to match.

    Threads: prepare, setParameters and process run on whatever thread the host uses for them,
    never concurrently. Only prepare allocates. */
class CompressorEngine
{
public:
    CompressorEngine();
    ~CompressorEngine();

    /** (Re)builds oversamplers and buffers, resets the signal state and applies the settings at
        once, at the oversampling that `nonRealtime` selects, so an offline render starts at the
        rate it keeps. May throw std::bad_alloc. */
    void prepare (double sampleRate, int maximumBlockSize, const EngineParams& params, bool nonRealtime);

    /** Clears the signal state as prepare does (rings, oversamplers and stage of the index in use,
        meter; smoothers at their targets) and keeps the settings, index and latency. A pending
        switch or cross-fade completes at once, so no fade is left over. Allocates nothing, takes
        no lock: the host may call it on the audio thread between blocks. No-op before prepare. */
    void reset() noexcept;

    /** Called before every block. Afterwards getLatencySamples() holds the latency to report. */
    void setParameters (const EngineParams& params, bool nonRealtime);

    /** Processes up to two channels of `buffer` in place; returns the block's largest gain
        reduction in dB. `sidechain` is null when the host gives none. */
    float process (juce::AudioBuffer<float>& buffer, int numChannels,
                   const juce::AudioBuffer<float>* sidechain = nullptr);

    int getLatencySamples() const noexcept { return latency; }
    /** The latency setParameters gives these settings at the prepared rate, from figures that
        prepare fixes: any thread may ask while the engine processes. -1 before prepare. */
    int latencyFor (const EngineParams& params) const noexcept;
    /** The non-realtime flag of the last prepare or setParameters call. */
    bool isNonRealtime() const noexcept { return nonRealtimeFlag; }

    double getSampleRate() const noexcept { return sampleRate; }
    int getMaximumBlockSize() const noexcept { return maxBlock; }
    /** 0 = 1x, 1 = 2x, 2 = 4x, 3 = 8x; -1 before preparation. */
    int getOversamplingIndex() const noexcept { return osIndex; }
    int getWetPad() const noexcept { return wetPad; }
    int getLookaheadDelay() const noexcept { return lookaheadDelay; }
    bool isCrossFading() const noexcept { return crossFadeCounter != 0; }
    bool isSwitchPending() const noexcept { return pendingIndex >= 0 || pendingDelay >= 0; }
    const FetStage& getStage() const noexcept { return current; }
    const EngineParams& getParameters() const noexcept { return settings; }

    CompressorEngine (const CompressorEngine&) = delete;
    CompressorEngine& operator= (const CompressorEngine&) = delete;

private:
    using Oversampler = LaneOversampler;

    void setOversampling (int index);
    void applyPendingSwitch();
    /** Makes the oversamplers and sizes the buffers for blocks of maxBlock samples. */
    void allocateForBlocks();
    /** Empties the delay lines, scratch buffers and look-ahead hold. */
    void clearSignalBuffers() noexcept;
    /** Clears the oversamplers of the index in use. */
    void resetOversamplers() noexcept;
    void processStereo (juce::dsp::AudioBlock<float>& block, int channels,
                        const juce::dsp::AudioBlock<float>* sidechainBlock);
    void runLookahead (float* const* channelData, int start, int length, int channels);
    void mixOutput (float* const* channelData, int start, int length, int channels);
    int oversamplerLatency (int index) const noexcept;
    /** The look-ahead's 2 ms delay at the prepared rate. */
    int lookaheadSamples() const noexcept { return static_cast<int> (std::round (sampleRate * 0.002)); }
    /** Realtime and offline oversampling index of a settings record. */
    static std::pair<int, int> oversamplingIndices (const EngineParams& params) noexcept;

    std::array<std::atomic<int>, 4> preparedOversamplerLatency{};
    std::atomic<int> preparedLookahead{-1};

    double sampleRate = 48000.0;
    int maxBlock = 512;
    EngineParams settings;
    bool nonRealtimeFlag = false;
    int osIndex = -1;
    int latency = 0, wetPad = 0;

    FetStage current, previous;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> driveGain{1.0f}, makeupGain{1.0f};
    juce::SmoothedValue<float> wetMix{1.0f}, deltaAmount{0.0f}, hintEnable{0.0f};

    bool hasSettings = false;
    int crossFadeCounter = 0, crossFadeLength = 1;

    int pendingIndex = -1, pendingDelay = -1, pendingHold = 0, targetWetPad = 0, dryDelay = 0;
    int fadeInCounter = 0, fadeInLength = 1, fadeOutCounter = 0, fadeOutLength = 1;

    std::array<std::unique_ptr<Oversampler>, 3> mainOversamplers, sidechainOversamplers;

    static constexpr int lookaheadRingSize = 4096;
    static constexpr int delayRingSize = 2048;
    juce::AudioBuffer<float> lookaheadRing;
    int lookaheadWrite = 0, lookaheadDelay = 0, holdLength = 0, holdCounter = 0;
    float heldReduction = 0.0f, hintRelease = 0.0f;
    std::vector<float> hints;

    juce::AudioBuffer<float> dryCopy, sidechainCopy;
    juce::AudioBuffer<float> monoPartner;  // the oversamplers' second channel for a mono input
    juce::AudioBuffer<float> stageScratch; // makeup per stage sample, mono right, previous stage's pair
    juce::AudioBuffer<float> wetPadRing, dryDelayRing;
    int wetPadWrite = 0, dryDelayWrite = 0;

    float meter = 0.0f;
    bool sidechainInUse = false;
};
} // namespace solvark
