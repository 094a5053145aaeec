#include "engine/FetStage.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace solvark;

namespace
{
FetStage makeStage (const FetStageParams& params, double rate = 96000.0)
{
    FetStage stage;
    stage.setSampleRate (rate);
    stage.configure (params);
    stage.reset();
    stage.setOversampled (false);
    return stage;
}

FetStageParams withRatio (int revision, int code)
{
    FetStageParams p;
    p.revision = revision;
    p.ratioCode = code;
    return p;
}

/** Runs a sine through the stage; returns the peak of the last quarter of the output. */
float runSine (FetStage& stage, float amplitude, int samples, const float* sidechainAmplitude = nullptr)
{
    float peak = 0.0f;
    for (int i = 0; i < samples; ++i)
    {
        const float s = amplitude * std::sin (2.0f * 3.14159265f * 440.0f * (float) i / 96000.0f);
        float l = s, r = s;
        float sc[2]{};
        if (sidechainAmplitude != nullptr)
            sc[0] = sc[1] = *sidechainAmplitude * std::sin (2.0f * 3.14159265f * 220.0f * (float) i / 96000.0f);
        stage.process (l, r, 1.0f, sidechainAmplitude != nullptr ? sc : nullptr, 0.0f);
        if (i > samples * 3 / 4)
            peak = std::max (peak, std::fabs (l));
    }
    return peak;
}
} // namespace

TEST (FetStage, DerivedRatioOffsetKneeAndOverrides)
{
    const struct
    {
        int revision, code;
        float ratio, offset, knee, releaseFactor;
        bool active, allButtons;
    } cases[] = {
        {1, 1, 3.79f, 0.0f, 6.9f, 1.0f, true, false},
        {1, 2, 5.26f, 0.69f, 1.8f, 1.0f, true, false},     // override slot 1
        {1, 4, 6.6f, 1.37f, 1.5f, 1.0f, true, false},      // slot 2
        {1, 8, 8.71f, 2.77f, 0.2f, 1.0f, true, false},     // slot 3
        {1, 15, 15.555f, 2.5f, 0.4f, 0.175f, true, true},  // all buttons
        {1, 0, 1.0f, 0.0f, 0.0f, 1.0f, false, false},      // ratio 1: audio path only
        {0, 5, 21.33166f, 5.0f, 2.5f, 0.8f, true, false},  // no slot
        {3, 1, 2.02858f, -1.0f, 12.0f, 1.0f, true, false}, // revision-3 table
        {3, 2, 3.697f, 0.0f, 6.9f, 1.0f, true, false},     // slot 0: none
        {3, 4, 5.26f, 0.69f, 1.8f, 1.0f, true, false},     // slot 1
        {3, 8, 8.71f, 2.77f, 0.2f, 1.0f, true, false},     // slot 3
        {7, 20, 11.6535f, 2.5f, 0.4f, 0.175f, true, true}, // clamped to revision 3, code 15
        {-1, -4, 1.0f, 0.0f, 0.0f, 1.0f, false, false},    // clamped to revision 0, code 0
    };
    for (const auto& c : cases)
    {
        const auto stage = makeStage (withRatio (c.revision, c.code));
        SCOPED_TRACE (::testing::Message() << "revision " << c.revision << " code " << c.code);
        EXPECT_NEAR (stage.getRatio(), c.ratio, 1e-4f);
        EXPECT_NEAR (stage.getThresholdOffset(), c.offset, 1e-6f);
        EXPECT_NEAR (stage.getKnee(), c.knee, 1e-6f);
        EXPECT_NEAR (stage.getReleaseFactor(), c.releaseFactor, 1e-6f);
        EXPECT_NEAR (stage.getThreshold(), -18.0f + c.offset - 6.0f, 1e-5f);
        EXPECT_EQ (stage.isActive(), c.active);
        EXPECT_EQ (stage.isAllButtons(), c.allButtons);
        EXPECT_FLOAT_EQ (stage.getSquareTermCoefficient(), c.allButtons ? 0.0f : -0.085f);
    }
}

