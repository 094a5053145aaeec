#include "ClapTestHost.h"
#include "X11TestWindow.h"
#include "clap/ClapParameterMap.h"
#include "plugin/SolvarkProcessor.h"
#include "support/AllocationCounter.h"
#include "support/LogLines.h"
#include "support/OfflineHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace
{
using namespace solvark::testing;
namespace abi = solvark::clap::abi;

constexpr const char* solvarkId = "com.tavudsp.solvark";

class SolvarkClap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<ClapTestHost> (SOLVARK_CLAP_PATH);
        ASSERT_TRUE (host->loadError.empty()) << host->loadError;
        ASSERT_NE (host->createPlugin (solvarkId), nullptr);
    }

    bool hasSidechain() const
    {
        const auto* ports = host->ext<abi::PluginAudioPorts> (abi::ext::audioPorts);
        return ports != nullptr && ports->count (host->plugin(), true) == 2;
    }

    bool hasProductParameters() const
    {
        const auto* params = host->ext<abi::PluginParams> (abi::ext::params);
        return params != nullptr && params->count (host->plugin()) == 12;
    }

    std::unique_ptr<ClapTestHost> host;
};

TEST_F (SolvarkClap, DescribesOnePluginTheSameWayFromFactoryAndInstance)
{
    const auto* entry = host->entry();
    EXPECT_EQ (entry->clapVersion.major, 1u);
    EXPECT_GE (entry->clapVersion.minor, 2u);
    const auto* factory = host->factory();
    ASSERT_NE (factory, nullptr);
    ASSERT_EQ (factory->getPluginCount (factory), 1u);
    const auto* desc = factory->getPluginDescriptor (factory, 0);
    ASSERT_NE (desc, nullptr);
    EXPECT_EQ (desc, host->plugin()->desc);
    EXPECT_STREQ (desc->id, solvarkId);
    EXPECT_STREQ (desc->name, "SOLVARK");
    EXPECT_STREQ (desc->vendor, "Tavu DSP");
    EXPECT_STREQ (desc->version, "1.0.1");
    EXPECT_EQ (std::strncmp (desc->url, "https://www.tavudsp.com", 23), 0);

    std::vector<std::string> features;
    for (auto* const* f = desc->features; *f != nullptr; ++f)
        features.emplace_back (*f);
    EXPECT_EQ (features, (std::vector<std::string>{"audio-effect", "compressor", "stereo"}));
    EXPECT_EQ (factory->createPlugin (factory, nullptr, solvarkId), nullptr) << "no host, no plug-in";
}

TEST_F (SolvarkClap, ExposesMainAndSidechainPortsAndAMidiPort)
{
    ASSERT_TRUE (hasSidechain()) << "a sidechain input beside the main one";
    const auto* ports = host->ext<abi::PluginAudioPorts> (abi::ext::audioPorts);
    ASSERT_NE (ports, nullptr);
    ASSERT_EQ (ports->count (host->plugin(), true), 2u);
    ASSERT_EQ (ports->count (host->plugin(), false), 1u);
    abi::AudioPortInfo info{};
    ASSERT_TRUE (ports->get (host->plugin(), 0, true, &info));
    EXPECT_EQ (info.channelCount, 2u);
    EXPECT_STREQ (info.portType, "stereo");
    ASSERT_TRUE (ports->get (host->plugin(), 1, true, &info));
    EXPECT_STREQ (info.name, "Sidechain");
    EXPECT_EQ (info.channelCount, 2u) << "offered to the host, enabled when it has channels";
    const auto* notes = host->ext<abi::PluginNotePorts> (abi::ext::notePorts);
    ASSERT_NE (notes, nullptr);
    EXPECT_EQ (notes->count (host->plugin(), true), 1u);
}

struct Layout
{
    std::uint32_t in, out, sidechain;
};

class SolvarkClapLayouts : public SolvarkClap, public ::testing::WithParamInterface<Layout>
{
};

