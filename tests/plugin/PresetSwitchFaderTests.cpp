#include "plugin/PresetSwitchFader.h"
#include "support/AllocationCounter.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace
{
using solvark::PresetSwitchFader;

/** Feeds blocks of full-scale stereo into the fader and keeps the left channel. */
struct FadeRun
{
    FadeRun (double sampleRate, int latencySamples, double hold = 60.0)
        : rate (sampleRate), latency (latencySamples), holdMs (hold)
    {
    }

    double rate;
    int latency;
    double holdMs;
    PresetSwitchFader fader;
    std::vector<float> output;

    void block (int numSamples = 512)
    {
        std::vector<float> left ((size_t) numSamples, 1.0f), right ((size_t) numSamples, 1.0f);
        float* channels[] = {left.data(), right.data()};
        solvark::presetSwitchFade (fader, channels, 2, numSamples, rate, latency, holdMs);
        EXPECT_EQ (left, right);
        output.insert (output.end(), left.begin(), left.end());
    }

    /** Runs one-sample blocks while the gain satisfies the condition; returns how many. */
    int samplesWhile (bool (*condition) (float))
    {
        int count = 0;
        while (condition (fader.gain) && count < 100000)
        {
            block (1);
            ++count;
        }
        return count;
    }

    size_t firstAudibleFrom (size_t start) const
    {
        for (size_t i = start; i < output.size(); ++i)
            if (output[i] > 0.0f)
                return i;
        return output.size();
    }
};

struct Figures
{
    double rate;
    int latency;
    int fadeOut, hold, fadeIn;
};

TEST (PresetSwitchFader, FiguresOfOneChange)
{
    const Figures cases[] = {
        {48000.0, 96, 241, 2880 + 96, 480},
        {44100.0, 96, 221, 2646 + 96, 441},
        {44100.0, 0, 221, 2646, 441},
        {0.0, 7, 221, 2646 + 7, 441},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        FadeRun run (c.rate, c.latency);
        run.block();
        EXPECT_EQ (run.output, std::vector<float> (512, 1.0f)) << "no change pending: untouched";

        run.fader.requested.fetch_add (1);
        EXPECT_EQ (run.samplesWhile ([] (float g) { return g > 0.0f; }), c.fadeOut);
        EXPECT_EQ (run.fader.muted.load(), 1);
        EXPECT_EQ (run.fader.holdSamples, c.hold);

        run.fader.applied.store (1);
        EXPECT_EQ (run.samplesWhile ([] (float g) { return g <= 0.0f; }), c.hold + 1);
        EXPECT_EQ (run.samplesWhile ([] (float g) { return g < 1.0f; }) + 1, c.fadeIn);
        EXPECT_EQ (run.output.back(), 1.0f);
    }
}

TEST (PresetSwitchFader, BlockwiseCycle)
{
    FadeRun run (48000.0, 96);
    run.fader.requested.store (1);
    run.block();
    EXPECT_EQ (run.fader.muted.load(), 1) << "silent within the first block";
    EXPECT_EQ (run.output[511], 0.0f);

    run.block();
    EXPECT_EQ (run.output[1023], 0.0f) << "cleared while waiting";
    run.fader.applied.store (1);
    for (int i = 0; i < 8; ++i)
        run.block();
    EXPECT_EQ (run.firstAudibleFrom (512), 1024u + 2976u);
    EXPECT_EQ (run.output.back(), 1.0f);
}

TEST (PresetSwitchFader, ReversalBeforeSilenceSkipsTheHold)
{
    FadeRun run{48000.0, 96};
    run.fader.requested.store (1);
    run.block (100);
    const float lowest = run.output.back();
    EXPECT_GT (lowest, 0.0f);
    EXPECT_LT (lowest, 1.0f);
    EXPECT_EQ (run.fader.muted.load(), 0);

    run.fader.applied.store (1);
    run.block (100);
    EXPECT_GT (run.output[100], lowest) << "rises at once, without a hold";
    run.block();
    EXPECT_EQ (run.output.back(), 1.0f);
}

TEST (PresetSwitchFader, RequestDuringHoldOrFadeInFadesOutFromThere)
{
    const std::pair<const char*, int> cases[] = {{"during the hold", 100}, {"during the fade-in", 2976 + 100}};
    for (const auto& [what, samplesAfterApply] : cases)
    {
        SCOPED_TRACE (what);
        FadeRun run (48000.0, 96);
        run.fader.requested.store (1);
        run.block();
        run.fader.applied.store (1);
        for (int i = 0; i < samplesAfterApply; ++i)
            run.block (1);

        const float before = run.fader.gain;
        EXPECT_LT (before, 1.0f);
        run.fader.requested.store (2);
        run.block (1);
        EXPECT_EQ (run.fader.gain, std::max (before - 1000.0f / (48000.0f * 5.0f), 0.0f));
        run.samplesWhile ([] (float g) { return g > 0.0f; });
        EXPECT_EQ (run.fader.muted.load(), 2);
        EXPECT_EQ (run.fader.holdSamples, 2880 + 96) << "a full hold again";
    }
}

TEST (PresetSwitchFader, GivesUpWaitingAfterAQuarterSecondOfSilence)
{
    FadeRun run{48000.0, 96};
    run.fader.requested.store (1);

    int blocks = 0;
    while (run.fader.accepted.load() != 1 && blocks < 100)
    {
        run.block();
        ++blocks;
    }
    // 24 silent blocks of 512 are the first count above 12000 samples.
    EXPECT_EQ (blocks, 24);
    EXPECT_EQ (run.fader.silentSamples, 0);

    for (int i = 0; i < 8; ++i)
        run.block();
    EXPECT_EQ (run.firstAudibleFrom (241), 24u * 512u + 2880u + 96u);
    EXPECT_EQ (run.output.back(), 1.0f);

    // A later apply of that generation needs no second fade.
    run.fader.applied.store (1);
    run.block();
    EXPECT_EQ (run.output.back(), 1.0f);
}

TEST (PresetSwitchFader, NegativeLatencyAndHoldCountAsZero)
{
    FadeRun run{48000.0, -50, -10.0};
    run.fader.requested.store (1);
    run.block();
    EXPECT_EQ (run.fader.holdSamples, 0);
    run.fader.applied.store (1);
    run.block();
    EXPECT_GT (run.output[512], 0.0f);
}

TEST (PresetSwitchFader, SnapshotTakesPrecedenceOnce)
{
    FadeRun run{48000.0, 0};
    run.fader.requested.store (1);
    run.fader.snapshotRequested = 0;
    run.fader.snapshotApplied = 0;
    run.fader.snapshotValid = true;
    run.block();
    EXPECT_EQ (run.output.back(), 1.0f) << "the block's snapshot saw no change";
    EXPECT_FALSE (run.fader.snapshotValid);
    run.block();
    EXPECT_EQ (run.output.back(), 0.0f);
}

TEST (PresetSwitchFader, AllocatesNothing)
{
    PresetSwitchFader fader;
    std::vector<float> left (512, 1.0f), right (512, 1.0f);
    float* channels[] = {left.data(), right.data()};

    solvark::testing::AllocationCounter counter;
    fader.requested.store (1);
    for (int i = 0; i < 40; ++i)
    {
        if (i == 30)
            fader.applied.store (1);
        solvark::presetSwitchFade (fader, channels, 2, 512, 48000.0, 96, 60.0);
    }
    EXPECT_EQ (counter.allocations(), 0u);
}
} // namespace
