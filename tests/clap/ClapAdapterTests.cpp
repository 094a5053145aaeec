#include "ClapTestHost.h"
#include "TestProcessor.h"
#include "clap/ClapParameterMap.h"
#include "support/AllocationCounter.h"
#include "support/OfflineHost.h"
#include "support/StubProcessor.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <thread>

namespace
{
using namespace solvark::testing;
namespace abi = solvark::clap::abi;
namespace clap = solvark::clap;

class ClapAdapter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<ClapTestHost> (testModuleEntry());
        ASSERT_NE (host->createPlugin (testPluginId), nullptr);
        processor = TestProcessor::last.load();
        ASSERT_NE (processor, nullptr);
        params = host->ext<abi::PluginParams> (abi::ext::params);
        ASSERT_NE (params, nullptr);
    }

    void TearDown() override { host.reset(); }

    static abi::Id id (const char* parameterId) { return clap::ClapParameterMap::hashId (parameterId); }

    /** Sets main in/out and sidechain channel counts through configurable-audio-ports. */
    bool configure (std::uint32_t in, std::uint32_t out, std::uint32_t sidechain) const
    {
        const auto* ports = host->ext<abi::PluginConfigurableAudioPorts> (abi::ext::configurableAudioPorts);
        const abi::AudioPortConfigurationRequest requests[]{
            {true, 0, in, nullptr, nullptr},
            {false, 0, out, nullptr, nullptr},
            {true, 1, sidechain, nullptr, nullptr},
        };
        return ports != nullptr && ports->applyConfiguration (host->plugin(), requests, 3);
    }

    std::unique_ptr<ClapTestHost> host;
    TestProcessor* processor = nullptr;
    const abi::PluginParams* params = nullptr;
};

TEST_F (ClapAdapter, FactoryAndInstanceShareOneDescriptor)
{
    const auto* factory = host->factory();
    ASSERT_EQ (factory->getPluginCount (factory), 1u);
    const auto* desc = factory->getPluginDescriptor (factory, 0);
    EXPECT_EQ (desc, host->plugin()->desc);
    EXPECT_STREQ (desc->id, testPluginId);
    EXPECT_EQ (factory->getPluginDescriptor (factory, 1), nullptr);
    EXPECT_EQ (factory->createPlugin (factory, nullptr, testPluginId), nullptr);
    EXPECT_EQ (host->entry()->getFactory ("clap.unknown-factory"), nullptr);
    EXPECT_EQ (host->plugin()->getExtension (host->plugin(), "clap.unknown"), nullptr);
}

TEST_F (ClapAdapter, ParametersHaveHashedIdsRangesDefaultsAndFlags)
{
    struct Expected
    {
        const char* id;
        const char* name;
        double min, max, def;
        std::uint32_t flags;
    };
    namespace f = abi::paramFlag;
    const Expected table[]{
        {"gain", "Gain", -24.0, 24.0, 0.0, f::isAutomatable},
        {"mode", "Mode", 0.0, 2.0, 1.0, f::isAutomatable | f::isStepped | f::isEnum},
        {"enabled", "Enabled", 0.0, 1.0, 1.0, f::isAutomatable | f::isStepped},
        {"steps", "Steps", 0.0, 10.0, 3.0, f::isAutomatable | f::isStepped},
        {"latency", "Latency", 0.0, 1024.0, 64.0, f::isAutomatable | f::isStepped},
        {"bypass", "Bypass", 0.0, 1.0, 0.0, f::isAutomatable | f::isStepped | f::isBypass},
        {"learned", "Learned", 0.0, 1.0, 0.0, f::isAutomatable},
    };
    ASSERT_EQ (params->count (host->plugin()), std::size (table));
    for (std::uint32_t i = 0; i < std::size (table); ++i)
    {
        const auto& e = table[i];
        abi::ParamInfo info{};
        ASSERT_TRUE (params->getInfo (host->plugin(), i, &info));
        SCOPED_TRACE (e.id);
        EXPECT_EQ (info.id, clap::ClapParameterMap::hashId (e.id));
        EXPECT_STREQ (info.name, e.name);
        EXPECT_DOUBLE_EQ (info.minValue, e.min);
        EXPECT_DOUBLE_EQ (info.maxValue, e.max);
        EXPECT_NEAR (info.defaultValue, e.def, 1.0e-6);
        EXPECT_EQ (info.flags, e.flags);
        EXPECT_NEAR (host->paramValue (info.id), e.def, 1.0e-6) << "values start at their defaults";
    }
    abi::ParamInfo info{};
    EXPECT_FALSE (params->getInfo (host->plugin(), 99, &info));
}

TEST_F (ClapAdapter, ValueTextValueTextIsStable)
{
    for (std::uint32_t i = 0; i < params->count (host->plugin()); ++i)
    {
        abi::ParamInfo info{};
        params->getInfo (host->plugin(), i, &info);
        for (const auto t : {0.0, 0.13, 0.5, 0.77, 1.0})
        {
            const auto value = info.minValue + t * (info.maxValue - info.minValue);
            const auto text = host->paramText (info.id, value);
            double parsed = 0.0;
            ASSERT_TRUE (params->textToValue (host->plugin(), info.id, text.c_str(), &parsed)) << text;
            EXPECT_EQ (host->paramText (info.id, parsed), text) << info.name;
        }
    }
    EXPECT_EQ (host->paramText (id ("gain"), 6.0), "6.0 dB");
    EXPECT_EQ (host->paramText (id ("mode"), 2.0), "Hot");
}

