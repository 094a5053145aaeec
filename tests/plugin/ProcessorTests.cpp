#include "PluginTestHelpers.h"
#include "services/Jobs.h"
#include "support/MessageLoop.h"

#include <limits>

using namespace solvark::testing;
using juce::AudioChannelSet;

namespace
{
juce::AudioProcessor::BusesLayout layoutOf (AudioChannelSet in, AudioChannelSet out, AudioChannelSet sidechain)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.inputBuses.add (sidechain);
    layout.outputBuses.add (out);
    return layout;
}

struct LatencyCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            ++changes;
    }
    int changes = 0;
};

/** Expects `out` to be `in` delayed by `delay` samples (silence before),
    bit for bit, from sample `from` on. */
void expectDelayedCopy (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, int delay, int from)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = from; i < out.getNumSamples(); ++i)
        {
            const float expected = i >= delay ? in.getSample (ch, i - delay) : 0.0f;
            ASSERT_EQ (out.getSample (ch, i), expected) << "channel " << ch << " sample " << i;
        }
}
} // namespace

TEST (Processor, AcceptsAndRefusesBusLayouts)
{
    SolvarkProcessor p;
    const auto mono = AudioChannelSet::mono();
    const auto stereo = AudioChannelSet::stereo();
    const auto off = AudioChannelSet::disabled();
    const struct
    {
        AudioChannelSet in, out, sidechain;
        bool accepted;
    } cases[] = {
        {stereo, stereo, off, true},
        {mono, mono, off, true},
        {mono, stereo, off, true},
        {stereo, mono, off, false},
        {AudioChannelSet::create5point1(), AudioChannelSet::create5point1(), off, false},
        {stereo, AudioChannelSet::create5point1(), off, false},
        {stereo, stereo, mono, true},
        {stereo, stereo, stereo, true},
        {stereo, stereo, AudioChannelSet::createLCR(), false},
        {off, stereo, off, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (p.isBusesLayoutSupported (layoutOf (c.in, c.out, c.sidechain)), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription() << ", sc " << c.sidechain.getDescription();
}

TEST (Processor, FixedAnswersToTheHost)
{
    SolvarkProcessor p;
    EXPECT_EQ (p.getName(), "SOLVARK");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getBypassParameter(), p.parameters.getParameter ("bypass"));
    EXPECT_EQ (p.getNumPrograms(), 56);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_FALSE (p.getBus (true, 1)->isEnabled());

    const std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    EXPECT_NE (editor, nullptr);
}

/** A host without a display (a render job, a headless session) is offered no editor, and none is guessed.
    Asking connects to nothing, so a display that does not exist still counts as named. */
TEST (Processor, OffersAnEditorOnlyWhenADisplayIsNamed)
{
    const auto* set = std::getenv ("DISPLAY");
    const bool hadDisplay = set != nullptr;
    const std::string before = hadDisplay ? set : "";
    struct Case
    {
        const char* display;
        bool offered;
    };
    const Case cases[]{{nullptr, false}, {"", false}, {solvark::DisplayConnection::unnamed, false}, {":99", true}};
    SolvarkProcessor p;
    for (const auto& c : cases)
    {
        if (c.display != nullptr)
            setenv ("DISPLAY", c.display, 1);
        else
            unsetenv ("DISPLAY");
        EXPECT_EQ (p.hasEditor(), c.offered) << (c.display != nullptr ? c.display : "(unset)");
    }
    if (hadDisplay)
        setenv ("DISPLAY", before.c_str(), 1);
    else
        unsetenv ("DISPLAY");
}

TEST (Processor, OnlyTheLastInstanceStopsTheJobThreads)
{
    const int before = tavu::online::instanceCount.load();
    auto first = std::make_unique<SolvarkProcessor>();
    auto second = std::make_unique<SolvarkProcessor>();
    EXPECT_EQ (tavu::online::instanceCount.load(), before + 2);
    ASSERT_TRUE (tavu::online::runJob (0,
                                       []
                                       {
                                           while (!juce::Thread::currentThreadShouldExit())
                                               juce::Thread::sleep (1);
                                       }));

    first.reset();
    EXPECT_TRUE (tavu::online::isJobRunning (0));
    second.reset();
    EXPECT_FALSE (tavu::online::isJobRunning (0));
    EXPECT_EQ (tavu::online::instanceCount.load(), before);
}

TEST (Processor, RampLengthFollowsTheSampleRate)
{
    const struct
    {
        double rate;
        int length;
    } cases[] = {{44100.0, 1323}, {48000.0, 1440}, {96000.0, 2880}, {40.0, 240}, {8000.0, 240}, {1.0e12, 23040}};
    for (const auto& c : cases)
    {
        SolvarkProcessor p;
        EXPECT_EQ (p.getRampLength(), 1440);
        OfflineHost host (p);
        host.prepare (c.rate, 256);
        EXPECT_EQ (p.getRampLength(), c.length) << c.rate;
    }
}

TEST (Processor, ReportsOnlyTheLastOfTwoLatencyChangesBetweenTicks)
{
    SolvarkProcessor p;
    setParameter (p, "osOffline", 0.0f);
    setParameter (p, "os", 1.0f);
    OfflineHost host (p);
    host.prepare (48000.0, 256);
    const int prepared = p.getLatencySamples();

    LatencyCounter counter;
    p.addListener (&counter);

    auto audio = makeNoise (2, 256);
    setParameter (p, "os", 0.0f); // 1x: the look-ahead alone
    host.process (audio);
    EXPECT_EQ (p.pendingLatency.load(), 96);
    setParameter (p, "osOffline", 1.0f); // the offline 4x sets the latency now
    host.process (audio);
    const int last = p.pendingLatency.load();
    EXPECT_NE (last, 96);
    EXPECT_NE (last, prepared);
    EXPECT_EQ (p.getLatencySamples(), prepared) << "the audio thread never reports latency itself";

    EXPECT_TRUE (runMessageLoopUntil ([&] { return p.getLatencySamples() == last; }, 5000)) << "at the next tick";
    EXPECT_EQ (p.pendingLatency.load(), -1);
    EXPECT_EQ (counter.changes, 1);
    p.removeListener (&counter);
}

// Hosts run no blocks while their transport is stopped: a setting that changes the latency
// still reaches them at the next tick.
TEST (Processor, ReportsTheLatencyOfNewSettingsWithoutABlock)
{
    SolvarkProcessor p;
    setParameter (p, "osOffline", 0.0f);
    setParameter (p, "os", 0.0f);
    OfflineHost host (p);
    host.prepare (48000.0, 256);
    ASSERT_EQ (p.getLatencySamples(), 96);

    LatencyCounter counter;
    p.addListener (&counter);
    setParameter (p, "os", 2.0f);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return p.getLatencySamples() > 96; }, 5000)) << "at the next tick";
    const int reported = p.getLatencySamples();
    EXPECT_EQ (counter.changes, 1);

    auto audio = makeNoise (2, 256);
    host.process (audio);
    OfflineHost::pumpMessages (120);
    EXPECT_EQ (p.getLatencySamples(), reported) << "the block runs at the latency already reported";
    EXPECT_EQ (counter.changes, 1);
    p.removeListener (&counter);
}

