#include "engine/CompressorEngine.h"
#include "support/AllocationCounter.h"
#include "support/OfflineHost.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace solvark;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

struct ResetCase
{
    const char* name;
    int oversampling, offline;
    bool nonRealtime;
    float lookaheadMs, mix;
    bool delta, sidechain;
};

EngineParams paramsFor (const ResetCase& c)
{
    EngineParams p;
    p.oversampling = c.oversampling;
    p.offlineOversampling = c.offline;
    p.mix = c.mix;
    p.lookaheadMs = c.lookaheadMs;
    p.lookaheadAlways = true;
    p.delta = c.delta;
    p.externalSidechain = c.sidechain;
    p.driveDb = 36.0f;
    p.makeupDb = 6.0f;
    return p;
}

/** Runs `input` through in blocks, setting the parameters before each; returns the output peak. */
float run (CompressorEngine& engine, juce::AudioBuffer<float>& input, const EngineParams& p, bool nonRealtime,
           juce::AudioBuffer<float>* sidechain = nullptr)
{
    float peak = 0.0f;
    for (int start = 0; start < input.getNumSamples(); start += block)
    {
        const int len = std::min (block, input.getNumSamples() - start);
        juce::AudioBuffer<float> view (input.getArrayOfWritePointers(), 2, start, len);
        engine.setParameters (p, nonRealtime);
        if (sidechain != nullptr)
        {
            const juce::AudioBuffer<float> key (sidechain->getArrayOfWritePointers(), 2, start, len);
            engine.process (view, 2, &key);
        }
        else
        {
            engine.process (view, 2);
        }
        for (int ch = 0; ch < 2; ++ch)
            peak = std::max (peak, view.getMagnitude (ch, 0, len));
    }
    return peak;
}

juce::AudioBuffer<float> silence (int samples)
{
    juce::AudioBuffer<float> b (2, samples);
    b.clear();
    return b;
}

void expectSilent (const juce::AudioBuffer<float>& out)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_EQ (out.getSample (ch, i), 0.0f) << "channel " << ch << " sample " << i;
}
} // namespace

class CompressorEngineReset : public ::testing::TestWithParam<ResetCase>
{
};

TEST_P (CompressorEngineReset, LeavesNothingOfTheOldAudioAndKeepsSettingsAndLatency)
{
    const auto c = GetParam();
    const auto p = paramsFor (c);
    CompressorEngine engine;
    engine.prepare (rate, block, p, c.nonRealtime);
    auto drums = solvark::testing::makeDrumLoop (rate, 24000, 2);
    auto key = solvark::testing::makeDrumLoop (rate, 24000, 2, 0.7f);
    ASSERT_GT (run (engine, drums, p, c.nonRealtime, c.sidechain ? &key : nullptr), 0.1f);

    const int latency = engine.getLatencySamples(), index = engine.getOversamplingIndex();
    const int wetPad = engine.getWetPad(), lookahead = engine.getLookaheadDelay();
    {
        solvark::testing::AllocationCounter counter;
        engine.reset();
        EXPECT_EQ (counter.allocations(), 0u);
        EXPECT_EQ (counter.deallocations(), 0u);
    }
    EXPECT_EQ (engine.getLatencySamples(), latency);
    EXPECT_EQ (engine.getOversamplingIndex(), index);
    EXPECT_EQ (engine.getWetPad(), wetPad);
    EXPECT_EQ (engine.getLookaheadDelay(), lookahead);
    EXPECT_EQ (engine.isNonRealtime(), c.nonRealtime);
    EXPECT_EQ (engine.getParameters().mix, p.mix);
    EXPECT_EQ (engine.getParameters().driveDb, p.driveDb);

    auto quiet = silence (24000);
    auto quietKey = silence (24000);
    run (engine, quiet, p, c.nonRealtime, c.sidechain ? &quietKey : nullptr);
    expectSilent (quiet);
}

INSTANTIATE_TEST_SUITE_P (Cases, CompressorEngineReset,
                          ::testing::Values (ResetCase{"OneX", 0, 0, false, 0.0f, 1.0f, false, false},
                                             ResetCase{"TwoX", 1, 0, false, 0.5f, 1.0f, false, false},
                                             ResetCase{"FourXHalfMix", 2, 0, false, 1.0f, 0.5f, false, false},
                                             ResetCase{"OfflineEightX", 1, 3, true, 0.3f, 1.0f, false, false},
                                             ResetCase{"PaddedTwoX", 1, 3, false, 0.3f, 1.0f, false, false},
                                             ResetCase{"Delta", 1, 0, false, 0.0f, 0.7f, true, false},
                                             ResetCase{"Sidechain", 2, 0, false, 2.0f, 1.0f, false, true}),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (CompressorEngineResetOnly, WithoutResetTheOldAudioRingsOn)
{
    const auto p = paramsFor ({"", 1, 0, false, 0.0f, 1.0f, false, false});
    CompressorEngine engine;
    engine.prepare (rate, block, p, false);
    auto drums = solvark::testing::makeDrumLoop (rate, 24000, 2);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (drums.getWritePointer (ch, 24000 - 64), 0.9f, 64); // a last hit
    run (engine, drums, p, false);
    auto quiet = silence (block);
    EXPECT_GT (run (engine, quiet, p, false), 0.01f) << "the delay lines still hold drums";
}

TEST (CompressorEngineResetOnly, CompletesAPendingSwitchAndACrossFadeWithoutAFade)
{
    for (const bool structural : {false, true})
    {
        SCOPED_TRACE (structural ? "cross-fade" : "oversampling switch");
        auto p = paramsFor ({"", 1, 0, false, 0.0f, 0.0f, false, false});
        CompressorEngine engine;
        engine.prepare (rate, block, p, false);
        auto drums = solvark::testing::makeDrumLoop (rate, 4 * block, 2);
        run (engine, drums, p, false);

        if (structural)
            p.stage.ratioCode = 3;
        else
            p.oversampling = 2;
        auto one = solvark::testing::makeDrumLoop (rate, 64, 2);
        run (engine, one, p, false);
        ASSERT_TRUE (structural ? engine.isCrossFading() : engine.isSwitchPending());
        const int latency = engine.getLatencySamples();

        solvark::testing::AllocationCounter counter;
        engine.reset();
        EXPECT_EQ (counter.allocations(), 0u);
        EXPECT_FALSE (engine.isSwitchPending());
        EXPECT_FALSE (engine.isCrossFading());
        EXPECT_EQ (engine.getOversamplingIndex(), structural ? 1 : 2);
        EXPECT_EQ (engine.getLatencySamples(), latency);

        // Dry only: the input comes back delayed by the latency at full level, no fade left over.
        auto level = juce::AudioBuffer<float> (2, 2 * block);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (level.getWritePointer (ch), 0.25f, level.getNumSamples());
        run (engine, level, p, false);
        for (int i = 0; i < level.getNumSamples(); ++i)
            ASSERT_EQ (level.getSample (0, i), i < latency ? 0.0f : 0.25f) << i;
    }
}

TEST (CompressorEngineResetOnly, BeforePrepareDoesNothing)
{
    CompressorEngine engine;
    engine.reset();
    EXPECT_EQ (engine.getOversamplingIndex(), -1);
    EXPECT_EQ (engine.getLatencySamples(), 0);
}