TEST_F (ClapAdapter, BadParameterRequestsAreRefused)
{
    const auto* p = host->plugin();
    double v = 0.0;
    char text[16]{};
    EXPECT_FALSE (params->getValue (p, 12345, &v));
    EXPECT_FALSE (params->getValue (p, id ("gain"), nullptr));
    EXPECT_FALSE (params->valueToText (p, 12345, 0.0, text, sizeof (text)));
    EXPECT_FALSE (params->valueToText (p, id ("gain"), 0.0, text, 0));
    EXPECT_FALSE (params->valueToText (p, id ("gain"), std::nan (""), text, sizeof (text)));
    EXPECT_FALSE (params->textToValue (p, id ("gain"), nullptr, &v));
    EXPECT_FALSE (params->textToValue (p, 12345, "1", &v));
    EXPECT_TRUE (params->valueToText (p, id ("gain"), 1.0e9, text, 4)) << "out of range clamps, text truncates";
    EXPECT_LT (std::strlen (text), 4u);
}

TEST_F (ClapAdapter, TextsThatGiveNoFiniteValueAreRefused)
{
    juce::MemoryBlock cutOff;
    ASSERT_TRUE (juce::File (SOLVARK_FUZZ_CORPUS_DIR)
                     .getChildFile ("params/params-clap-invalid-utf8-oob-min.bin")
                     .loadFileAsData (cutOff));
    const auto cutOffText = std::string (static_cast<const char*> (cutOff.getData()), cutOff.getSize());
    for (const auto* name : {"gain", "learned"})
        for (const auto* text : {"nan", "NaN", "-nan", "nan dB", "inf", "-Infinity", "1e999", "1e9999999999",
                                 "-2147483648", "\xff", "1\xc3", "\xed\xa0\x80", "\xc0\xb1", cutOffText.c_str()})
        {
            double value = 123.0;
            EXPECT_FALSE (params->textToValue (host->plugin(), id (name), text, &value)) << name << ": " << text;
            EXPECT_EQ (value, 123.0) << "left untouched";
        }
}

TEST_F (ClapAdapter, ParameterEventsApplyAtTheirSample)
{
    ASSERT_TRUE (host->activate (48000.0, 512));
    juce::AudioBuffer<float> in (2, 256), out (2, 256), sidechain (2, 256);
    in.clear();
    for (int i = 0; i < 256; ++i)
        in.setSample (0, i, 0.25f), in.setSample (1, i, 0.25f);
    sidechain.clear();

    ClapEventList events;
    events.addParam (id ("gain"), 6.0, 100);
    events.addParam (0xdeadbeef, 1.0, 150); // unknown: ignored
    EXPECT_EQ (host->process ({&in, &sidechain}, {&out}, &events), abi::status::continuing);

    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR (out.getSample (0, i), i < 100 ? 0.25f : 0.25f * juce::Decibels::decibelsToGain (6.0f), 1.0e-6f)
            << i;
    EXPECT_NEAR (host->paramValue (id ("gain")), 6.0, 0.05);
}

TEST_F (ClapAdapter, FlushGivesTheSameResultAsProcess)
{
    ClapTestHost other (testModuleEntry());
    ASSERT_NE (other.createPlugin (testPluginId), nullptr);
    ClapEventList events;
    events.addParam (id ("gain"), -7.3);
    events.addParam (id ("mode"), 2.4);
    events.addParam (id ("steps"), 42.0);

    params->flush (host->plugin(), events.input(), nullptr);

    ASSERT_TRUE (other.activate (44100.0, 64));
    juce::AudioBuffer<float> in (2, 64), out (2, 64), sidechain (2, 64);
    in.clear(), sidechain.clear();
    other.process ({&in, &sidechain}, {&out}, &events);

    for (const auto* name : {"gain", "mode", "steps"})
        EXPECT_DOUBLE_EQ (host->paramValue (id (name)), other.paramValue (id (name))) << name;
    EXPECT_NEAR (host->paramValue (id ("gain")), -7.3, 1.0e-4);
    EXPECT_DOUBLE_EQ (host->paramValue (id ("mode")), 2.0);
    EXPECT_DOUBLE_EQ (host->paramValue (id ("steps")), 10.0);
}

TEST_F (ClapAdapter, SteppedValuesFromTheHostAreCastToWholeSteps)
{
    // CLAP converts a stepped parameter's double with a cast: 0.7 is step 0, not 1.
    struct Case
    {
        const char* id;
        double sent, expected;
    };
    const Case table[]{
        {"mode", 0.7, 0.0},  {"mode", 1.999, 1.0}, {"mode", 2.0, 2.0},     {"mode", -0.5, 0.0},   {"mode", 9.5, 2.0},
        {"steps", 3.9, 3.0}, {"steps", 9.99, 9.0}, {"enabled", 0.99, 0.0}, {"enabled", 1.0, 1.0}, {"bypass", 0.5, 0.0},
    };
    ClapTestHost processing (testModuleEntry());
    ASSERT_NE (processing.createPlugin (testPluginId), nullptr);
    ASSERT_TRUE (processing.activate (48000.0, 64));
    juce::AudioBuffer<float> in (2, 64), out (2, 64), sidechain (2, 64);
    in.clear(), sidechain.clear();

    for (const auto& c : table)
    {
        SCOPED_TRACE (std::string (c.id) + " <- " + std::to_string (c.sent));
        ClapEventList events;
        events.addParam (id (c.id), c.sent);
        params->flush (host->plugin(), events.input(), nullptr);
        EXPECT_DOUBLE_EQ (host->paramValue (id (c.id)), c.expected) << "flush";
        processing.process ({&in, &sidechain}, {&out}, &events);
        EXPECT_DOUBLE_EQ (processing.paramValue (id (c.id)), c.expected) << "process";
        EXPECT_EQ (host->paramText (id (c.id), c.sent), host->paramText (id (c.id), c.expected)) << "value to text";
    }
}

