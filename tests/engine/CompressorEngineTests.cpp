#include "engine/CompressorEngine.h"
#include "support/AllocationCounter.h"
#include "support/AllocationRefusal.h"
#include "support/OfflineHost.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace solvark;

namespace
{
EngineParams params (int oversampling = 1, int offline = 0, float mix = 1.0f)
{
    EngineParams p;
    p.oversampling = oversampling;
    p.offlineOversampling = offline;
    p.mix = mix;
    p.lookaheadAlways = true;
    return p;
}

juce::AudioBuffer<float> constant (int channels, int samples, float value)
{
    juce::AudioBuffer<float> b (channels, samples);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (b.getWritePointer (c), value, samples);
    return b;
}

juce::AudioBuffer<float> noise (int channels, int samples, float level, int seed = 7)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> b (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample (c, i, level * (random.nextFloat() * 2.0f - 1.0f));
    return b;
}

/** Feeds `input` in blocks, calling setParameters before each like the processor does. */
juce::AudioBuffer<float> render (CompressorEngine& engine, const juce::AudioBuffer<float>& input, int block,
                                 const EngineParams& p, bool nonRealtime = false)
{
    juce::AudioBuffer<float> out (input);
    for (int start = 0; start < out.getNumSamples(); start += block)
    {
        const int len = std::min (block, out.getNumSamples() - start);
        juce::AudioBuffer<float> view (out.getArrayOfWritePointers(), out.getNumChannels(), start, len);
        engine.setParameters (p, nonRealtime);
        engine.process (view, out.getNumChannels());
    }
    return out;
}

/** The JUCE half-band polyphase IIR oversamplers at integer latency, rounded (independent of rate). */
constexpr int lat2x = 3, lat4x = 5, lat8x = 5;
} // namespace

TEST (CompressorEngine, LatencyFigures)
{
    const struct
    {
        double rate;
        int os, offline;
        bool nonRealtime;
        int index, latency, wetPad;
    } cases[] = {
        {48000.0, 0, 0, false, 0, 96, 0},
        {48000.0, 1, 0, false, 1, 96 + lat2x, 0},
        {48000.0, 2, 0, false, 2, 96 + lat4x, 0},
        {48000.0, 1, 2, false, 1, 96 + lat4x, lat4x - lat2x},
        {48000.0, 1, 2, true, 2, 96 + lat4x, 0},
        {48000.0, 0, 3, false, 0, 96 + lat8x, lat8x},
        {48000.0, 0, 3, true, 3, 96 + lat8x, 0},
        {48000.0, 2, 1, true, 1, 96 + lat4x, lat4x - lat2x},
        {48000.0, 1, 0, true, 1, 96 + lat2x, 0},
        {44100.0, 0, 0, false, 0, 88, 0},
        {44100.0, 1, 0, false, 1, 88 + lat2x, 0},
        {44100.0, 2, 0, false, 2, 88 + lat4x, 0},
        {44100.0, 1, 2, false, 1, 88 + lat4x, lat4x - lat2x},
        {44100.0, 1, 2, true, 2, 88 + lat4x, 0},
        {44100.0, 5, 9, true, 3, 88 + lat8x, 0},
        {44100.0, -1, 0, false, 0, 88, 0},
    };
    for (const auto& c : cases)
    {
        CompressorEngine engine;
        EXPECT_EQ (engine.latencyFor (params (c.os, c.offline)), -1);
        engine.prepare (c.rate, 512, params (c.os, c.offline), c.nonRealtime);
        SCOPED_TRACE (::testing::Message()
                      << c.rate << " os " << c.os << " offline " << c.offline << " nonRealtime " << c.nonRealtime);
        EXPECT_EQ (engine.getOversamplingIndex(), c.index);
        EXPECT_EQ (engine.getLatencySamples(), c.latency);
        EXPECT_EQ (engine.getWetPad(), c.wetPad);

        // Known ahead, from an engine that runs other settings.
        CompressorEngine other;
        other.prepare (c.rate, 512, params (0, 0), false);
        EXPECT_EQ (other.latencyFor (params (c.os, c.offline)), c.latency);
    }
}

TEST (CompressorEngine, DefaultRecordPreparesAWorkingEngineAtTwiceTheRate)
{
    CompressorEngine engine;
    engine.prepare (48000.0, 512, EngineParams{}, false);
    EXPECT_EQ (engine.getOversamplingIndex(), 1);
    EXPECT_EQ (engine.getLookaheadDelay(), 0);
    EXPECT_EQ (engine.getLatencySamples(), lat2x);
    EXPECT_NEAR (engine.getStage().getRatio(), 3.79f, 1e-4f);
}