TEST (FetStage, RevisionThreeUsesFixedThirtyMillisecondAttackFromAttack790)
{
    const double rate = 96000.0;
    const auto fixed = static_cast<float> (std::exp (-1.0 / (rate * 0.03)));
    const struct
    {
        int revision;
        float attack;
        bool fixedAttack;
    } cases[] = {{3, 790.0f, true}, {3, 800.0f, true}, {3, 789.0f, false}, {1, 800.0f, false}};
    for (const auto& c : cases)
    {
        auto p = withRatio (c.revision, 2);
        p.attack = c.attack;
        const auto stage = makeStage (p, rate);
        if (c.fixedAttack)
            EXPECT_FLOAT_EQ (stage.getAttackCoefficient(), fixed) << c.attack;
        else
            EXPECT_LT (stage.getAttackCoefficient(), 0.9995f) << c.revision << " " << c.attack;
    }
    // 800 us on revision 1 is 2.8 ms times the ratio row's attack factor (1 for code 1).
    auto p = withRatio (1, 1);
    p.attack = 800.0f;
    EXPECT_FLOAT_EQ (makeStage (p, rate).getAttackCoefficient(),
                     static_cast<float> (std::exp (-1.0 / (rate * 0.0028))));
}

TEST (FetStage, DetectorCornerAndOrder)
{
    const struct
    {
        float hz;
        int hpfOrder;
        double rate;
        float corner;
        int order;
    } cases[] = {
        {0.5f, 1, 48000.0, 0.0f, 0},     {0.0f, 1, 48000.0, 0.0f, 0},     {30000.0f, 1, 48000.0, 21600.0f, 2},
        {100.0f, 0, 48000.0, 100.0f, 1}, {100.0f, 1, 48000.0, 100.0f, 2}, {100.0f, 7, 48000.0, 100.0f, 4},
        {1.0f, 1, 8000.0, 1.0f, 2},
    };
    for (const auto& c : cases)
    {
        FetStageParams p;
        p.hpfHz = c.hz;
        p.hpfOrder = c.hpfOrder;
        const auto stage = makeStage (p, c.rate);
        EXPECT_FLOAT_EQ (stage.getDetectorCornerHz(), c.corner) << c.hz;
        EXPECT_EQ (stage.getDetectorHighPass().order(), c.order) << c.hz;
    }
}

TEST (FetStage, LaterChangesGlideResetSnaps)
{
    FetStageParams p;
    auto stage = makeStage (p);
    EXPECT_FALSE (stage.isGliding());

    stage.configure (p); // identical: nothing restarts
    EXPECT_FALSE (stage.isGliding());

    p.thresholdDb = -24.0f;
    stage.configure (p);
    EXPECT_TRUE (stage.isGliding());
    EXPECT_FLOAT_EQ (stage.getCurrentThresholdDb(), -18.0f);
    for (int i = 0; i < 64; ++i)
    {
        float l = 0.0f, r = 0.0f;
        stage.process (l, r, 1.0f, nullptr, 0.0f);
    }
    EXPECT_LT (stage.getCurrentThresholdDb(), -18.0f);
    EXPECT_GT (stage.getCurrentThresholdDb(), -24.0f);

    stage.reset();
    EXPECT_FALSE (stage.isGliding());
    EXPECT_FLOAT_EQ (stage.getCurrentThresholdDb(), -24.0f);
}