TEST_F (ClapAdapter, HostValuesReachJuceListenersAtOnceWithoutEcho)
{
    struct Counter final : juce::AudioProcessorParameter::Listener
    {
        int changes = 0;
        float last = -1.0f;
        void parameterValueChanged (int, float value) override { ++changes, last = value; }
        void parameterGestureChanged (int, bool) override {}
    } counter;
    processor->gain->addListener (&counter);

    ASSERT_TRUE (host->activate (48000.0, 128));
    juce::AudioBuffer<float> in (2, 128), out (2, 128), sidechain (2, 128);
    in.clear(), sidechain.clear();
    ClapEventList events;
    events.addParam (id ("gain"), 3.0, 5);
    ClapOutputCapture capture;
    host->process ({&in, &sidechain}, {&out}, &events, &capture);

    EXPECT_EQ (counter.changes, 1) << "listeners (and the values they keep) follow host values at once";
    EXPECT_FLOAT_EQ (counter.last, processor->gain->convertTo0to1 (3.0f));
    EXPECT_TRUE (capture.events.empty()) << "host values are not sent back";

    params->flush (host->plugin(), events.input(), capture.output());
    EXPECT_EQ (counter.changes, 2);
    EXPECT_TRUE (capture.events.empty());
    host->pump();
    EXPECT_EQ (host->dirtyMarks, 0);
    EXPECT_EQ (host->flushRequests, 0);
    processor->gain->removeListener (&counter);
}

TEST_F (ClapAdapter, EditorGesturesReachTheHost)
{
    struct Case
    {
        bool processing;
    };
    for (const auto c : {Case{false}, Case{true}})
    {
        SCOPED_TRACE (c.processing ? "processing" : "idle");
        const int flushesBefore = host->flushRequests;
        if (c.processing)
        {
            ASSERT_TRUE (host->activate (48000.0, 64));
        }

        processor->steps->beginChangeGesture();
        *processor->steps = 7;
        processor->steps->endChangeGesture();
        EXPECT_GT (host->dirtyMarks, 0);

        ClapOutputCapture capture;
        if (c.processing)
        {
            EXPECT_EQ (host->flushRequests, flushesBefore);
            juce::AudioBuffer<float> in (2, 64), out (2, 64), sidechain (2, 64);
            in.clear(), sidechain.clear();
            host->process ({&in, &sidechain}, {&out}, nullptr, &capture);
            host->deactivate();
        }
        else
        {
            EXPECT_GT (host->flushRequests, flushesBefore);
            params->flush (host->plugin(), nullptr, capture.output());
        }

        ASSERT_EQ (capture.events.size(), 3u);
        EXPECT_EQ (capture.events[0].type, abi::event::paramGestureBegin);
        EXPECT_EQ (capture.events[1].type, abi::event::paramValue);
        EXPECT_DOUBLE_EQ (capture.events[1].value, 7.0);
        EXPECT_EQ (capture.events[2].type, abi::event::paramGestureEnd);
        for (const auto& e : capture.events)
            EXPECT_EQ (e.id, id ("steps"));
        *processor->steps = 3;
        ClapOutputCapture drain;
        params->flush (host->plugin(), nullptr, drain.output());
    }
}

TEST_F (ClapAdapter, MidiControllersReachTheProcessorAndItsChangesGoOut)
{
    ASSERT_TRUE (host->activate (48000.0, 128));
    const auto* notePorts = host->ext<abi::PluginNotePorts> (abi::ext::notePorts);
    ASSERT_NE (notePorts, nullptr);
    ASSERT_EQ (notePorts->count (host->plugin(), true), 1u);
    ASSERT_EQ (notePorts->count (host->plugin(), false), 0u);
    abi::NotePortInfo info{};
    ASSERT_TRUE (notePorts->get (host->plugin(), 0, true, &info));
    EXPECT_NE (info.supportedDialects & abi::noteDialect::midi, 0u);
    EXPECT_EQ (info.preferredDialect, abi::noteDialect::midi);

    juce::AudioBuffer<float> in (2, 128), out (2, 128), sidechain (2, 128);
    in.clear(), sidechain.clear();
    ClapEventList events;
    events.addParam (id ("gain"), 1.0, 4);
    events.addMidi (0xb0, 7, 127, 10);
    ClapOutputCapture capture;
    host->process ({&in, &sidechain}, {&out}, &events, &capture);

    EXPECT_EQ (processor->ccCount.load(), 1);
    EXPECT_EQ (processor->lastCcNumber.load(), 7);
    EXPECT_EQ (processor->lastCcValue.load(), 127);
    EXPECT_EQ (processor->midiSamplePosition.load(), 6) << "relative to the slice that starts at the gain change";
    ASSERT_EQ (capture.events.size(), 1u);
    EXPECT_EQ (capture.events[0].type, abi::event::paramValue);
    EXPECT_EQ (capture.events[0].id, id ("learned"));
    EXPECT_EQ (capture.events[0].time, 4u);
    EXPECT_DOUBLE_EQ (capture.events[0].value, 1.0);
}