TEST (CompressorEngine, MixZeroIsTheDrySignalDelayedByTheLatency)
{
    for (int os : {0, 1, 2})
    {
        for (int offline : {0, 3})
        {
            CompressorEngine engine;
            const auto p = params (os, offline, 0.0f);
            engine.prepare (48000.0, 256, p, false);
            const auto in = noise (2, 4000, 0.5f);
            const auto out = render (engine, in, 256, p);
            const int latency = engine.getLatencySamples();
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < in.getNumSamples(); ++i)
                    ASSERT_EQ (out.getSample (c, i), i < latency ? 0.0f : in.getSample (c, i - latency))
                        << "os " << os << " offline " << offline << " sample " << i;
        }
    }
}

TEST (CompressorEngine, WetPathIsAlignedWithTheReportedLatency)
{
    for (int os : {0, 1, 2})
    {
        auto p = params (os, 3);
        p.stage.ratioCode = 0; // audio path only
        CompressorEngine engine;
        engine.prepare (48000.0, 512, p, false);
        juce::AudioBuffer<float> in (2, 2048);
        in.clear();
        in.setSample (0, 100, 0.05f);
        in.setSample (1, 100, 0.05f);
        const auto out = render (engine, in, 512, p);
        int peakAt = 0;
        for (int i = 0; i < out.getNumSamples(); ++i)
            if (std::fabs (out.getSample (0, i)) > std::fabs (out.getSample (0, peakAt)))
                peakAt = i;
        EXPECT_NEAR (peakAt, 100 + engine.getLatencySamples(), 2) << os;
    }
}

TEST (CompressorEngine, DeltaIsDryMinusScaledWet)
{
    auto wetParams = params (1, 0, 1.0f);
    wetParams.makeupDb = 6.0f;
    wetParams.driveDb = 30.0f;
    auto deltaParams = wetParams;
    deltaParams.delta = true;
    deltaParams.mix = 0.3f;

    CompressorEngine wetEngine, deltaEngine;
    wetEngine.prepare (48000.0, 512, wetParams, false);
    deltaEngine.prepare (48000.0, 512, deltaParams, false);
    const auto in = solvark::testing::makeDrumLoop (48000.0, 9600, 2, 0.5f);
    const auto wet = render (wetEngine, in, 512, wetParams);
    const auto delta = render (deltaEngine, in, 512, deltaParams);

    const float a = 1.0f / (std::pow (10.0f, 6.0f / 20.0f) * std::pow (10.0f, 6.0f / 20.0f));
    const int latency = deltaEngine.getLatencySamples();
    for (int c = 0; c < 2; ++c)
        for (int i = latency; i < in.getNumSamples(); ++i)
            ASSERT_NEAR (delta.getSample (c, i), in.getSample (c, i - latency) - wet.getSample (c, i) * a, 1e-5f) << i;
}

TEST (CompressorEngine, SoftClipCeiling)
{
    const float knee = std::pow (10.0f, 0.75f), ceiling = std::pow (10.0f, 1.05f);
    const struct
    {
        float in, low, high;
    } cases[] = {
        {0.0f, 0.0f, 0.0f},
        {1.0f, 1.0f, 1.0f},
        {5.6f, 5.6f, 5.6f},
        {-5.6f, -5.6f, -5.6f},
        {31.622776f, ceiling - 0.1f, ceiling}, // +30 dBFS
        {-31.622776f, -ceiling, -(ceiling - 0.1f)},
        {1e30f, ceiling - 1e-3f, ceiling},
        {std::numeric_limits<float>::infinity(), ceiling, ceiling},
        {7.0f, knee, 7.0f},
    };
    for (const auto& c : cases)
    {
        const float y = softClip (c.in);
        EXPECT_GE (y, c.low) << c.in;
        EXPECT_LE (y, c.high) << c.in;
    }
}