TEST (Processor, FullBypassIsTheInputDelayedByTheLatencyInBothPaths)
{
    // Large host blocks included: the ring must still hold the previous block.
    for (const auto& [block, hostBypass] :
         {std::pair{480, false}, std::pair{480, true}, std::pair{16384, false}, std::pair{16384, true}})
    {
        SolvarkProcessor p;
        if (!hostBypass)
            setParameter (p, "bypass", 1.0f);
        OfflineHost host (p);
        host.prepare (48000.0, block);
        const int delay = p.getLatencySamples();
        ASSERT_GT (delay, 0);

        const auto input = makeDrumLoop (48000.0, 48000, 2);
        auto output = input;
        host.process (output, {}, hostBypass);
        expectDelayedCopy (input, output, delay, 0);
    }
}

TEST (Processor, BypassSwitchReachesTheDelayedInputAfterTwentyMilliseconds)
{
    SolvarkProcessor p;
    OfflineHost host (p);
    host.prepare (48000.0, 128);
    const int delay = p.getLatencySamples();

    auto warm = makeNoise (2, 4800, 0.3f, 7);
    host.process (warm);

    setParameter (p, "bypass", 1.0f);
    // The ring already holds the warm-up input; continue the same stream.
    auto input = makeNoise (2, 9600, 0.3f, 8);
    auto output = input;
    host.process (output);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 960 + delay; i < output.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i - delay)) << ch << " " << i;
}

