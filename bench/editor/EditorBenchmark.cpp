#include "ProcessCost.h"
#include "editor/SolvarkEditor.h"
#include "support/MessageLoop.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <functional>
#include <malloc.h>
#include <thread>

namespace
{
/** Heap bytes in use, mapped blocks included: what an editor really holds, whatever the allocator keeps. */
std::int64_t heapBytes()
{
    const auto info = mallinfo2();
    return (std::int64_t) (info.uordblks + info.hblkhd);
}

/** The component painted into an image of its own size. */
juce::Colour paintAt (juce::Component& component, float scale)
{
    juce::Image image (juce::Image::RGB, juce::roundToInt ((float) component.getWidth() * scale),
                       juce::roundToInt ((float) component.getHeight() * scale), false);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, false);
    }
    return image.getPixelAt (0, 0);
}

struct LoopCost
{
    double cpuPercent = 0.0;
    double wakeupsPerSecond = 0.0;
    double loopWakesPerSecond = 0.0; // the message thread's, whatever the machine's load
};

/** Percent of one core the process used, and its wake-ups per second, over each of three one-second
    windows of the message loop: the medians. */
LoopCost costOverMessageLoop()
{
    std::vector<double> cpuRuns, wakeupRuns, loopRuns;
    for (int i = 0; i < 3; ++i)
    {
        const auto cpu = solvark::bench::processCpuSeconds();
        const auto wakeups = solvark::bench::processWakeups();
        const auto wall = juce::Time::getMillisecondCounterHiRes();
        const auto loopWakes = solvark::testing::countLoopWakes (1000);
        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - wall) * 0.001;
        cpuRuns.push_back (100.0 * (solvark::bench::processCpuSeconds() - cpu) / seconds);
        wakeupRuns.push_back ((solvark::bench::processWakeups() - wakeups) / seconds);
        loopRuns.push_back (loopWakes / seconds);
    }
    std::sort (cpuRuns.begin(), cpuRuns.end());
    std::sort (wakeupRuns.begin(), wakeupRuns.end());
    std::sort (loopRuns.begin(), loopRuns.end());
    return {cpuRuns[1], wakeupRuns[1], loopRuns[1]};
}

/** The benchmark's run: the cost over the message loop, reported as its counters. */
void measureMessageLoop (benchmark::State& state)
{
    LoopCost cost;
    for (auto _ : state)
        cost = costOverMessageLoop();

    state.counters["cpuPercent"] = cost.cpuPercent;
    state.counters["wakeupsPerSecond"] = cost.wakeupsPerSecond;
    state.counters["loopWakesPerSecond"] = cost.loopWakesPerSecond;
}

/** Meter values like a drum loop's: a hit every 250 ms (kick, snare, kick, hat) that the compressor
    answers with a few dB of gain reduction, released over about 100 ms. Written every 5 ms from a
    thread of its own, as the audio thread would. */