TEST_P (SolvarkClapLayouts, ProcessesDrumsWithFiniteOutputAndUntouchedInputs)
{
    const auto c = GetParam();
    ASSERT_TRUE (hasSidechain()) << "a sidechain input beside the main one";
    const auto* configurable = host->ext<abi::PluginConfigurableAudioPorts> (abi::ext::configurableAudioPorts);
    ASSERT_NE (configurable, nullptr);
    const abi::AudioPortConfigurationRequest requests[]{{true, 0, c.in, nullptr, nullptr},
                                                        {false, 0, c.out, nullptr, nullptr},
                                                        {true, 1, c.sidechain, nullptr, nullptr}};
    ASSERT_TRUE (configurable->applyConfiguration (host->plugin(), requests, 3u));

    constexpr int frames = 48000;
    ASSERT_TRUE (host->activate (48000.0, 512));
    const auto drums = makeDrumLoop (48000.0, frames, (int) c.in);
    const auto key = makeDrumLoop (48000.0, frames, juce::jmax (1, (int) c.sidechain), 0.7f);
    auto in = drums;
    auto sidechain = key;
    juce::AudioBuffer<float> out ((int) c.out, frames);
    double energy = 0.0;
    for (int start = 0; start < frames; start += 512)
    {
        const auto n = juce::jmin (512, frames - start);
        juce::AudioBuffer<float> inBlock (in.getArrayOfWritePointers(), (int) c.in, start, n);
        juce::AudioBuffer<float> scBlock (sidechain.getArrayOfWritePointers(), (int) c.sidechain, start, n);
        juce::AudioBuffer<float> outBlock (out.getArrayOfWritePointers(), (int) c.out, start, n);
        ASSERT_EQ (host->process ({&inBlock, &scBlock}, {&outBlock}), abi::status::continuing);
    }
    for (int ch = 0; ch < (int) c.out; ++ch)
        for (int i = 0; i < frames; ++i)
        {
            const auto v = out.getSample (ch, i);
            ASSERT_TRUE (std::isfinite (v));
            ASSERT_NE (std::fpclassify (v), FP_SUBNORMAL);
            energy += (double) v * v;
        }
    EXPECT_GT (energy, 0.0);
    for (int ch = 0; ch < (int) c.in; ++ch)
        for (int i = 0; i < frames; ++i)
            ASSERT_EQ (in.getSample (ch, i), drums.getSample (ch, i));
    for (int ch = 0; ch < (int) c.sidechain; ++ch)
        for (int i = 0; i < frames; ++i)
            ASSERT_EQ (sidechain.getSample (ch, i), key.getSample (ch, i));
}

INSTANTIATE_TEST_SUITE_P (Layouts, SolvarkClapLayouts,
                          ::testing::Values (Layout{2, 2, 2}, Layout{2, 2, 0}, Layout{1, 1, 0}, Layout{1, 2, 2}),
                          [] (const auto& testInfo)
                          {
                              const auto& c = testInfo.param;
                              return "in" + std::to_string (c.in) + "out" + std::to_string (c.out) + "sc" +
                                     std::to_string (c.sidechain);
                          });

TEST_F (SolvarkClap, SurvivesTheRateAndBlockSweep)
{
    juce::Random random (3);
    for (const auto rate : {8000.0, 22050.0, 44100.0, 48000.0, 88200.5, 192000.0, 768000.0})
        for (const auto maxBlock : {1, 17, 2027, 16384})
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (maxBlock));
            ASSERT_TRUE (host->activate (rate, (std::uint32_t) maxBlock));
            for (int block = 0; block < 3; ++block)
            {
                const auto n = block == 0 ? maxBlock : 1 + random.nextInt (maxBlock);
                auto io = makeDrumLoop (rate, n, 2);
                juce::AudioBuffer<float> sidechain (2, n);
                sidechain.clear();
                ASSERT_EQ (host->process ({&io, &sidechain}, {&io}), abi::status::continuing);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        ASSERT_TRUE (std::isfinite (io.getSample (ch, i)));
            }
            host->plugin()->reset (host->plugin());
            host->deactivate();
        }
}