TEST (Processor, BypassSwitchOffFadesBackAlongTheRaisedCosine)
{
    // The engine runs on under the bypass, so a twin that never bypasses
    // gives the processed signal sample for sample.
    const auto input = makeNoise (2, 24000, 0.3f, 3);
    SolvarkProcessor twin;
    OfflineHost twinHost (twin);
    twinHost.prepare (48000.0, 480);
    auto processed = input;
    twinHost.process (processed);

    SolvarkProcessor p;
    OfflineHost host (p);
    host.prepare (48000.0, 480);
    const int delay = p.getLatencySamples();
    constexpr int switchOn = 4800, switchOff = 14400, fade = 960;
    auto output = input;
    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += 480)
    {
        if (start == switchOn || start == switchOff)
            setParameter (p, "bypass", start == switchOn ? 1.0f : 0.0f);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, 480);
        host.processBlock (block, midi);
    }

    for (int j = 0; j < output.getNumSamples() - switchOff; ++j)
    {
        const int i = switchOff + j;
        const float b = juce::jmax (0.0f, 1.0f - static_cast<float> (j + 1) / static_cast<float> (fade));
        const float d = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * b);
        for (int ch = 0; ch < 2; ++ch)
        {
            const float x = processed.getSample (ch, i);
            ASSERT_NEAR (output.getSample (ch, i), x + (input.getSample (ch, i - delay) - x) * d, 1.0e-5f)
                << ch << " " << j;
        }
    }
}

TEST (Processor, OutputGainSettlesAndAppliesAtOnceAfterPrepare)
{
    const auto input = makeDrumLoop (48000.0, 9600, 2, 0.5f);
    const auto run = [&] (float outputDb, bool changeAfterPrepare)
    {
        SolvarkProcessor p;
        if (!changeAfterPrepare)
            setParameter (p, "output", outputDb);
        OfflineHost host (p);
        host.prepare (48000.0, 64);
        if (changeAfterPrepare)
            setParameter (p, "output", outputDb);
        auto out = input;
        host.process (out);
        return out;
    };

    const auto reference = run (0.0f, false);
    const float expected = std::pow (10.0f, -0.6f);
    for (const bool afterPrepare : {false, true})
    {
        const auto quiet = run (-12.0f, afterPrepare);
        const int settled = afterPrepare ? 960 : 0;
        for (int i = 0; i < quiet.getNumSamples(); ++i)
        {
            const float ref = reference.getSample (0, i);
            if (std::abs (ref) < 1.0e-3f)
                continue;
            if (i >= settled)
            {
                ASSERT_NEAR (quiet.getSample (0, i) / ref, expected, 1.0e-4f) << i;
            }
            else if (i < 32)
            {
                EXPECT_GT (quiet.getSample (0, i) / ref, expected + 0.05f) << "glides from unity";
            }
        }
    }
}

