#include "ProcessCost.h"
#include "support/MessageLoop.h"
#include "support/Vst3Bundle.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <vector>

namespace
{
/** The two plug-ins measured: ours (SOLVARK_BENCH_VST3 names another build of it, an earlier version's
    say), and the framework's own example plug-in built from the same tree, whose editor only paints a
    line of text: what any editor of the framework costs at the least. */
juce::String bundle (std::int64_t which)
{
    if (which == 1)
        return SOLVARK_EXAMPLE_VST3_PATH;
    const auto other = juce::SystemStats::getEnvironmentVariable ("SOLVARK_BENCH_VST3", {});
    return other.isNotEmpty() ? other : juce::String (SOLVARK_VST3_PATH);
}

/** Seconds of each measured span: a host's idle loop over a few seconds would mostly show the noise of
    a busy machine. */
constexpr int spanSeconds = 10;

/** A host's plug-in window: a top-level window with the plug-in's own window embedded in it. */
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::Component& content)
    {
        addAndMakeVisible (content);
        setSize (content.getWidth(), content.getHeight());
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
    }

    ~HostWindow() override { removeFromDesktop(); }
};

/** Percent of one core the whole process (host and plug-in) uses over three idle spans of the host's
    message loop, with the plug-in's editor open at a scale in percent (0: no editor); counters give the
    median and the spread of the three, and the loop's wake-ups a second. */
void hostedEditorIdleCpu (benchmark::State& state)
{
    const auto path = bundle (state.range (0));
    const auto scale = (float) state.range (1) / 100.0f;
    juce::String error;
    auto plugin = solvark::testing::loadVst3Bundle (juce::File (path), error);
    if (plugin == nullptr)
    {
        const auto message = ("cannot load " + path + ": " + error).toStdString();
        state.SkipWithError (message.c_str());
        return;
    }
    plugin->prepareToPlay (48000.0, 512);

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> window;
    if (scale > 0.0f)
    {
        editor.reset (plugin->createEditorIfNeeded());
        editor->setScaleFactor (scale);
        window = std::make_unique<HostWindow> (*editor);
    }
    // The window maps and paints, and what moves at opening settles.
    solvark::testing::runMessageLoop (2000);

    std::vector<double> cpu;
    double wakes = 0.0;
    for (auto _ : state)
    {
        for (int span = 0; span < 3; ++span)
        {
            const auto before = solvark::bench::processCpuSeconds();
            const auto start = juce::Time::getMillisecondCounterHiRes();
            wakes += solvark::testing::countLoopWakes (spanSeconds * 1000);
            const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) * 0.001;
            cpu.push_back (100.0 * (solvark::bench::processCpuSeconds() - before) / seconds);
        }
    }
    std::sort (cpu.begin(), cpu.end());
    state.counters["cpuPercent"] = cpu[cpu.size() / 2];
    state.counters["spreadPercent"] = cpu.back() - cpu.front();
    state.counters["loopWakesPerSecond"] = wakes / (double) (cpu.size() * spanSeconds);

    if (editor != nullptr)
    {
        window->removeChildComponent (editor.get());
        plugin->editorBeingDeleted (editor.get());
        editor.reset();
        window.reset();
    }
    plugin->releaseResources();
    plugin.reset();
    solvark::testing::runMessageLoop (200);
}

/** Ours and the example side by side at each scale, so that both see the same load of the machine. */
void pairs (benchmark::internal::Benchmark* b)
{
    for (const auto scale : {0, 100, 150, 200})
        for (const auto plugin : {0, 1})
            b->Args ({plugin, scale});
    b->ArgNames ({"example", "scale"});
}
} // namespace

BENCHMARK (hostedEditorIdleCpu)->Apply (pairs)->Iterations (1)->Unit (benchmark::kMillisecond);