TEST_F (SolvarkClap, ActivationRefusesRatesTheProductDoesNotRun)
{
    constexpr auto inf = std::numeric_limits<double>::infinity();
    for (const auto rate :
         {std::nextafter (SolvarkProcessor::minimumSampleRate, 0.0),
          std::nextafter (SolvarkProcessor::maximumSampleRate, inf), 1.0e12, 1.0e300,
          std::numeric_limits<double>::max(), 1.0e-300, 0.5, inf, std::numeric_limits<double>::quiet_NaN()})
    {
        EXPECT_FALSE (host->plugin()->activate (host->plugin(), rate, 1, 512)) << rate;
        ASSERT_TRUE (host->activate (48000.0, 512)) << "after " << rate;
        EXPECT_TRUE (host->processesFiniteAudio (48000.0, 512)) << "after " << rate;
        host->deactivate();
    }
    for (const auto rate : {SolvarkProcessor::minimumSampleRate, SolvarkProcessor::maximumSampleRate})
    {
        ASSERT_TRUE (host->activate (rate, 512)) << rate;
        EXPECT_TRUE (host->processesFiniteAudio (rate, 512)) << rate;
        host->deactivate();
    }
}

TEST_F (SolvarkClap, StateRoundTripsByteForByte)
{
    juce::MemoryBlock saved;
    ASSERT_TRUE (host->saveState (saved));
    EXPECT_FALSE (host->loadState ("", 0)) << "an empty stream is refused";

    ClapTestHost other (SOLVARK_CLAP_PATH);
    ASSERT_NE (other.createPlugin (solvarkId), nullptr);
    if (saved.getSize() > 0)
    {
        ASSERT_TRUE (other.loadState (saved.getData(), saved.getSize(), 7));
    }
    juce::MemoryBlock again;
    ASSERT_TRUE (other.saveState (again));
    EXPECT_EQ (again, saved);

    // Bytes the processor leaves unread are a failed load, not a restored state.
    juce::Random random (5);
    for (int i = 0; i < 20; ++i)
    {
        juce::MemoryBlock noise ((size_t) 1 + (size_t) random.nextInt (500));
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        EXPECT_FALSE (other.loadState (noise.getData(), noise.getSize()));
    }
    juce::MemoryBlock foreign;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("OTHER"), foreign);
    EXPECT_FALSE (other.loadState (foreign.getData(), foreign.getSize()));
    EXPECT_FALSE (other.loadState (saved.getData(), saved.getSize() / 2)) << "cut short";
    juce::MemoryBlock unchanged;
    ASSERT_TRUE (other.saveState (unchanged));
    EXPECT_EQ (unchanged, saved);
}

TEST (SolvarkClapLog, AnInstanceLogsItsStartPreparationAndARefusedState)
{
    clearLog();
    ClapTestHost host (SOLVARK_CLAP_PATH);
    ASSERT_NE (host.createPlugin (solvarkId), nullptr);
    ASSERT_TRUE (host.activate (44100.0, 128));
    EXPECT_FALSE (host.loadState ("no state", 8));
    host.deactivate();

    const auto lines = logLines();
    ASSERT_EQ (lines.size(), 3) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines[0].startsWith ("CLAP instance 1 started: SOLVARK 1.0.1, host ")) << lines[0];
    EXPECT_TRUE (lines[1].contains (" plays at 44100 Hz, blocks of up to 128 samples, latency ")) << lines[1];
    EXPECT_EQ (lines[2],
               "A saved state of 8 bytes could not be loaded: it is no SOLVARK state; the instance keeps its settings");
    clearLog();
}