TEST (Processor, GainReductionIsZeroWhenTheVoicedWetScaleIsZero)
{
    for (const float amount : {0.0f, 6.0f})
    {
        SolvarkProcessor p;
        setParameter (p, "amount", amount);
        OfflineHost host (p);
        host.prepare (48000.0, 512);
        auto audio = makeDrumLoop (48000.0, 24000, 2, 0.9f);
        host.process (audio);
        if (amount > 0.0f)
        {
            EXPECT_GT (p.gainReductionDb.load(), 0.0f);
        }
        else
        {
            EXPECT_EQ (p.gainReductionDb.load(), 0.0f);
        }
    }
}

TEST (Processor, InputMeterReadsTheLoudestChannelRms)
{
    SolvarkProcessor p;
    OfflineHost host (p);
    host.prepare (48000.0, 4800);
    auto audio = makeNoise (2, 4800, 0.5f);
    audio.applyGain (1, 0, 4800, 0.25f);
    const float expected = 20.0f * std::log10 (audio.getRMSLevel (0, 0, 4800));
    host.process (audio);
    EXPECT_NEAR (p.inputLevelDb.load(), expected, 0.01f);
}

TEST (Processor, DeltaIsScaledByTheVoicedWetScale)
{
    const auto input = makeDrumLoop (48000.0, 9600, 2, 0.8f);
    for (const auto& [amount, scale] : {std::pair{0.25f, 0.5f}, std::pair{3.0f, 1.0f}})
    {
        SolvarkProcessor p;
        setParameter (p, "amount", amount);
        setParameter (p, "delta", 1.0f);
        OfflineHost host (p);
        host.prepare (48000.0, 480);
        auto out = input;
        host.process (out);

        // The engine alone, set as the processor sets it for these controls.
        solvark::VoicingInputs controls;
        controls.amount = amount;
        const auto v = solvark::computeVoicing (controls);
        ASSERT_FLOAT_EQ (v.wetScale, scale);
        solvark::EngineParams params;
        // The ramps keep times and corners as logarithms.
        params.stage.attack = std::exp (std::log (v.attack));
        params.stage.release = std::exp (std::log (v.release));
        params.stage.ratioCode = v.ratioCode;
        params.stage.revision = v.revision;
        params.stage.shapeA = v.shapeA;
        params.stage.shapeB = v.shapeB;
        params.stage.hpfHz = v.hpfHz > 0.0f ? std::exp (std::log (v.hpfHz)) : 0.0f;
        params.driveDb = v.driveDb;
        params.makeupDb = v.makeupDb;
        params.lookaheadMs = v.lookaheadMs;
        params.lookaheadAlways = true;
        params.mix = v.wetScale;
        params.delta = true;
        params.offlineOversampling = 2;
        solvark::CompressorEngine engine;
        engine.prepare (48000.0, 480, params, false);
        auto reference = input;
        for (int start = 0; start < reference.getNumSamples(); start += 480)
        {
            juce::AudioBuffer<float> block (reference.getArrayOfWritePointers(), 2, start, 480);
            engine.setParameters (params, false);
            engine.process (block, 2);
        }

        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_EQ (out.getSample (0, i), reference.getSample (0, i) * scale) << amount << " at " << i;
    }
}

TEST (Processor, VoicingRampsTakeThirtyMillisecondsWhateverTheBlockSize)
{
    solvark::VoicingInputs to;
    to.amount = 8.0f;
    const auto target = solvark::computeVoicing (to);
    const auto from = solvark::computeVoicing ({});

    for (const int block : {1, 16, 480, 1440})
    {
        SolvarkProcessor p;
        OfflineHost host (p);
        host.prepare (48000.0, block);
        setParameter (p, "amount", 8.0f);

        auto half = makeNoise (2, 720);
        host.process (half);
        if (block <= 720)
        {
            EXPECT_NEAR (p.currentVoicing().driveDb, 0.5f * (from.driveDb + target.driveDb), 1.0e-3f) << block;
        }
        auto rest = makeNoise (2, 720);
        host.process (rest);
        EXPECT_FLOAT_EQ (p.currentVoicing().driveDb, target.driveDb) << block;
        EXPECT_FLOAT_EQ (p.currentVoicing().makeupDb, target.makeupDb) << block;
    }
}