TEST_F (ClapAdapter, HostFunctionsAreCalledFromTheirThreads)
{
    ASSERT_TRUE (host->activate (48000.0, 128));
    juce::AudioBuffer<float> in (2, 128), out (2, 128), sidechain (2, 128);
    in.clear(), sidechain.clear();
    const auto processOnAudioThread = [&] (const ClapEventList* events)
    {
        ClapOutputCapture capture;
        std::thread audio ([&] { host->process ({&in, &sidechain}, {&out}, events, &capture); });
        audio.join();
    };

    // The processor moves a parameter and its latency from the audio thread, and
    // the editor moves one from the main thread while the host is not processing.
    ClapEventList events;
    events.addMidi (0xb0, 7, 64, 3);
    events.addParam (id ("latency"), 100.0, 5);
    processOnAudioThread (&events);
    EXPECT_TRUE (host->pumpUntil ([&] { return host->restartRequests > 0; }));
    processOnAudioThread (nullptr);
    EXPECT_TRUE (host->pumpUntil ([&] { return host->dirtyMarks > 0; }));
    host->pump (20);
    EXPECT_EQ (host->restartRequests, 1);

    host->plugin()->stopProcessing (host->plugin());
    *processor->steps = 6;
    EXPECT_GT (host->flushRequests, 0);
    host->deactivate();
    ASSERT_TRUE (host->activate (48000.0, 128));
    EXPECT_EQ (host->latencyChanges, 1);
    EXPECT_EQ (host->wrongThreadCalls, 0);
}

TEST_F (ClapAdapter, EventsOfOtherSpacesTypesAndSizesAreIgnored)
{
    ASSERT_TRUE (host->activate (48000.0, 64));
    ClapEventList events;
    abi::ParamValueEvent foreign{};
    foreign.header = {sizeof (foreign), 0, 7, abi::event::paramValue, 0};
    foreign.paramId = id ("gain");
    foreign.value = 12.0;
    events.add (foreign.header);
    abi::ParamValueEvent truncated = foreign;
    truncated.header = {20, 0, abi::coreEventSpace, abi::event::paramValue, 0};
    events.add (truncated.header);
    abi::EventHeader unknown{sizeof (abi::EventHeader), 0, abi::coreEventSpace, 999, 0};
    events.add (unknown);
    events.addMidi (0x20, 1, 2); // running-status data byte: not a message
    events.addParam (id ("gain"), std::numeric_limits<double>::infinity());

    juce::AudioBuffer<float> in (2, 64), out (2, 64), sidechain (2, 64);
    in.clear(), sidechain.clear();
    EXPECT_EQ (host->process ({&in, &sidechain}, {&out}, &events), abi::status::continuing);
    EXPECT_DOUBLE_EQ (host->paramValue (id ("gain")), 0.0);
    EXPECT_EQ (processor->ccCount.load(), 0);
}

TEST_F (ClapAdapter, LatencyIsReportedAtActivationAndChangesAskForARestart)
{
    const auto* latency = host->ext<abi::PluginLatency> (abi::ext::latency);
    ASSERT_NE (latency, nullptr);
    EXPECT_EQ (latency->get (host->plugin()), 64u);
    ASSERT_TRUE (host->activate (48000.0, 256));
    EXPECT_EQ (host->latencyChanges, 0);

    juce::AudioBuffer<float> in (2, 256), out (2, 256), sidechain (2, 256);
    in.clear(), sidechain.clear();
    ClapEventList events;
    events.addParam (id ("latency"), 200.0);
    host->process ({&in, &sidechain}, {&out}, &events);
    // The processor's timer hands the change over.
    EXPECT_TRUE (host->pumpUntil ([&] { return host->restartRequests > 0; }));
    host->pump (20);
    EXPECT_EQ (host->restartRequests, 1);
    EXPECT_EQ (latency->get (host->plugin()), 64u) << "the activation's latency holds until the restart";
    host->deactivate();
    ASSERT_TRUE (host->activate (48000.0, 256));
    EXPECT_EQ (host->latencyChanges, 1);
    EXPECT_EQ (latency->get (host->plugin()), 200u);
    host->deactivate();

    // A change while inactive is picked up at the next activation.
    params->flush (
        host->plugin(),
        [&]
        {
            static ClapEventList e;
            e.clear();
            e.addParam (id ("latency"), 16.0);
            return e.input();
        }(),
        nullptr);
    ASSERT_TRUE (host->activate (48000.0, 256));
    EXPECT_EQ (host->latencyChanges, 2);
    EXPECT_EQ (latency->get (host->plugin()), 16u);
    EXPECT_EQ (host->restartRequests, 1);
}

struct LayoutCase
{
    std::uint32_t in, out, sidechain;
    bool inPlace;
};