TEST_F (SolvarkClap, ProductParametersDefaultsAndTexts)
{
    ASSERT_TRUE (hasProductParameters()) << "the product's twelve parameters";

    struct Expected
    {
        const char* id;
        double min, max, def;
        bool stepped;
    };
    const Expected table[]{
        {"mode", 0, 7, 0, true},     {"amount", 0, 10, 3, false},   {"snap", 0, 1, 0.5, false},
        {"mix", 0, 100, 100, false}, {"output", -12, 12, 0, false}, {"hot", 0, 1, 0, true},
        {"delta", 0, 1, 0, true},    {"bypass", 0, 1, 0, true},     {"scHpf", 0, 4, 0, true},
        {"scExt", 0, 1, 0, true},    {"os", 0, 2, 1, true},         {"osOffline", 0, 1, 1, true},
    };
    const auto* params = host->ext<abi::PluginParams> (abi::ext::params);
    for (std::uint32_t i = 0; i < 12; ++i)
    {
        abi::ParamInfo info{};
        ASSERT_TRUE (params->getInfo (host->plugin(), i, &info));
        const auto& e = table[i];
        SCOPED_TRACE (e.id);
        EXPECT_EQ (info.id, solvark::clap::ClapParameterMap::hashId (e.id));
        EXPECT_DOUBLE_EQ (info.minValue, e.min);
        EXPECT_DOUBLE_EQ (info.maxValue, e.max);
        EXPECT_NEAR (info.defaultValue, e.def, 1.0e-6);
        EXPECT_NEAR (host->paramValue (info.id), e.def, 1.0e-6);
        EXPECT_EQ ((info.flags & abi::paramFlag::isStepped) != 0, e.stepped);
        EXPECT_EQ ((info.flags & abi::paramFlag::isBypass) != 0, std::string (e.id) == "bypass");
        for (const auto t : {0.0, 0.25, 0.494, 0.5, 0.506, 1.0})
        {
            const auto text = host->paramText (info.id, e.min + t * (e.max - e.min));
            double parsed = 0.0;
            ASSERT_TRUE (params->textToValue (host->plugin(), info.id, text.c_str(), &parsed));
            EXPECT_EQ (host->paramText (info.id, parsed), text);
        }
    }
    EXPECT_EQ (host->paramText (host->paramId ("Output"), 3.5), "+3.5");
    EXPECT_EQ (host->paramText (host->paramId ("Snap"), 0.5), "Centre");
}

TEST_F (SolvarkClap, SteppedHostValuesAreCastAndNonFiniteTextsRefused)
{
    ASSERT_TRUE (hasProductParameters()) << "the product's twelve parameters";

    const auto* params = host->ext<abi::PluginParams> (abi::ext::params);
    const auto mode = solvark::clap::ClapParameterMap::hashId ("mode");
    for (const auto& [sent, expected] : {std::pair{6.99, 6.0}, std::pair{0.7, 0.0}})
    {
        ClapEventList events;
        events.addParam (mode, sent);
        params->flush (host->plugin(), events.input(), nullptr);
        EXPECT_DOUBLE_EQ (host->paramValue (mode), expected) << sent;
    }
    // A text is refused or gives a value in range, never a non-finite one.
    for (std::uint32_t i = 0; i < params->count (host->plugin()); ++i)
    {
        abi::ParamInfo info{};
        ASSERT_TRUE (params->getInfo (host->plugin(), i, &info));
        for (const auto* text : {"nan", "-nan", "NaN %", "inf", "-inf"})
        {
            double value = 0.0;
            if (params->textToValue (host->plugin(), info.id, text, &value))
            {
                EXPECT_TRUE (std::isfinite (value)) << info.name << ": " << text;
                EXPECT_GE (value, info.minValue) << info.name << ": " << text;
                EXPECT_LE (value, info.maxValue) << info.name << ": " << text;
            }
        }
    }
}

