#pragma once

#include "engine/EngineParams.h"
#include "engine/FetMath.h"
#include "engine/FetTables.h"

#include <cstdint>

namespace solvark
{
/** One stereo FET compressor: a feedback gain-reduction loop around a saturating audio path.
    Left and right run together as lanes 0 and 1 of four-lane vectors; only the detector and
    gain computer are scalar per lane. The engine copies a whole stage (state included) to
    cross-fade structural changes, so everything lives inline: no pointers, no heap. */
class FetStage
{
public:
    enum OptionFlags : std::uint8_t
    {
        always = 1 << 0,
        oversampledPath = 1 << 1,
        softLimit = 1 << 2,
        cubicShaper = 1 << 3,
        outputLowPass = 1 << 4,
        presence = 1 << 5,
        smoothing100And1k = 1 << 6,
        smoothing20 = 1 << 7
    };

    FetStage();

    /** Applies settings; cheap when nothing changed. Later changes of threshold and shape glide. */
    void configure (const FetStageParams& params);

    /** Recomputes every rate-dependent value from the stored settings and the sample rate. */
    void updateCoefficients();

    /** Clears the processing state and snaps the gliding values to their targets. */
    void reset();

    /** Advances both channels by one sample. `sidechain` points to a left/right pair, or is null
        when the detector follows the stage's own signal. `hintDb` is the look-ahead reduction. */
    void process (float& left, float& right, float makeup, const float* sidechain, float hintDb) noexcept;

    /** What a block of samples brings besides the audio: per-sample makeup gains, an optional
        sidechain pair of channels, and look-ahead hints in dB (hint of sample i is
        hints[i >> hintShift]; null for none). */
    struct BlockInputs
    {
        const float* makeup = nullptr;
        const float* sidechainLeft = nullptr;
        const float* sidechainRight = nullptr;
        const float* hints = nullptr;
        int hintShift = 0;
    };

    /** Processes `numSamples` samples of both channels in place, exactly as that many calls of
        process() would; returns the largest gain reduction after any of them. */
    float processBlock (float* left, float* right, int numSamples, const BlockInputs& inputs) noexcept;

    void setSampleRate (double newRate) noexcept { sampleRate = newRate; }
    double getSampleRate() const noexcept { return sampleRate; }
    void setOversampled (bool shouldBeOversampled) noexcept;
    bool isOversampled() const noexcept { return oversampled; }

    float getGainReduction (int lane) const noexcept { return gr.lane (lane); }
    float getGainReduction() const noexcept { return maxReduction; }
    float getDetectorCorrection (int lane) const noexcept { return correction.lane (lane); }

    bool isActive() const noexcept { return active; }
    bool isAllButtons() const noexcept { return allButtons; }
    float getRatio() const noexcept { return ratio; }
    float getThresholdOffset() const noexcept { return ratioRow.thresholdOffsetDb; }
    float getKnee() const noexcept { return ratioRow.kneeDb; }
    float getReleaseFactor() const noexcept { return ratioRow.releaseFactor; }
    /** The gain computer's threshold T (current threshold plus offset). */
    float getThreshold() const noexcept { return gcThreshold; }
    float getAttackCoefficient() const noexcept { return attackCoef; }
    float getSquareTermCoefficient() const noexcept { return squareTerm; }
    bool isGliding() const noexcept { return gliding; }
    float getCurrentThresholdDb() const noexcept { return glide[0].current; }
    const DetectorHighPass& getDetectorHighPass() const noexcept { return highPass; }
    float getDetectorCornerHz() const noexcept { return detectorCornerHz; }
    std::uint8_t getOptionFlags() const noexcept { return optionFlags; }

private:
    struct Glide
    {
        float current = 0.0f, target = 0.0f;
    };

    /** The audio path's coefficients; both channels use the same. */
    struct PathCoefficients
    {
        float split = 0.0f, band = 0.0f, dcBlocker = 0.0f;
        float clipDrive = 0.0f, bias = 0.0f, clippedBias = 0.0f, normalisation = 0.0f;
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        float lowPass = 0.0f;
    };

    void derive() noexcept;
    void broadcast() noexcept;
    void broadcastDerived() noexcept;
    void rebuildOptionFlags() noexcept;
    void seedOutputClipper() noexcept;
    void stepGlideAndRelease() noexcept;

    /** The part of a sample that the feedback loop runs through, and what the rest needs of it. */
    struct Tail
    {
        Float4 h, sq, evenFactor;
        float makeup;
    };
    Tail head (Float4 x, const float* sidechain, float hintDb, float makeup) noexcept;
    Float4 tail (const Tail& t) noexcept;

    // Lane-parallel coefficients (lanes 0 and 1 used).
    Float4 vSplit, vBand, vDcBlocker, vBias, vClippedBias, vNormalisation;
    Float4 vCOverB, vBOverC, vD2, vD3, vInvB, vInvB2, vClipLimit;
    Float4 vSmooth60, vSmooth100, vSmooth1k, vSmooth20, vSquareTerm, vClipDrive, vB, vSoftLimit, vShaper;
    Float4 vLowPass, vB0, vB1, vB2, vA1, vA2;
    Float4 vRatio, vAttack, vAverage, vQuietTime, vTransientHold, vReleaseHold;
    std::uint8_t optionFlags = 0;

    double sampleRate = 96000.0;
    FetStageParams settings;
    bool configured = false;

    RevisionRow revisionRow = RevisionTable[1];
    RatioRow ratioRow = RatioTable[0][1];
    int revisionInUse = 1, codeInUse = 1;
    float ratio = 1.0f, gcOffset = 0.0f;

    Glide glide[4]; // threshold, D2, D3, saturation drive c
    bool gliding = false, firstConfiguration = true;

    GainCurve gainCurve;
    float gcThreshold = 0.0f, b = 0.0f, invB = 0.0f, bOverC = 0.0f, cOverB = 0.0f, clipLimit = 0.0f;

    float attackCoef = 0.0f, fastRelease = 0.0f, slowRelease = 0.0f, averageCoef = 0.0f, glideCoef = 0.0f;
    int releaseHoldLength = 0, transientHoldLength = 0, quietTime = 0;
    float smoothing[4]{}; // 60 Hz, 100 Hz, 1 kHz, 20 Hz
    float squareTerm = 0.0f, softLimitK = 0.0f, detectorCornerHz = 0.0f;

    bool active = true, oversampled = false, allButtons = false;
    int countdown = 1;

    PathCoefficients coefficients;
    // Detector state, lanes 0 and 1 (the counters hold whole numbers, exact in single precision).
    Float4 gr, grAverage, releaseCoef, releaseHold, quiet, transientHold;
    Float4 correction{1.0f}, previousInternal;
    float maxReduction = 0.0f;
    DetectorHighPass highPass;

    // Audio-path state.
    Float4 lowBand, band, even100, even20, smooth60, previousC, smooth1k, dcState, lowPassState, presence1, presence2;
    ClipState bandClip, outputClip;
};
} // namespace solvark