TEST (CompressorEngine, LongBlockIsCutIntoPreparedSubBlocks)
{
    const auto p = params (1, 0);
    CompressorEngine whole, split;
    whole.prepare (48000.0, 512, p, false);
    split.prepare (48000.0, 512, p, false);
    const auto in = solvark::testing::makeDrumLoop (48000.0, 1000, 2);

    juce::AudioBuffer<float> a (in), b (in);
    whole.setParameters (p, false);
    whole.process (a, 2);
    split.setParameters (p, false);
    juce::AudioBuffer<float> first (b.getArrayOfWritePointers(), 2, 0, 512),
        second (b.getArrayOfWritePointers(), 2, 512, 488);
    split.process (first, 2);
    split.process (second, 2);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << i;
}

TEST (CompressorEngine, EmptyAndMonoBlocks)
{
    CompressorEngine engine;
    const auto p = params();
    engine.prepare (48000.0, 512, p, false);

    juce::AudioBuffer<float> empty (2, 0);
    EXPECT_EQ (engine.process (empty, 2), 0.0f);
    auto untouched = constant (2, 64, 0.25f);
    EXPECT_EQ (engine.process (untouched, 0), 0.0f);
    EXPECT_EQ (untouched.getSample (0, 10), 0.25f);

    auto three = solvark::testing::makeDrumLoop (48000.0, 4800, 3);
    const auto reference = three;
    const auto out = render (engine, three, 512, p);
    (void) out;
    juce::AudioBuffer<float> mono (three);
    CompressorEngine monoEngine;
    monoEngine.prepare (48000.0, 512, p, false);
    for (int start = 0; start < 4800; start += 512)
    {
        juce::AudioBuffer<float> view (mono.getArrayOfWritePointers(), 3, start, std::min (512, 4800 - start));
        monoEngine.setParameters (p, false);
        monoEngine.process (view, 1);
    }
    for (int i = 0; i < 4800; ++i)
    {
        ASSERT_EQ (mono.getSample (1, i), reference.getSample (1, i));
        ASSERT_EQ (mono.getSample (2, i), reference.getSample (2, i));
    }
    EXPECT_NE (mono.getSample (0, 4000), reference.getSample (0, 4000));
}

TEST (CompressorEngine, MonoIsTheLeftOfTheSameSignalOnBothChannels)
{
    // 1x, 2x, 4x and offline 8x: the oversamplers run a mono block with a partner channel.
    for (const auto& [oversampling, offline] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{2, 0}, std::pair{1, 3}})
    {
        const auto p = params (oversampling, offline);
        const auto left = solvark::testing::makeDrumLoop (48000.0, 4800, 1);
        juce::AudioBuffer<float> both (2, 4800);
        both.copyFrom (0, 0, left, 0, 0, 4800);
        both.copyFrom (1, 0, left, 0, 0, 4800);

        CompressorEngine monoEngine, stereoEngine;
        monoEngine.prepare (48000.0, 512, p, offline > 0);
        stereoEngine.prepare (48000.0, 512, p, offline > 0);
        const auto mono = render (monoEngine, left, 512, p, offline > 0);
        const auto stereo = render (stereoEngine, both, 512, p, offline > 0);
        for (int i = 0; i < 4800; ++i)
            ASSERT_EQ (mono.getSample (0, i), stereo.getSample (0, i)) << oversampling << "/" << offline << " at " << i;
    }
}

TEST (CompressorEngine, StructuralChangeCrossFadesAndASecondWaits)
{
    for (int os : {0, 1})
    {
        CompressorEngine engine;
        auto p = params (os);
        engine.prepare (48000.0, 512, p, false);
        auto in = solvark::testing::makeDrumLoop (48000.0, 4000, 2);
        render (engine, in, 64, p);

        p.stage.ratioCode = 2;
        auto block = noise (2, 1, 0.3f);
        int samples = 0;
        engine.setParameters (p, false);
        EXPECT_TRUE (engine.isCrossFading());
        auto second = p;
        second.stage.ratioCode = 4;
        while (engine.isCrossFading() && samples < 5000)
        {
            engine.setParameters (samples >= 100 ? second : p, false);
            if (samples >= 100)
            {
                EXPECT_EQ (engine.getParameters().stage.ratioCode, 2) << samples;
            }
            engine.process (block, 2);
            ++samples;
        }
        EXPECT_EQ (samples, 960) << os; // 20 ms at the base rate
        engine.setParameters (second, false);
        EXPECT_EQ (engine.getParameters().stage.ratioCode, 4);
        EXPECT_TRUE (engine.isCrossFading());
    }
}

