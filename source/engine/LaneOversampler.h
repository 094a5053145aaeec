#pragma once

#include "engine/Float4.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <vector>

namespace solvark
{
/** JUCE's polyphase IIR oversampler (half-band stages, integer latency) for a stereo pair,
    computed with both channels and both polyphase branches in the four lanes: lanes 0 and 1
    run the direct branch of left and right, lanes 2 and 3 the delayed branch. Every lane does
    the operations JUCE's filters do, in the same order, so the samples are the same bits as
    JUCE's (with its snapping of tiny states turned off).

    A mono block runs the left channel in both lane pairs; only channel 0 is written back.
    Allocates only in the constructor. */
class LaneOversampler
{
public:
    /** `numStages` 2x stages (1 = 2x, 2 = 4x, 3 = 8x), for blocks of up to `maxBlock` samples. */
    LaneOversampler (int numStages, int maxBlock);

    /** The latency in samples at the base rate, including the fractional delay that makes it whole. */
    float getLatencyInSamples() const noexcept { return latency; }
    int getFactor() const noexcept { return 1 << static_cast<int> (stages.size()); }

    void reset() noexcept;

    /** Up-samples `len` samples of `numChannels` (1 or 2) channels; returns the oversampled
        block (two channels, len x factor samples) that processSamplesDown reads back. */
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<float>& input) noexcept;

    /** Down-samples the oversampled block back into `output` (its channel count and length). */
    void processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept;

private:
    struct Stage
    {
        std::vector<Float4> up, down; // lane coefficients of the branch pairs
        Float4 upLast{}, downLast{};  // the direct branch's extra section, if any
        bool upHasLast = false, downHasLast = false;
        std::vector<Float4> upState, downState; // per section
        Float4 upLastState{}, downLastState{};
        float delayLeft = 0.0f, delayRight = 0.0f;
        juce::AudioBuffer<float> buffer; // the stage's output rate
    };

    static void upStage (Stage& s, const float* left, const float* right, int n) noexcept;
    static void downStage (Stage& s, float* left, float* right, int n) noexcept;

    /** JUCE's Thiran fractional delay line, reduced to the two inputs it reads back. */
    struct Thiran
    {
        int whole = 0;
        float alpha = 0.0f;
        bool fractionZero = true;
        float previous[2]{}, beforePrevious[2]{}, output[2]{};
    };
    void applyFractionalDelay (float* left, float* right, int n) noexcept;

    std::vector<Stage> stages;
    float latency = 0.0f, fractionalDelay = 0.0f;
    Thiran thiran;
    juce::AudioBuffer<float> monoRight;
};
} // namespace solvark