TEST_F (SolvarkClap, LatencyFollowsOversampling)
{
    ASSERT_TRUE (hasProductParameters()) << "the product's twelve parameters";

    const auto* latency = host->ext<abi::PluginLatency> (abi::ext::latency);
    ASSERT_TRUE (host->activate (48000.0, 512));
    const auto lookAhead = 96u; // 2 ms at 48 kHz
    const auto atDefaults = latency->get (host->plugin());
    RecordProperty ("latencyAtDefaults", (int) atDefaults);
    EXPECT_GT (atDefaults, lookAhead) << "2x realtime, 4x offline: look-ahead plus the 4x filters";

    // The offline choice counts too; switching it off leaves 2x, then "os" 1x leaves the look-ahead.
    struct Step
    {
        const char* id;
        double value;
    };
    std::uint32_t previous = atDefaults;
    const int changesBefore = host->latencyChanges;
    int restarts = 0;
    for (const auto step : {Step{"osOffline", 0.0}, Step{"os", 0.0}})
    {
        SCOPED_TRACE (step.id);
        ClapEventList events;
        events.addParam (solvark::clap::ClapParameterMap::hashId (step.id), step.value);
        // The engine switches after its fade; the processor hands the new latency over on its timer.
        for (int block = 0; block < 200 && host->restartRequests == restarts; ++block)
        {
            juce::AudioBuffer<float> io (2, 512), sidechain (2, 512);
            io.clear(), sidechain.clear();
            host->process ({&io, &sidechain}, {&io}, block == 0 ? &events : nullptr);
            host->pump (5);
        }
        EXPECT_EQ (host->restartRequests, ++restarts);
        EXPECT_EQ (latency->get (host->plugin()), previous) << "unchanged until the host restarts";
        host->deactivate();
        ASSERT_TRUE (host->activate (48000.0, 512));
        EXPECT_EQ (host->latencyChanges, changesBefore + restarts);
        const auto now = latency->get (host->plugin());
        RecordProperty (std::string ("latencyAfter_") + step.id, (int) now);
        EXPECT_LT (now, previous);
        previous = now;
    }
    EXPECT_EQ (previous, lookAhead);
}

TEST_F (SolvarkClap, LearnedControllerFromTheNotePortMovesItsParameter)
{
    ASSERT_TRUE (hasProductParameters()) << "the product's twelve parameters";

    // A state that binds CC 20 to "amount" and sets "mix" to 50.
    juce::XmlElement root ("SOLVARK");
    root.setAttribute ("stateVersion", 1);
    root.setAttribute ("presetName", "Test");
    root.setAttribute ("presetBank", "user");
    auto* param = root.createNewChildElement ("PARAM");
    param->setAttribute ("id", "mix");
    param->setAttribute ("value", 50.0);
    auto* cc = root.createNewChildElement ("MIDI")->createNewChildElement ("CC");
    cc->setAttribute ("cc", 20);
    cc->setAttribute ("param", "amount");
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (root, state);

    ASSERT_TRUE (host->loadState (state.getData(), state.getSize()));
    const auto mix = solvark::clap::ClapParameterMap::hashId ("mix");
    const auto amount = solvark::clap::ClapParameterMap::hashId ("amount");
    EXPECT_NEAR (host->paramValue (mix), 50.0, 1.0e-6);

    ASSERT_TRUE (host->activate (48000.0, 256));
    juce::AudioBuffer<float> io (2, 256), sidechain (2, 256);
    io.clear(), sidechain.clear();
    ClapEventList events;
    events.addMidi (0xb3, 20, 127, 17);
    host->process ({&io, &sidechain}, {&io}, &events);
    // The processor applies captured controllers on its timer.
    EXPECT_TRUE (host->pumpUntil ([&] { return std::abs (host->paramValue (amount) - 10.0) < 1.0e-6; }));
    EXPECT_GT (host->dirtyMarks, 0);
    ClapOutputCapture capture;
    host->process ({&io, &sidechain}, {&io}, nullptr, &capture);
    const auto sent =
        std::any_of (capture.events.begin(), capture.events.end(),
                     [amount] (const auto& e) { return e.type == abi::event::paramValue && e.id == amount; });
    EXPECT_TRUE (sent) << "the host hears about the learned change";
}

} // namespace