TEST (CompressorEngine, NonStructuralChangesNeverCrossFade)
{
    CompressorEngine engine;
    auto p = params();
    engine.prepare (48000.0, 512, p, false);
    p.mix = 0.5f;
    p.driveDb = 30.0f;
    p.makeupDb = 3.0f;
    p.stage.attack = 100.0f;
    p.stage.release = 500.0f;
    p.stage.shapeA = 0.6f;
    p.stage.shapeB = 0.2f;
    p.stage.thresholdDb = -20.0f;
    p.stage.hpfHz = 100.0f;
    engine.setParameters (p, false);
    EXPECT_FALSE (engine.isCrossFading());
    p.stage.revision = 2;
    engine.setParameters (p, false);
    EXPECT_TRUE (engine.isCrossFading());
}

namespace
{
/** Runs blocks of a constant through a dry-only engine; returns the output level per sample. */
std::vector<float> levels (CompressorEngine& engine, const EngineParams& p, int samples, int block, bool nonRealtime)
{
    std::vector<float> out;
    auto buffer = constant (2, block, 0.5f);
    while ((int) out.size() < samples)
    {
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.5f, block);
        engine.setParameters (p, nonRealtime);
        engine.process (buffer, 2);
        for (int i = 0; i < block; ++i)
            out.push_back (buffer.getSample (0, i) / 0.5f);
    }
    return out;
}
} // namespace

TEST (CompressorEngine, OversamplingChangeFadesOutSwitchesAndFadesIn)
{
    CompressorEngine engine;
    auto p = params (1, 0, 0.0f);
    engine.prepare (48000.0, 64, p, false);
    levels (engine, p, 1024, 64, false);

    p.oversampling = 2;
    const auto out = levels (engine, p, 4096, 64, false);
    // 20 ms cosine fade-out (960 samples), silent until the next block starts, then 30 ms fade-in.
    EXPECT_NEAR (out[480], 0.5f, 0.01f);
    EXPECT_EQ (out[960], 0.0f);
    EXPECT_EQ (engine.getOversamplingIndex(), 2);
    EXPECT_NEAR (out[960 + 720], 0.5f, 0.01f);
    EXPECT_FLOAT_EQ (out[960 + 1440], 1.0f);
    EXPECT_FLOAT_EQ (out[4000], 1.0f);
}

TEST (CompressorEngine, ChangingBackBeforeTheFadeOutEndsCancelsTheSwitch)
{
    CompressorEngine engine;
    auto p = params (1, 0, 0.0f);
    engine.prepare (48000.0, 64, p, false);
    levels (engine, p, 1024, 64, false);

    auto changed = p;
    changed.oversampling = 0;
    auto out = levels (engine, changed, 448, 64, false);
    EXPECT_TRUE (engine.isSwitchPending());
    const float reached = out.back();
    const auto back = levels (engine, p, 1024, 64, false);
    EXPECT_FALSE (engine.isSwitchPending());
    EXPECT_EQ (engine.getOversamplingIndex(), 1);
    EXPECT_NEAR (back.front(), reached, 0.01f);
    EXPECT_GT (*std::min_element (back.begin(), back.end()), 0.5f);
    EXPECT_FLOAT_EQ (back[600], 1.0f);
}

TEST (CompressorEngine, OfflineRenderFromAFreshEngineHasNoDip)
{
    const auto p = params (1, 2, 0.0f);
    const struct
    {
        bool prepareNonRealtime;
        bool dips;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases)
    {
        CompressorEngine engine;
        engine.prepare (48000.0, 512, p, c.prepareNonRealtime);
        EXPECT_EQ (engine.isNonRealtime(), c.prepareNonRealtime);
        const auto out = levels (engine, p, 9600, 512, true);
        EXPECT_EQ (engine.getOversamplingIndex(), 2);
        const int latency = engine.getLatencySamples();
        const float lowest = *std::min_element (out.begin() + latency, out.end());
        if (c.dips)
        {
            EXPECT_LT (lowest, 0.1f);
        }
        else
        {
            EXPECT_FLOAT_EQ (lowest, 1.0f);
        }
    }
}