class DrumMeters
{
public:
    explicit DrumMeters (SolvarkProcessor& p) : processor (p), thread ([this] { run(); }) {}
    ~DrumMeters()
    {
        stop = true;
        thread.join();
    }

private:
    void run()
    {
        constexpr float hitDb[] = {9.0f, 7.0f, 9.0f, 3.0f};
        const auto start = juce::Time::getMillisecondCounterHiRes();
        while (!stop)
        {
            const auto t = (juce::Time::getMillisecondCounterHiRes() - start) * 0.001;
            const auto hit = (int) (t / 0.25);
            const auto since = (float) (t - hit * 0.25);
            processor.gainReductionDb = hitDb[hit % 4] * std::exp (-since / 0.1f);
            processor.inputLevelDb = -4.0f - 40.0f * since;
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    SolvarkProcessor& processor;
    std::atomic<bool> stop{false};
    std::thread thread;
};

/** CPU of the process with an editor on the screen at a scale (0: no editor), over the message loop. With
    drums set, the meters move as with a drum loop playing; otherwise the needle rests. */
void editorCpu (benchmark::State& state, bool drums)
{
    const auto scale = (float) state.range (0) / 100.0f;
    SolvarkProcessor processor;
    std::unique_ptr<DrumMeters> meters;
    if (drums)
        meters = std::make_unique<DrumMeters> (processor);
    std::unique_ptr<SolvarkEditor> editor;

    if (scale > 0.0f)
    {
        editor = std::make_unique<SolvarkEditor> (processor);
        editor->setUiScale (scale, false);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }
    // Let the window map and the needle settle before measuring.
    solvark::testing::countLoopWakes (1500);

    measureMessageLoop (state);
}

void editorIdleCpu (benchmark::State& state) { editorCpu (state, false); }

/** The floor under any editor: an empty window of the framework's at the editor's size, beside an idle
    processor. What the framework runs for every window it owns (its frame timer) costs this much. */
void emptyWindowIdleCpu (benchmark::State& state)
{
    SolvarkProcessor processor;
    juce::Component window;
    window.setOpaque (true);
    window.setSize (960, 340);
    window.addToDesktop (0);
    window.setVisible (true);
    solvark::testing::countLoopWakes (1500);

    measureMessageLoop (state);
}
void editorDrumsCpu (benchmark::State& state) { editorCpu (state, true); }

/** Times one way of painting the whole panel at the benchmark's scale, into an image of its size; a
    first paint beforehand decodes the panel's images and composes its layer. Returns the density of
    the images the panel painted with. */
juce::String timePanelPaint (benchmark::State& state,
                             const std::function<void (solvark::ui::SolvarkPanel&, juce::Graphics&)>& paint,
                             const std::function<void (solvark::ui::SolvarkPanel&)>& setUp = {})
{
    const auto scale = (float) state.range (0) / 100.0f;
    SolvarkProcessor processor;
    solvark::ui::SolvarkPanel panel (processor, {});
    if (setUp)
        setUp (panel);
    juce::Image image (juce::Image::RGB, juce::roundToInt (960 * scale), juce::roundToInt (300 * scale), false);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    panel.paint (g);

    for (auto _ : state)
    {
        paint (panel, g);
        benchmark::DoNotOptimize (image.getPixelAt (430, 140));
    }
    return panel.getScaleTag();
}

/** One full repaint of the panel, as a scale change or a window exposed asks for. */
void panelPaint (benchmark::State& state)
{
    const auto tag = timePanelPaint (
        state, [] (auto& panel, auto& g) { panel.paint (g); },
        [] (auto& panel) { panel.getControls()[1]->getParameter().setValueNotifyingHost (0.37f); });
    state.SetLabel (tag.toStdString() + " images");
}

/** Opening the editor: construction, layout and the first paint at 1.0. The first run of the
    process finds no image decoded yet: the argument is how long the plug-in has existed before its
    editor opens, in ms (run each first-open case in a process of its own with a filter). Later
    editors find the images decoded. */
void editorOpen (benchmark::State& state)
{
    SolvarkProcessor processor;
    solvark::testing::runMessageLoop ((int) state.range (0));
    double constructMs = 0.0, paintMs = 0.0;

    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        SolvarkEditor editor (processor);
        const auto built = juce::Time::getMillisecondCounterHiRes();
        benchmark::DoNotOptimize (paintAt (editor, 1.0f));
        constructMs += built - start;
        paintMs += juce::Time::getMillisecondCounterHiRes() - built;
    }

    state.counters["constructMs"] = constructMs / (double) state.iterations();
    state.counters["firstPaintMs"] = paintMs / (double) state.iterations();
}

/** Memory an open editor adds at a scale, its plug-in's share of the decoded images included: the
    first (its processor created in the measured span, with whatever it decodes ahead), and one more
    beside it, which shares the images. The image each paint goes into is not counted. */
void editorMemory (benchmark::State& state)
{
    const auto scale = (float) state.range (0) / 100.0f;
    std::int64_t firstBytes = 0, secondBytes = 0;

    for (auto _ : state)
    {
        juce::ImageCache::releaseUnusedImages();
        const auto before = heapBytes();
        auto first = std::make_unique<SolvarkProcessor>();
        solvark::testing::runMessageLoop (500);
        auto a = std::make_unique<SolvarkEditor> (*first);
        a->setUiScale (scale, false);
        paintAt (*a, 1.0f);
        const auto afterFirst = heapBytes();
        auto second = std::make_unique<SolvarkProcessor>();
        auto b = std::make_unique<SolvarkEditor> (*second);
        b->setUiScale (scale, false);
        paintAt (*b, 1.0f);
        secondBytes = heapBytes() - afterFirst;
        firstBytes = afterFirst - before;
        b.reset();
        a.reset();
    }

    state.counters["firstMiB"] = (double) firstBytes / (1 << 20);
    state.counters["nextMiB"] = (double) secondBytes / (1 << 20);
}

/** The panel drawn part by part, as it composes its layer when the scale changes. */
void panelCompose (benchmark::State& state)
{
    timePanelPaint (state, [] (auto& panel, auto& g) { panel.paintUncached (g); });
}
} // namespace

BENCHMARK (editorOpen)
    ->Name ("editorOpen/first")
    ->Arg (0)
    ->Arg (300)
    ->Arg (1000)
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);
BENCHMARK (editorOpen)->Name ("editorOpen/again")->Arg (0)->Unit (benchmark::kMillisecond);
BENCHMARK (editorIdleCpu)->Arg (0)->Arg (100)->Arg (150)->Arg (200)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (emptyWindowIdleCpu)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (editorDrumsCpu)->Arg (0)->Arg (100)->Arg (150)->Arg (200)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (panelPaint)->Arg (100)->Arg (150)->Arg (200)->Arg (300)->Unit (benchmark::kMillisecond);
BENCHMARK (panelCompose)->Arg (100)->Arg (150)->Arg (200)->Unit (benchmark::kMillisecond);
BENCHMARK (editorMemory)->Arg (100)->Arg (150)->Arg (200)->Iterations (1)->Unit (benchmark::kMillisecond);