class ClapAdapterLayouts : public ClapAdapter, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P (ClapAdapterLayouts, ProcessesDrumsWithoutTouchingInputs)
{
    const auto c = GetParam();
    ASSERT_TRUE (configure (c.in, c.out, c.sidechain));
    const auto* ports = host->ext<abi::PluginAudioPorts> (abi::ext::audioPorts);
    ASSERT_EQ (ports->count (host->plugin(), true), 2u);
    abi::AudioPortInfo info{};
    ASSERT_TRUE (ports->get (host->plugin(), 0, true, &info));
    EXPECT_EQ (info.channelCount, c.in);
    EXPECT_EQ (info.flags & abi::audioPort::isMain, abi::audioPort::isMain);
    // Hosts may hand one buffer to both ports of a pair, so only equal widths pair.
    EXPECT_EQ (info.inPlacePair, c.in == c.out ? 0u : abi::invalidId);
    abi::AudioPortInfo output{};
    ASSERT_TRUE (ports->get (host->plugin(), 0, false, &output));
    EXPECT_EQ (output.inPlacePair, c.in == c.out ? 0u : abi::invalidId);
    ASSERT_TRUE (ports->get (host->plugin(), 1, true, &info));
    EXPECT_STREQ (info.name, "Sidechain");
    EXPECT_EQ (info.channelCount, c.sidechain);
    EXPECT_EQ (info.flags, 0u);

    constexpr int frames = 4800;
    ASSERT_TRUE (host->activate (48000.0, 512));
    const auto drums = makeDrumLoop (48000.0, frames, (int) c.in);
    const auto sidechainSignal = makeDrumLoop (44100.0, frames, juce::jmax (1, (int) c.sidechain), 0.5f);
    juce::AudioBuffer<float> in (drums), sidechain (sidechainSignal), out ((int) c.out, frames);

    for (int start = 0; start < frames; start += 480)
    {
        juce::AudioBuffer<float> inBlock (in.getArrayOfWritePointers(), (int) c.in, start, 480);
        juce::AudioBuffer<float> scBlock (sidechain.getArrayOfWritePointers(), (int) c.sidechain, start, 480);
        juce::AudioBuffer<float> outBlock (out.getArrayOfWritePointers(), (int) c.out, start, 480);
        if (c.inPlace && c.in == c.out)
            host->process ({&inBlock, &scBlock}, {&inBlock}, nullptr);
        else
            host->process ({&inBlock, &scBlock}, {&outBlock}, nullptr);
    }
    const auto& result = c.inPlace && c.in == c.out ? in : out;

    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < (int) c.out; ++ch)
        {
            const auto dry = drums.getSample (juce::jmin (ch, (int) c.in - 1), i);
            const auto side =
                c.sidechain > 0 ? sidechainSignal.getSample (juce::jmin (ch, (int) c.sidechain - 1), i) : 0.0f;
            ASSERT_NEAR (result.getSample (ch, i), dry + 0.25f * side, 1.0e-6f) << ch << " " << i;
        }
    for (int ch = 0; ch < (int) c.sidechain; ++ch)
        for (int i = 0; i < frames; ++i)
            ASSERT_EQ (sidechain.getSample (ch, i), sidechainSignal.getSample (ch, i)) << "sidechain written";
    EXPECT_EQ (processor->sawSidechain.load(), c.sidechain > 0);
}

INSTANTIATE_TEST_SUITE_P (Layouts, ClapAdapterLayouts,
                          ::testing::Values (LayoutCase{2, 2, 2, false}, LayoutCase{2, 2, 2, true},
                                             LayoutCase{2, 2, 0, false}, LayoutCase{1, 1, 0, true},
                                             LayoutCase{1, 1, 1, false}, LayoutCase{1, 2, 2, false},
                                             LayoutCase{1, 2, 0, false}));

TEST_F (ClapAdapter, UnsupportedLayoutsAreRefused)
{
    EXPECT_FALSE (configure (2, 1, 0));
    EXPECT_FALSE (configure (6, 6, 0));
    EXPECT_FALSE (configure (2, 2, 3));
    const auto* ports = host->ext<abi::PluginConfigurableAudioPorts> (abi::ext::configurableAudioPorts);
    const abi::AudioPortConfigurationRequest badIndex{true, 5, 2, nullptr, nullptr};
    EXPECT_FALSE (ports->canApplyConfiguration (host->plugin(), &badIndex, 1));
    const abi::AudioPortConfigurationRequest wrongType{true, 0, 2, abi::portMono, nullptr};
    EXPECT_FALSE (ports->canApplyConfiguration (host->plugin(), &wrongType, 1));

    ASSERT_TRUE (host->activate (48000.0, 64));
    EXPECT_FALSE (configure (1, 1, 0)) << "not while active";

    const auto* configs = host->ext<abi::PluginAudioPortsConfig> (abi::ext::audioPortsConfig);
    ASSERT_NE (configs, nullptr);
    EXPECT_EQ (configs->count (host->plugin()), 3u);
    host->deactivate();
    abi::AudioPortsConfig config{};
    ASSERT_TRUE (configs->get (host->plugin(), 2, &config));
    EXPECT_STREQ (config.name, "Mono > Stereo");
    EXPECT_TRUE (configs->select (host->plugin(), config.id));
    EXPECT_EQ (processor->getMainBusNumInputChannels(), 1);
    EXPECT_FALSE (configs->select (host->plugin(), 77));
}