TEST (CompressorEngine, SweepOfRatesAndBlockSizesStaysFinite)
{
    const double rates[] = {8000.0,  11025.0,  22050.0,  44100.0,  48000.0, 88200.0,
                            96000.0, 176400.0, 192000.0, 384000.0, 768000.0};
    const int blocks[] = {1, 17, 2027, 16384};
    const float ceiling = std::pow (10.0f, 1.05f);
    int variant = 0;
    for (double rate : rates)
    {
        for (int block : blocks)
        {
            auto p = params (variant % 3, variant % 4);
            p.stage.ratioCode = 15;
            p.stage.revision = variant % 4;
            p.stage.hpfHz = 100.0f;
            p.lookaheadMs = 0.5f;
            p.driveDb = 40.0f;
            ++variant;
            CompressorEngine engine;
            engine.prepare (rate, block, p, variant % 2 == 0);
            const int samples = std::max (2 * block, 4096);
            auto in = solvark::testing::makeDrumLoop (rate, samples, 2, 2.0f);
            const auto out = render (engine, in, block, p, variant % 2 == 0);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < samples; ++i)
                {
                    const float v = out.getSample (c, i);
                    ASSERT_TRUE (std::isfinite (v) && std::fabs (v) <= ceiling) << rate << " " << block << " " << i;
                }
        }
    }
}

// Settings the voicing never produces still give finite output: a threshold at or below -100 dB,
// drive or makeup at or below -100 dB (gain 0, reached without a ramp), and a NaN mix (dry).
TEST (CompressorEngine, OutOfRangeSettingsStayFinite)
{
    const struct
    {
        float thresholdDb, driveDb, makeupDb, mix;
        bool delta;
    } cases[] = {
        {-100.0f, 24.0f, 0.0f, 1.0f, false},          {-150.0f, 24.0f, 6.0f, 0.5f, true},
        {-18.0f, -90.0f, 0.0f, 1.0f, true},           {-18.0f, 24.0f, -120.0f, 1.0f, true},
        {-18.0f, 24.0f, 0.0f, std::nanf (""), false},
    };
    const auto in = noise (2, 4096, 0.5f);
    for (const auto& c : cases)
    {
        CompressorEngine engine;
        auto p = params();
        engine.prepare (48000.0, 256, p, false);
        render (engine, in, 256, p);
        p.stage.thresholdDb = c.thresholdDb;
        p.driveDb = c.driveDb;
        p.makeupDb = c.makeupDb;
        p.mix = c.mix;
        p.delta = c.delta;
        const auto out = render (engine, in, 256, p);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (out.getSample (ch, i))) << c.thresholdDb << " " << c.driveDb << " " << i;
    }
}

TEST (CompressorEngine, ProcessDoesNotAllocateAfterPrepare)
{
    CompressorEngine engine;
    auto p = params (1, 3);
    p.externalSidechain = true;
    p.lookaheadMs = 0.3f;
    p.stage.hpfHz = 60.0f;
    engine.prepare (48000.0, 512, p, false);
    auto in = solvark::testing::makeDrumLoop (48000.0, 512, 2);
    auto sidechain = solvark::testing::makeDrumLoop (48000.0, 512, 1);

    solvark::testing::AllocationCounter counter;
    for (int i = 0; i < 40; ++i)
    {
        auto changed = p;
        changed.stage.ratioCode = 1 + (i / 10) % 3; // cross-fades
        changed.oversampling = (i / 7) % 3;         // oversampling switches and fades
        changed.delta = i % 5 == 0;
        engine.setParameters (changed, i % 11 == 0);
        engine.process (in, 2, &sidechain);
    }
    EXPECT_EQ (counter.allocations(), 0u);
}

/** Hosts prepare again for larger blocks, and memory can run out on any large allocation of that. */
TEST (CompressorEngine, APrepareThatRunsOutOfMemoryLeavesAnEngineTheNextPrepareMends)
{
    if (!solvark::testing::AllocationRefusal::available())
        GTEST_SKIP() << "a sanitizer owns the allocator, which cannot be made to refuse";
    const auto p = params (1, 2);
    const auto input = noise (2, 8192, 0.5f);
    std::size_t refused = 0;
    for (std::size_t skipped = 0;; ++skipped)
    {
        CompressorEngine engine;
        engine.prepare (48000.0, 512, p, false);
        render (engine, input, 512, p);
        {
            const auto outOfMemory = solvark::testing::AllocationRefusal::onlyOne (skipped, 16 << 10);
            try
            {
                engine.prepare (48000.0, 8192, p, false);
            }
            catch (const std::bad_alloc&)
            {
            }
            if (outOfMemory.refusals() == 0)
                break;
            ++refused;
        }
        engine.prepare (48000.0, 8192, p, false);
        const auto out = render (engine, input, 8192, p);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (out.getSample (ch, i))) << "allocation " << skipped;
    }
    EXPECT_GT (refused, 10u);
}