TEST (Processor, DetectorFilterSwitchesOnAtOnceAndGlidesBetweenCorners)
{
    SolvarkProcessor p;
    setParameter (p, "scHpf", 1.0f); // off
    OfflineHost host (p);
    host.prepare (48000.0, 480);
    auto block = makeNoise (2, 480);
    host.process (block);
    EXPECT_EQ (p.currentVoicing().hpfHz, 0.0f);

    setParameter (p, "scHpf", 3.0f); // 100 Hz
    host.process (block);
    EXPECT_NEAR (p.currentVoicing().hpfHz, 100.0f, 1.0e-3f);

    setParameter (p, "scHpf", 4.0f); // 150 Hz
    host.process (block);
    EXPECT_GT (p.currentVoicing().hpfHz, 100.5f);
    EXPECT_LT (p.currentVoicing().hpfHz, 149.5f);
    host.process (block);
    host.process (block);
    EXPECT_NEAR (p.currentVoicing().hpfHz, 150.0f, 1.0e-3f);
}

TEST (Processor, MonoInputFeedsBothOutputChannels)
{
    SolvarkProcessor p;
    ASSERT_TRUE (
        p.setBusesLayout (layoutOf (AudioChannelSet::mono(), AudioChannelSet::stereo(), AudioChannelSet::disabled())));
    OfflineHost host (p);
    host.prepare (48000.0, 256);

    auto audio = makeDrumLoop (48000.0, 9600, 2);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (1, i, 0.7f); // what the host leaves in an output-only channel
    host.process (audio);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        ASSERT_EQ (audio.getSample (0, i), audio.getSample (1, i)) << i;
    EXPECT_GT (audio.getMagnitude (0, 0, audio.getNumSamples()), 0.01f);
}

TEST (Processor, SidechainSurvivesAMonoInputOnAStereoOutput)
{
    // The sidechain's first channel shares its buffer channel with the second
    // output; a silent external sidechain must leave the loud input alone, also
    // when the host sends more than the block size it announced.
    const struct
    {
        AudioChannelSet input;
        int hostBlock;
    } cases[] = {{AudioChannelSet::mono(), 256},
                 {AudioChannelSet::stereo(), 256},
                 {AudioChannelSet::mono(), 1000},
                 {AudioChannelSet::stereo(), 1000}};
    for (const auto& c : cases)
    {
        SolvarkProcessor p;
        ASSERT_TRUE (p.setBusesLayout (layoutOf (c.input, AudioChannelSet::stereo(), AudioChannelSet::stereo())));
        setParameter (p, "scExt", 1.0f);
        setParameter (p, "amount", 8.0f);
        OfflineHost host (p);
        host.prepare (48000.0, 256);
        ASSERT_EQ (host.numChannels(), c.input.size() + 2);

        const auto drums = makeDrumLoop (48000.0, 24000, 1, 0.9f);
        juce::AudioBuffer<float> audio (host.numChannels(), drums.getNumSamples());
        audio.clear();
        for (int ch = 0; ch < c.input.size(); ++ch)
            audio.copyFrom (ch, 0, drums, 0, 0, drums.getNumSamples());
        juce::MidiBuffer midi;
        float mostReduction = 0.0f;
        for (int start = 0; start < audio.getNumSamples(); start += c.hostBlock)
        {
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start,
                                            juce::jmin (c.hostBlock, audio.getNumSamples() - start));
            host.processBlock (block, midi);
            mostReduction = juce::jmax (mostReduction, p.gainReductionDb.load());
        }
        EXPECT_LT (mostReduction, 0.01f) << c.input.getDescription() << ", blocks of " << c.hostBlock;
    }
}

