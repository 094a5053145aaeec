#include "ClapTestHost.h"
#include "QtractorRestart.h"
#include "X11TestWindow.h"
#include "clap/ClapParameterMap.h"
#include "support/OfflineHost.h"

#include <cmath>
#include <gtest/gtest.h>

// SOLVARK.clap in a host that restarts a plug-in the way Qtractor does: its restart closes the
// editor and leaves the plug-in switched off, so a latency change must not ask for one.
namespace
{
using namespace solvark::testing;
namespace abi = solvark::clap::abi;

constexpr const char* solvarkId = "com.tavudsp.solvark";
constexpr double rate = 48000.0;
constexpr int blockSize = 1024;

struct Setting
{
    const char* id;
    double value;
};

/** From the defaults (2x, offline 4x on) each step moves the latency: the offline choice counts
    while it is on, so switching it off leaves 2x, then 4x, 1x, and the offline 4x again. */
constexpr Setting latencySteps[] = {{"osOffline", 0.0}, {"os", 2.0}, {"os", 0.0}, {"osOffline", 1.0}};

/** Sends the setting in a block and goes on processing and running the plug-in's timers for
    as long as it takes the processor to hand a latency change over (or until Qtractor restarts). */
void change (ClapTestHost& host, QtractorRestart& qtractor, Setting setting)
{
    ClapEventList events;
    events.addParam (solvark::clap::ClapParameterMap::hashId (setting.id), setting.value);
    const auto restartsBefore = qtractor.restarts;
    for (int block = 0; block < 100 && qtractor.restarts == restartsBefore; ++block)
    {
        juce::AudioBuffer<float> io (2, blockSize);
        io.clear();
        qtractor.process (io, block == 0 ? &events : nullptr);
        host.pump (5);
    }
}

/** The latency a host reads when it next activates the plug-in (inactive now). */
std::uint32_t latencyAtNextActivation (ClapTestHost& host)
{
    const auto* p = host.plugin();
    if (!p->activate (p, rate, 1, blockSize))
        return 0;
    const auto latency = host.ext<abi::PluginLatency> (abi::ext::latency)->get (p);
    p->deactivate (p);
    return latency;
}

TEST (SolvarkClapInQtractor, EditorAndSwitchStayAcrossLatencyChanges)
{
    const X11TestWindow parent (1200, 900);
    if (!parent.isOpen())
        GTEST_SKIP() << "no X display";

    for (const auto& step : latencySteps)
    {
        SCOPED_TRACE (juce::String (step.id) + " " + juce::String (step.value));
        ClapTestHost host (SOLVARK_CLAP_PATH);
        auto latencyBefore = 0u;
        {
            QtractorRestart qtractor (host);
            ASSERT_NE (host.createPlugin (solvarkId), nullptr);
            // The steps before this one, as a session brings them.
            for (const auto& earlier : latencySteps)
            {
                if (&earlier == &step)
                    break;
                ClapEventList events;
                events.addParam (solvark::clap::ClapParameterMap::hashId (earlier.id), earlier.value);
                host.ext<abi::PluginParams> (abi::ext::params)->flush (host.plugin(), events.input(), nullptr);
            }
            ASSERT_TRUE (qtractor.switchOn());
            EXPECT_EQ (qtractor.restarts, 0) << "a session's settings met at the first activation ask for none";
            latencyBefore = host.ext<abi::PluginLatency> (abi::ext::latency)->get (host.plugin());
            ASSERT_TRUE (qtractor.openEditor (parent.handle()));
            host.pump (200);
            const auto restartsBefore = qtractor.restarts;

            change (host, qtractor, step);

            EXPECT_EQ (qtractor.restarts, restartsBefore) << "not asked for a restart while active";
            EXPECT_EQ (qtractor.editorsClosedByRestart, 0);
            EXPECT_TRUE (qtractor.editorOpen);
            EXPECT_GE (parent.childCount(), 1) << "the editor's window is still in the host's";
            EXPECT_TRUE (qtractor.switchedOn);
            EXPECT_EQ (host.ext<abi::PluginLatency> (abi::ext::latency)->get (host.plugin()), latencyBefore)
                << "the activation's latency while active";

            // The engine's next reset activates the plug-in again: the new latency, and still no restart.
            ASSERT_TRUE (qtractor.reactivate());
            EXPECT_NE (host.ext<abi::PluginLatency> (abi::ext::latency)->get (host.plugin()), latencyBefore);
            EXPECT_EQ (qtractor.restarts, restartsBefore) << "no restart asked for from activate()";
            EXPECT_TRUE (qtractor.editorOpen);
            EXPECT_TRUE (qtractor.switchedOn);
            qtractor.closeEditor();
            host.pump (20);
        }
        // The new figure reaches the host at its next activation.
        EXPECT_NE (latencyAtNextActivation (host), latencyBefore) << "the change moved the latency";
    }
    EXPECT_EQ (parent.errors(), 0);
}

TEST (SolvarkClapInQtractor, SessionSavedRightAfterALatencyChangeReopensSwitchedOnAndWorking)
{
    juce::MemoryBlock state;
    bool savedSwitchedOn = false;
    {
        ClapTestHost host (SOLVARK_CLAP_PATH);
        QtractorRestart qtractor (host);
        ASSERT_NE (host.createPlugin (solvarkId), nullptr);
        ASSERT_TRUE (qtractor.switchOn());
        change (host, qtractor, latencySteps[0]);
        // What Qtractor's session holds: the plug-in's state and Qtractor's switch for it.
        ASSERT_TRUE (host.saveState (state));
        savedSwitchedOn = qtractor.switchedOn;
    }

    ClapTestHost host (SOLVARK_CLAP_PATH);
    QtractorRestart qtractor (host);
    ASSERT_NE (host.createPlugin (solvarkId), nullptr);
    ASSERT_TRUE (host.loadState (state.getData(), state.getSize()));
    EXPECT_EQ (host.paramValue (solvark::clap::ClapParameterMap::hashId ("osOffline")), 0.0);
    ASSERT_TRUE (savedSwitchedOn) << "the session saved the plug-in switched off";
    ASSERT_TRUE (qtractor.switchOn());

    // Switched on, the plug-in works: the drums come out changed, and finite.
    const auto drums = makeDrumLoop (rate, 8 * blockSize, 2);
    auto out = drums;
    for (int start = 0; start < out.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, start, blockSize);
        qtractor.process (block);
    }
    double difference = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            ASSERT_TRUE (std::isfinite (out.getSample (ch, i)));
            difference += std::abs (out.getSample (ch, i) - drums.getSample (ch, i));
        }
    EXPECT_GT (difference, 1.0) << "processed, not passed by";
}
} // namespace