namespace
{
TEST (SolvarkClapRunLoop, RunsJuceFromTheHostsLoopOrItsOwnThread)
{
    for (const auto offerRunLoop : {true, false})
    {
        SCOPED_TRACE (offerRunLoop ? "host run loop" : "private message thread");
        ClapTestHost host (SOLVARK_CLAP_PATH);
        ASSERT_NE (host.createPlugin (solvarkId, offerRunLoop), nullptr);
        EXPECT_EQ (!host.fds.empty(), offerRunLoop);
        EXPECT_EQ (!host.timers.empty(), offerRunLoop);
        ASSERT_TRUE (host.activate (48000.0, 256));
        juce::AudioBuffer<float> io (2, 256), sidechain (2, 256);
        io.clear(), sidechain.clear();
        EXPECT_EQ (host.process ({&io, &sidechain}, {&io}), abi::status::continuing);
        host.pump (30);
        host.deactivate();
        host.destroyPlugin();
        EXPECT_TRUE (host.fds.empty());
        EXPECT_TRUE (host.timers.empty());
    }
}

TEST (SolvarkClapRunLoop, AHostWithoutARunLoopListsTheEditorButCannotOpenIt)
{
    // As a plug-in scanner does: it asks whether the editor embeds, never opens it.
    ClapTestHost host (SOLVARK_CLAP_PATH);
    ASSERT_NE (host.createPlugin (solvarkId, false), nullptr);
    const auto* gui = host.ext<abi::PluginGui> (abi::ext::gui);
    ASSERT_NE (gui, nullptr);
    EXPECT_TRUE (gui->isApiSupported (host.plugin(), "x11", false));
    EXPECT_FALSE (gui->isApiSupported (host.plugin(), "x11", true));
    EXPECT_FALSE (gui->create (host.plugin(), "x11", false));
    host.destroyPlugin();
}
} // namespace

namespace
{
TEST (SolvarkClapEditor, OpensInAHostX11Window)
{
    const X11TestWindow parent (1200, 900);
    if (!parent.isOpen())
        GTEST_SKIP() << "no X display";

    {
        ClapTestHost host (SOLVARK_CLAP_PATH);
        ASSERT_NE (host.createPlugin (solvarkId), nullptr);
        const auto* gui = host.ext<abi::PluginGui> (abi::ext::gui);
        ASSERT_NE (gui, nullptr);
        const auto* p = host.plugin();
        ASSERT_TRUE (gui->isApiSupported (p, "x11", false));
        ASSERT_TRUE (gui->create (p, "x11", false));
        std::uint32_t w = 0, h = 0;
        ASSERT_TRUE (gui->getSize (p, &w, &h));
        EXPECT_GT (w, 0u);
        EXPECT_GT (h, 0u);
        const abi::Window window{"x11", {.x11 = parent.handle()}};
        ASSERT_TRUE (gui->setParent (p, &window));
        ASSERT_TRUE (gui->show (p));
        host.pump (300);
        EXPECT_GE (parent.childCount(), 1);
        gui->destroy (p);
        host.pump (20);
    }
    EXPECT_EQ (parent.errors(), 0);
}
} // namespace