TEST_F (ClapAdapter, SweepsRatesAndBlockSizesWithFiniteOutput)
{
    juce::Random random (7);
    for (const auto rate : {8000.0, 11025.5, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 768000.0})
        for (const auto maxBlock : {1, 17, 2027, 16384})
            for (const auto inPlace : {false, true})
            {
                SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (maxBlock) + (inPlace ? " in place" : ""));
                ASSERT_TRUE (host->activate (rate, (std::uint32_t) maxBlock));
                EXPECT_DOUBLE_EQ (processor->preparedRate.load(), rate);
                EXPECT_EQ (processor->preparedBlock.load(), maxBlock);
                for (int block = 0; block < 4; ++block)
                {
                    const auto n = block == 0 ? maxBlock : 1 + random.nextInt (maxBlock);
                    auto in = makeDrumLoop (rate, n, 2);
                    juce::AudioBuffer<float> sidechain (2, n), out (2, n);
                    sidechain.clear();
                    auto& target = inPlace ? in : out;
                    ASSERT_EQ (host->process ({&in, &sidechain}, {&target}), abi::status::continuing);
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < n; ++i)
                        {
                            const auto v = target.getSample (ch, i);
                            ASSERT_TRUE (std::isfinite (v));
                            ASSERT_NE (std::fpclassify (v), FP_SUBNORMAL);
                        }
                }
                host->plugin()->reset (host->plugin());
                host->deactivate();
            }
    EXPECT_GT (processor->resets.load(), 0);
}

TEST_F (ClapAdapter, ActivationRefusesRatesOutsideTheDefinitionsRange)
{
    constexpr auto inf = std::numeric_limits<double>::infinity();
    for (const auto rate : {std::nextafter (testMinRate, 0.0), std::nextafter (testMaxRate, inf), 1.0e12, 1.0e300,
                            std::numeric_limits<double>::max(), 1.0e-300, std::numeric_limits<double>::denorm_min(),
                            0.5, 0.0, -48000.0, inf, -inf, std::numeric_limits<double>::quiet_NaN()})
    {
        EXPECT_FALSE (host->plugin()->activate (host->plugin(), rate, 1, 64)) << rate;
        ASSERT_TRUE (host->activate (48000.0, 64)) << "after " << rate;
        EXPECT_TRUE (host->processesFiniteAudio (48000.0, 64)) << "after " << rate;
        host->deactivate();
    }
    for (const auto rate : {testMinRate, testMaxRate})
    {
        ASSERT_TRUE (host->activate (rate, 64)) << rate;
        EXPECT_DOUBLE_EQ (processor->preparedRate.load(), rate);
        EXPECT_TRUE (host->processesFiniteAudio (rate, 64)) << rate;
        host->deactivate();
    }
}

TEST_F (ClapAdapter, ProcessRefusesBadCallsAndNullTransportIsFine)
{
    juce::AudioBuffer<float> in (2, 64), out (2, 64), sidechain (2, 64);
    in.clear(), sidechain.clear();
    EXPECT_EQ (host->process ({&in, &sidechain}, {&out}), abi::status::error) << "not active";
    EXPECT_FALSE (host->plugin()->activate (host->plugin(), 0.0, 1, 64));
    EXPECT_FALSE (host->plugin()->activate (host->plugin(), 48000.0, 1, 0));
    ASSERT_TRUE (host->activate (48000.0, 32));
    EXPECT_FALSE (host->plugin()->activate (host->plugin(), 48000.0, 1, 32)) << "already active";
    EXPECT_EQ (host->process ({&in, &sidechain}, {&out}), abi::status::error) << "more frames than promised";
    EXPECT_EQ (host->plugin()->process (host->plugin(), nullptr), abi::status::error);

    juce::AudioBuffer<float> small (2, 32), smallSc (2, 32), smallOut (2, 32);
    small.clear(), smallSc.clear();
    abi::TransportEvent transport{};
    transport.header = {sizeof (transport), 0, abi::coreEventSpace, abi::event::transport, 0};
    transport.flags = abi::transport::hasTempo | abi::transport::isPlaying | abi::transport::hasBeatsTimeline;
    transport.tempo = 120.0;
    transport.songPosBeats = (std::int64_t) (4.5 * abi::transport::beatTimeFactor);
    EXPECT_EQ (host->process ({&small, &smallSc}, {&smallOut}, nullptr, nullptr, &transport), abi::status::continuing);
    EXPECT_DOUBLE_EQ (processor->lastBpm.load(), 120.0);
    EXPECT_DOUBLE_EQ (processor->lastPpq.load(), 4.5);
    EXPECT_TRUE (processor->sawPlaying.load());
    transport.tempo = 77.0; // the host reuses its transport once process() has returned
    const auto afterwards = processor->getPlayHead()->getPosition();
    ASSERT_TRUE (afterwards.hasValue());
    EXPECT_DOUBLE_EQ (afterwards->getBpm().orFallback (0.0), 120.0) << "the play head keeps its own copy";
    EXPECT_EQ (host->process ({&small, &smallSc}, {&smallOut}, nullptr, nullptr, nullptr), abi::status::continuing);
    EXPECT_DOUBLE_EQ (processor->lastBpm.load(), 0.0) << "free running: no tempo";
    EXPECT_FALSE (processor->sawPlaying.load());
}

TEST_F (ClapAdapter, ProcessDoesNotAllocate)
{
    ASSERT_TRUE (host->activate (48000.0, 512));
    juce::AudioBuffer<float> in (2, 512), out (2, 512), sidechain (2, 512);
    in.clear(), sidechain.clear();
    ClapEventList events;
    events.addParam (id ("gain"), 2.0, 10);
    events.addParam (id ("mode"), 0.0, 300);
    events.addMidi (0xb0, 1, 30, 20);
    ClapOutputCapture capture;
    capture.events.reserve (64);
    ClapProcessCall call ({&in, &sidechain}, {&out}, events, capture);
    call.process.steadyTime = 0;
    auto* p = &call.process;
    host->plugin()->process (host->plugin(), p); // warm up

    AllocationCounter counter;
    for (int i = 0; i < 8; ++i)
        host->plugin()->process (host->plugin(), p);
    EXPECT_EQ (counter.allocations(), 0u);
}