TEST (FetMath, GainComputer)
{
    const auto ff = GainComputerForm::feedForward;
    const auto fb = GainComputerForm::feedback;
    const struct
    {
        float level, threshold, ratio, knee;
        GainComputerForm form;
        float expected;
    } cases[] = {
        {10.0f, 0.0f, 4.0f, 0.0f, ff, 7.5f},     {10.0f, 0.0f, 4.0f, 0.0f, fb, 30.0f},
        {0.0f, 0.0f, 4.0f, 6.9f, ff, 0.646875f}, {3.45f, 0.0f, 4.0f, 6.9f, ff, 2.5875f},
        {-3.45f, 0.0f, 4.0f, 6.9f, ff, 0.0f},    {-5.0f, 0.0f, 4.0f, 0.0f, ff, 0.0f},
        {-14.0f, -24.0f, 4.0f, 0.0f, ff, 7.5f},  {10.0f, 0.0f, 1.0f, 0.0f, ff, 0.0f},
        {10.0f, 0.0f, 0.5f, 0.0f, fb, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR (gainComputer (c.level, c.threshold, c.ratio, c.knee, c.form), c.expected, 1e-4f) << c.level;
}

TEST (FetMath, FastLogAndExp)
{
    for (float x : {1e-9f, 0.001f, 0.126f, 0.5f, 1.0f, 3.0f, 1000.0f})
        EXPECT_NEAR (fastLog2 (x), std::log2 (x), 0.01f) << x;
    for (float x : {-20.0f, -3.3f, -0.5f, 0.0f, 0.25f, 3.5f})
        EXPECT_NEAR (fastExp2 (x) / std::exp2 (x), 1.0f, 1e-3f) << x;
    EXPECT_EQ (fastExp2 (-127.0f), 0.0f);
    EXPECT_EQ (fastExp2 (std::nanf ("")), 0.0f);
    EXPECT_NEAR (reductionToGain (20.0f), 0.1f, 1e-3f);
}

TEST (FetMath, SoftClipAdaaModes)
{
    const struct
    {
        float x, plain;
    } cases[] = {{0.0f, 0.0f},        {0.5f, 0.5f - 0.125f / 3.0f}, {-0.5f, -0.5f + 0.125f / 3.0f},
                 {1.0f, 2.0f / 3.0f}, {4.0f, 2.0f / 3.0f},          {-4.0f, -2.0f / 3.0f}};
    for (const auto& c : cases)
    {
        ClipState plain{}, adaa{};
        EXPECT_NEAR (softClipAdaa (Float4 (c.x), plain, false).lane0(), c.plain, 1e-6f) << c.x;
        // A held input converges to the plain curve in the antiderivative mode.
        softClipAdaa (Float4 (c.x), adaa, true);
        EXPECT_NEAR (softClipAdaa (Float4 (c.x), adaa, true).lane0(), c.plain, 1e-5f) << c.x;
    }
}

TEST (FetStage, SilenceGivesSilence)
{
    for (bool oversampled : {false, true})
    {
        auto stage = makeStage (withRatio (2, 5));
        stage.setOversampled (oversampled);
        float last = 1.0f;
        for (int i = 0; i < 96000; ++i)
        {
            float l = 0.0f, r = 0.0f;
            stage.process (l, r, 1.0f, nullptr, 0.0f);
            last = std::max (std::fabs (l), std::fabs (r));
        }
        EXPECT_LT (last, 1e-6f);
        EXPECT_EQ (stage.getGainReduction(), 0.0f);
    }
}

TEST (FetStage, SidechainMakesTheMainLevelIrrelevant)
{
    const float sidechain = 0.8f;
    std::vector<float> reductions;
    for (float mainLevel : {0.01f, 0.3f, 1.0f})
    {
        auto stage = makeStage (withRatio (1, 4));
        runSine (stage, mainLevel, 9600, &sidechain);
        reductions.push_back (stage.getGainReduction());
    }
    EXPECT_GT (reductions[0], 1.0f);
    EXPECT_FLOAT_EQ (reductions[0], reductions[1]);
    EXPECT_FLOAT_EQ (reductions[0], reductions[2]);
}

TEST (FetStage, LinkingWithOneLoudChannel)
{
    auto stage = makeStage (withRatio (1, 4));
    for (int i = 0; i < 9600; ++i)
    {
        float l = 0.9f * std::sin (2.0f * 3.14159265f * 440.0f * (float) i / 96000.0f), r = 0.0f;
        stage.process (l, r, 1.0f, nullptr, 0.0f);
    }
    EXPECT_GT (stage.getGainReduction (0), 1.0f);
    EXPECT_LT (stage.getDetectorCorrection (0), 1.0f);
    EXPECT_GT (stage.getDetectorCorrection (1), 1.0f);
}

TEST (FetStage, HintLargerThanOwnReductionSetsTheGain)
{
    auto plain = makeStage (withRatio (1, 1));
    auto hinted = makeStage (withRatio (1, 1));
    float peakPlain = 0.0f, peakHinted = 0.0f;
    for (int i = 0; i < 9600; ++i)
    {
        const float s = 0.001f * std::sin (2.0f * 3.14159265f * 1000.0f * (float) i / 96000.0f);
        float l = s, r = s, hl = s, hr = s;
        plain.process (l, r, 1.0f, nullptr, 0.0f);
        hinted.process (hl, hr, 1.0f, nullptr, 12.0f);
        if (i > 4800)
        {
            peakPlain = std::max (peakPlain, std::fabs (l));
            peakHinted = std::max (peakHinted, std::fabs (hl));
        }
    }
    EXPECT_NEAR (peakHinted / peakPlain, reductionToGain (12.0f), 0.02f);
}

TEST (FetStage, AllButtonsTransientAndReleaseHolds)
{
    auto stage = makeStage (withRatio (1, 15));
    const int holdSamples = 58; // 0.6 ms at 96 kHz
    auto run = [&stage] (float amplitude, int samples, std::vector<float>& gr)
    {
        for (int i = 0; i < samples; ++i)
        {
            float l = amplitude * std::sin (2.0f * 3.14159265f * 200.0f * (float) i / 96000.0f), r = l;
            stage.process (l, r, 1.0f, nullptr, 0.0f);
            gr.push_back (stage.getGainReduction());
        }
    };
    std::vector<float> quiet, onset;
    run (0.0f, 9600, quiet);
    run (1.0f, 19200, onset);
    int firstReduction = 0;
    while (firstReduction < (int) onset.size() && onset[(size_t) firstReduction] <= 0.0f)
        ++firstReduction;
    EXPECT_GE (firstReduction, holdSamples);
    EXPECT_LT (firstReduction, 200);

    std::vector<float> release;
    const float reduction = onset.back();
    run (0.0f, 9600, release);
    EXPECT_GT (reduction, 3.0f);
    EXPECT_FLOAT_EQ (release[200], release[3000]); // held for 35 ms
    EXPECT_LT (release[6000], release[3000]);
}

TEST (FetStage, BlockProcessingMatchesSampleBySample)
{
    for (bool withSidechain : {false, true})
    {
        for (bool oversampled : {false, true})
        {
            auto p = withRatio (2, 15);
            p.hpfHz = 100.0f;
            auto single = makeStage (p);
            single.setOversampled (oversampled);
            auto block = single;
            p.thresholdDb = -22.0f; // glides across the blocks
            p.shapeA = 0.8f;
            single.configure (p);
            block.configure (p);

            const int n = 700;
            std::vector<float> l (n), r (n), scl (n), scr (n), makeup (n), hints (n);
            for (int i = 0; i < n; ++i)
            {
                l[(size_t) i] = 0.7f * std::sin (0.05f * (float) i);
                r[(size_t) i] = 0.4f * std::sin (0.031f * (float) i);
                scl[(size_t) i] = 0.9f * std::sin (0.02f * (float) i);
                scr[(size_t) i] = 0.2f;
                makeup[(size_t) i] = 1.0f + 0.001f * (float) i;
                hints[(size_t) i] = i % 90 < 10 ? 8.0f : 0.0f;
            }
            auto bl = l, br = r;
            FetStage::BlockInputs inputs;
            inputs.makeup = makeup.data();
            inputs.hints = hints.data();
            if (withSidechain)
            {
                inputs.sidechainLeft = scl.data();
                inputs.sidechainRight = scr.data();
            }
            float largest = 0.0f;
            for (int start = 0; start < n; start += 233)
            {
                const int len = std::min (233, n - start);
                FetStage::BlockInputs part = inputs;
                part.makeup += start;
                part.hints += start;
                if (withSidechain)
                {
                    part.sidechainLeft += start;
                    part.sidechainRight += start;
                }
                largest = std::max (largest, block.processBlock (bl.data() + start, br.data() + start, len, part));
            }

            float singleLargest = 0.0f;
            for (int i = 0; i < n; ++i)
            {
                const float pair[2] = {scl[(size_t) i], scr[(size_t) i]};
                single.process (l[(size_t) i], r[(size_t) i], makeup[(size_t) i], withSidechain ? pair : nullptr,
                                hints[(size_t) i]);
                singleLargest = std::max (singleLargest, single.getGainReduction());
            }
            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ (bl[(size_t) i], l[(size_t) i]) << i;
                ASSERT_EQ (br[(size_t) i], r[(size_t) i]) << i;
            }
            EXPECT_EQ (largest, singleLargest);
            EXPECT_GT (largest, 1.0f);
        }
    }
}