TEST (Processor, EmptyBlockKeepsTheRingAndReadsSilence)
{
    // With the bypass on, any shift of the ring position would break the delayed copy.
    SolvarkProcessor p;
    setParameter (p, "bypass", 1.0f);
    OfflineHost host (p);
    host.prepare (48000.0, 256);
    const int delay = p.getLatencySamples();

    const auto input = makeNoise (2, 256 * 12);
    auto output = input;
    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += 256)
    {
        juce::AudioBuffer<float> empty (2, 0);
        host.processBlock (empty, midi);
        EXPECT_EQ (p.inputLevelDb.load(), -100.0f);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, 256);
        host.processBlock (block, midi);
    }
    expectDelayedCopy (input, output, delay, 0);
}

TEST (Processor, ProcessingBeforePreparePassesTheInput)
{
    SolvarkProcessor p;
    auto audio = makeNoise (2, 512);
    const auto input = audio;
    juce::MidiBuffer midi;
    p.processBlock (audio, midi);
    p.processBlockBypassed (audio, midi);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        ASSERT_EQ (audio.getSample (0, i), input.getSample (0, i));
}

TEST (Processor, FiniteOutputAcrossSampleRatesAndBlockSizes)
{
    for (const double rate : {8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 768000.0})
        for (const int block : {1, 17, 2027, 16384})
        {
            SolvarkProcessor p;
            setParameter (p, "amount", 7.0f);
            OfflineHost host (p);
            host.prepare (rate, block);
            const int length = juce::jmax (2 * block + 3, static_cast<int> (rate * 0.02));
            auto audio = makeDrumLoop (rate, length, 2, 1.5f);
            host.process (audio);
            ASSERT_TRUE (allFinite (audio)) << rate << " Hz, block " << block;
            ASSERT_GT (audio.getMagnitude (0, length), 0.0f) << rate << " Hz, block " << block;
        }
}

TEST (Processor, RatesAndBlocksNoHostShouldPassPrepareTheNearestSupportedOnes)
{
    constexpr auto inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double rate;
        int block;
    } cases[] = {{1.0e12, 512},
                 {1.0e300, 512},
                 {std::numeric_limits<double>::max(), 512},
                 {inf, 512},
                 {1.0e-300, 512},
                 {std::numeric_limits<double>::denorm_min(), 512},
                 {0.5, 512},
                 {0.0, 512},
                 {-48000.0, 512},
                 {-inf, 512},
                 {std::numeric_limits<double>::quiet_NaN(), 512},
                 {48000.0, std::numeric_limits<int>::max()},
                 {48000.0, -7}};
    for (const auto& c : cases)
    {
        SolvarkProcessor p;
        setParameter (p, "amount", 7.0f);
        p.setRateAndBufferSizeDetails (c.rate, c.block);
        p.prepareToPlay (c.rate, c.block);
        EXPECT_GE (p.getRampLength(), 240) << c.rate << " Hz, block " << c.block;
        EXPECT_LE (p.getRampLength(), 23040) << c.rate << " Hz, block " << c.block;
        auto audio = makeDrumLoop (48000.0, 4096,
                                   juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()), 1.5f);
        juce::MidiBuffer midi;
        p.processBlock (audio, midi);
        p.processBlockBypassed (audio, midi);
        ASSERT_TRUE (allFinite (audio)) << c.rate << " Hz, block " << c.block;
        ASSERT_GT (audio.getMagnitude (0, 0, audio.getNumSamples()), 0.0f) << c.rate << " Hz, block " << c.block;
    }
}

TEST (Processor, EveryParameterTextRoundTripIsStable)
{
    SolvarkProcessor p;
    for (auto* param : p.getParameters())
        for (int step = 0; step <= 20; ++step)
        {
            const float value = static_cast<float> (step) / 20.0f;
            const auto text = param->getText (value, 64);
            const auto again = param->getText (param->getValueForText (text), 64);
            EXPECT_EQ (text, again) << param->getName (64) << " at " << value;
        }
}