TEST_F (ClapAdapter, StateRoundTripsBetweenInstances)
{
    ClapEventList events;
    events.addParam (id ("gain"), -3.5);
    events.addParam (id ("mode"), 0.0);
    events.addParam (id ("steps"), 9.0);
    params->flush (host->plugin(), events.input(), nullptr);

    juce::MemoryBlock saved;
    ASSERT_TRUE (host->saveState (saved, 3)) << "short writes are continued";

    ClapTestHost other (testModuleEntry());
    ASSERT_NE (other.createPlugin (testPluginId), nullptr);
    ASSERT_TRUE (other.loadState (saved.getData(), saved.getSize(), 1)) << "short reads are continued";
    other.pump();
    for (const auto* name : {"gain", "mode", "steps", "enabled"})
        EXPECT_DOUBLE_EQ (other.paramValue (id (name)), host->paramValue (id (name))) << name;
    // The loading host reads the values itself; a rescan or a dirty mark inside its own load would make
    // a host that compares mark the session it just opened as modified.
    EXPECT_TRUE (other.rescans.empty());
    EXPECT_EQ (other.dirtyMarks, 0);
    EXPECT_EQ (other.flushRequests, 0) << "a load is not an edit";

    juce::MemoryBlock again;
    ASSERT_TRUE (other.saveState (again));
    EXPECT_EQ (again, saved);
}

TEST_F (ClapAdapter, ProgramAndParameterInfoChangesOfOurOwnAskTheHostToRescan)
{
    struct Case
    {
        juce::AudioProcessor::ChangeDetails details;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {juce::AudioProcessor::ChangeDetails().withProgramChanged (true),
         abi::paramRescan::values | abi::paramRescan::text},
        {juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true),
         abi::paramRescan::values | abi::paramRescan::text | abi::paramRescan::info},
    };
    for (const auto& c : cases)
    {
        host->rescans.clear();
        processor->updateHostDisplay (c.details);
        host->pump();
        ASSERT_EQ (host->rescans.size(), 1u);
        EXPECT_EQ (host->rescans.back(), c.flags);
    }
}

TEST_F (ClapAdapter, BadStateIsRefusedOrHarmless)
{
    EXPECT_FALSE (host->loadState ("", 0)) << "empty stream";
    const auto* state = host->ext<abi::PluginState> (abi::ext::state);
    EXPECT_FALSE (state->load (host->plugin(), nullptr));
    EXPECT_FALSE (state->save (host->plugin(), nullptr));
    abi::InputStream failing{nullptr,
                             [] (const abi::InputStream*, void*, std::uint64_t) -> std::int64_t { return -1; }};
    EXPECT_FALSE (state->load (host->plugin(), &failing));
    abi::OutputStream refusing{nullptr,
                               [] (const abi::OutputStream*, const void*, std::uint64_t) -> std::int64_t { return 0; }};
    EXPECT_FALSE (state->save (host->plugin(), &refusing));

    juce::Random random (99);
    for (int i = 0; i < 50; ++i)
    {
        juce::MemoryBlock noise ((size_t) 1 + (size_t) random.nextInt (300));
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        host->loadState (noise.getData(), noise.getSize());
    }
    EXPECT_NEAR (host->paramValue (id ("gain")), 0.0, 1.0e-6);
}

TEST_F (ClapAdapter, ExceptionsFromTheProcessorAreRefusalsAtTheCEntryPoints)
{
    juce::MemoryBlock good;
    ASSERT_TRUE (host->saveState (good));

    processor->throwing = true;
    EXPECT_FALSE (host->activate (48000.0, 64));
    juce::MemoryBlock saved;
    EXPECT_FALSE (host->saveState (saved));
    EXPECT_FALSE (host->loadState (good.getData(), good.getSize()));

    processor->throwing = false;
    ASSERT_TRUE (host->activate (48000.0, 64)) << "a refused activation leaves the plug-in inactive";
    processor->throwing = true;
    juce::AudioBuffer<float> in (2, 64), out (2, 64), sidechain (2, 64);
    in.clear(), sidechain.clear();
    EXPECT_EQ (host->process ({&in, &sidechain}, {&out}), abi::status::error);
    processor->throwing = false;
    EXPECT_EQ (host->process ({&in, &sidechain}, {&out}), abi::status::continuing);
    host->deactivate();

    // The refused load is over: a program change of the plug-in's own asks for a rescan again.
    host->rescans.clear();
    processor->updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
    host->pump();
    EXPECT_EQ (host->rescans.size(), 1u);
}

TEST_F (ClapAdapter, OfflineRenderAndBypass)
{
    const auto* render = host->ext<abi::PluginRender> (abi::ext::render);
    ASSERT_NE (render, nullptr);
    EXPECT_FALSE (render->hasHardRealtimeRequirement (host->plugin()));
    EXPECT_FALSE (render->set (host->plugin(), 7));
    ASSERT_TRUE (render->set (host->plugin(), abi::renderMode::offline));
    EXPECT_TRUE (processor->isNonRealtime());

    ASSERT_TRUE (host->activate (48000.0, 64));
    auto in = makeDrumLoop (48000.0, 64, 2);
    const auto dry = in;
    juce::AudioBuffer<float> sidechain (2, 64), out (2, 64);
    sidechain.clear();
    ClapEventList events;
    events.addParam (id ("gain"), 12.0);
    events.addParam (id ("bypass"), 1.0);
    host->process ({&in, &sidechain}, {&out}, &events);
    EXPECT_TRUE (processor->sawNonRealtime.load());
    for (int i = 0; i < 64; ++i)
        ASSERT_FLOAT_EQ (out.getSample (0, i), dry.getSample (0, i));
    host->deactivate();
    ASSERT_TRUE (render->set (host->plugin(), abi::renderMode::realtime));
    EXPECT_FALSE (processor->isNonRealtime());

    const auto* tail = host->ext<abi::PluginTail> (abi::ext::tail);
    EXPECT_EQ (tail->get (host->plugin()), 24000u);
}