namespace
{
TEST_F (SolvarkClap, BypassDelaysByTheLatencyAndOfflineRenderKeepsIt)
{
    ASSERT_TRUE (hasProductParameters()) << "the product's twelve parameters";

    for (const auto offline : {false, true})
    {
        SCOPED_TRACE (offline ? "offline" : "realtime");
        const auto* render = host->ext<abi::PluginRender> (abi::ext::render);
        ASSERT_TRUE (render->set (host->plugin(), offline ? abi::renderMode::offline : abi::renderMode::realtime));
        ASSERT_TRUE (host->activate (48000.0, 512));
        const auto latency = (int) host->ext<abi::PluginLatency> (abi::ext::latency)->get (host->plugin());
        EXPECT_EQ (latency, 101) << "the same whether or not the host renders offline";

        constexpr int frames = 48000;
        const auto drums = makeDrumLoop (48000.0, frames, 2);
        juce::AudioBuffer<float> in (drums), out (2, frames), sidechain (2, 512);
        sidechain.clear();
        ClapEventList bypassOn;
        bypassOn.addParam (solvark::clap::ClapParameterMap::hashId ("bypass"), 1.0);
        for (int start = 0; start < frames; start += 512)
        {
            const auto n = juce::jmin (512, frames - start);
            juce::AudioBuffer<float> inBlock (in.getArrayOfWritePointers(), 2, start, n);
            juce::AudioBuffer<float> outBlock (out.getArrayOfWritePointers(), 2, start, n);
            juce::AudioBuffer<float> scBlock (sidechain.getArrayOfWritePointers(), 2, 0, n);
            ASSERT_EQ (host->process ({&inBlock, &scBlock}, {&outBlock}, start == 0 ? &bypassOn : nullptr),
                       abi::status::continuing);
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = frames / 2; i < frames; ++i)
                ASSERT_NEAR (out.getSample (ch, i), drums.getSample (ch, i - latency), 1.0e-5f) << i;
        host->deactivate();
        ClapEventList bypassOff;
        bypassOff.addParam (solvark::clap::ClapParameterMap::hashId ("bypass"), 0.0);
        host->ext<abi::PluginParams> (abi::ext::params)->flush (host->plugin(), bypassOff.input(), nullptr);
    }
}
} // namespace

namespace
{
TEST_F (SolvarkClap, ProcessingWithAutomationDoesNotAllocate)
{
    ASSERT_TRUE (hasProductParameters()) << "the product's twelve parameters";

    ASSERT_TRUE (host->activate (48000.0, 512));
    auto io = makeDrumLoop (48000.0, 512, 2);
    juce::AudioBuffer<float> sidechain (2, 512);
    sidechain.clear();
    ClapEventList events;
    events.addParam (solvark::clap::ClapParameterMap::hashId ("amount"), 6.0, 100);
    events.addParam (solvark::clap::ClapParameterMap::hashId ("mix"), 70.0, 300);
    events.addMidi (0xb0, 1, 64, 200);
    ClapOutputCapture capture;
    capture.events.reserve (64);
    ClapProcessCall call ({&io, &sidechain}, {&io}, events, capture);
    call.process.steadyTime = 0;
    auto* p = &call.process;
    for (int i = 0; i < 4; ++i)
        host->plugin()->process (host->plugin(), p); // warm up

    AllocationCounter counter;
    for (int i = 0; i < 16; ++i)
        host->plugin()->process (host->plugin(), p);
    EXPECT_EQ (counter.allocations(), 0u);
}
} // namespace

namespace
{
TEST_F (SolvarkClap, ResetAfterDrumsLeavesSilenceSilent)
{
    ASSERT_TRUE (host->activate (48000.0, 512));
    const auto* plugin = host->plugin();
    const auto run = [this] (juce::AudioBuffer<float>& io)
    {
        float peak = 0.0f;
        juce::AudioBuffer<float> sidechain (2, 512);
        sidechain.clear();
        for (int start = 0; start < io.getNumSamples(); start += 512)
        {
            const auto n = juce::jmin (512, io.getNumSamples() - start);
            juce::AudioBuffer<float> block (io.getArrayOfWritePointers(), 2, start, n);
            juce::AudioBuffer<float> key (sidechain.getArrayOfWritePointers(), 2, 0, n);
            EXPECT_EQ (host->process ({&block, &key}, {&block}), abi::status::continuing);
            peak = juce::jmax (peak, block.getMagnitude (0, n));
        }
        return peak;
    };

    auto drums = makeDrumLoop (48000.0, 48000, 2);
    ASSERT_GT (run (drums), 0.1f);
    plugin->stopProcessing (plugin);
    {
        AllocationCounter counter;
        plugin->reset (plugin);
        EXPECT_EQ (counter.allocations(), 0u);
    }
    ASSERT_TRUE (plugin->startProcessing (plugin));

    juce::AudioBuffer<float> quiet (2, 24000);
    quiet.clear();
    EXPECT_EQ (run (quiet), 0.0f) << "no drums left in the delay lines";
}
} // namespace