TEST_F (ClapAdapter, JuceMessagesRunFromTheHostsRunLoop)
{
    EXPECT_FALSE (host->fds.empty());
    EXPECT_FALSE (host->timers.empty());
    bool ran = false;
    juce::MessageManager::callAsync ([&ran] { ran = true; });
    EXPECT_TRUE (host->pumpUntil ([&ran] { return ran; }));

    host->destroyPlugin();
    EXPECT_TRUE (host->fds.empty()) << "descriptors are handed back";
    EXPECT_TRUE (host->timers.empty());
}
} // namespace

namespace
{
TEST (ClapAdapterRunLoop, EmbeddedX11IsTheOneWindowApiWithOrWithoutAHostRunLoop)
{
    struct Case
    {
        const char* api;
        bool floating, supported;
    };
    const Case table[]{
        {"x11", false, true},
        {"x11", true, false},
        {"wayland", false, false},
        {"win32", false, false},
    };
    for (const auto offerRunLoop : {true, false})
    {
        ClapTestHost host (testModuleEntry());
        ASSERT_NE (host.createPlugin (testPluginId, offerRunLoop), nullptr);
        const auto* gui = host.ext<abi::PluginGui> (abi::ext::gui);
        ASSERT_NE (gui, nullptr);
        for (const auto& c : table)
            EXPECT_EQ (gui->isApiSupported (host.plugin(), c.api, c.floating), c.supported)
                << c.api << (c.floating ? " floating" : " embedded") << (offerRunLoop ? "" : ", no run loop");
        EXPECT_FALSE (gui->isApiSupported (host.plugin(), nullptr, false));
    }
}

TEST (ClapAdapterRunLoop, EditorIsRefusedAtCreateWhenJuceRunsOnItsOwnThread)
{
    ClapTestHost host (testModuleEntry());
    ASSERT_NE (host.createPlugin (testPluginId, false), nullptr);
    const auto* gui = host.ext<abi::PluginGui> (abi::ext::gui);
    EXPECT_TRUE (gui->isApiSupported (host.plugin(), "x11", false)) << "a scanner lists the editor";
    EXPECT_FALSE (gui->create (host.plugin(), "x11", false));
    EXPECT_EQ (TestProcessor::last.load()->getActiveEditor(), nullptr);
    std::uint32_t w = 0, h = 0;
    EXPECT_FALSE (gui->getSize (host.plugin(), &w, &h));
    gui->destroy (host.plugin());
}

TEST (ClapAdapterRunLoop, MovesToAnotherInstancesHostWhenItsHostGoesAway)
{
    auto first = std::make_unique<ClapTestHost> (testModuleEntry());
    ClapTestHost second (testModuleEntry());
    ASSERT_NE (first->createPlugin (testPluginId), nullptr);
    ASSERT_NE (second.createPlugin (testPluginId), nullptr);
    EXPECT_FALSE (first->fds.empty());
    EXPECT_TRUE (second.fds.empty()) << "one host drives the loop for the module";

    first.reset();
    EXPECT_FALSE (second.fds.empty());
    EXPECT_FALSE (second.timers.empty());
    bool ran = false;
    juce::MessageManager::callAsync ([&ran] { ran = true; });
    EXPECT_TRUE (second.pumpUntil ([&ran] { return ran; }));
}
} // namespace

namespace
{
/** Just enough of a processor to hold parameters. */
class ParameterHolder final : public solvark::testing::StubProcessor
{
public:
    explicit ParameterHolder (const juce::StringArray& ids)
    {
        for (const auto& parameterId : ids)
            addParameter (
                new juce::AudioParameterFloat (juce::ParameterID{parameterId, 1}, parameterId, 0.0f, 1.0f, 0.5f));
    }
};

TEST (ClapParameterIds, CollidingHashesTakeTheNextFreeIdInParameterOrder)
{
    std::map<abi::Id, juce::String> seen;
    juce::String first, second;
    for (int i = 0; second.isEmpty(); ++i)
    {
        const auto candidate = "p" + juce::String (i);
        const auto [it, inserted] = seen.emplace (clap::ClapParameterMap::hashId (candidate), candidate);
        if (!inserted)
            first = it->second, second = candidate;
    }

    ParameterHolder holder ({first, second});
    const clap::ClapParameterMap map (holder);
    const auto hash = clap::ClapParameterMap::hashId (first);
    EXPECT_EQ (map.atIndex (0)->id, hash);
    EXPECT_EQ (map.atIndex (1)->id, (hash + 1) & 0x7fffffffu);
    EXPECT_EQ (map.find (hash)->index, 0);
    EXPECT_EQ (map.find ((hash + 1) & 0x7fffffffu)->index, 1);
    EXPECT_LT (hash, 0x80000000u) << "never the invalid id";
}
} // namespace
