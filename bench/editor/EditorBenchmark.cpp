#include "editor/SolvarkEditor.h"
#include "support/IsolatedHome.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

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

/** One full repaint of the panel, as its 16 ms timer asks for; its images are decoded beforehand. */
void panelPaint (benchmark::State& state)
{
    const auto scale = (float) state.range (0) / 100.0f;
    SolvarkProcessor processor;
    solvark::ui::SolvarkPanel panel (processor, {});
    panel.getControls()[1]->getParameter().setValueNotifyingHost (0.37f);
    juce::Image image (juce::Image::RGB, juce::roundToInt (960 * scale), juce::roundToInt (300 * scale), false);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    panel.paint (g);

    for (auto _ : state)
    {
        panel.paint (g);
        benchmark::DoNotOptimize (image.getPixelAt (430, 140));
    }
    state.SetLabel (panel.getScaleTag().toStdString() + " images");
}

/** Opening the editor: construction, layout and the first paint at 1.0. The first run of the
    process decodes the 1x images; later editors find them decoded. */
void editorOpen (benchmark::State& state)
{
    SolvarkProcessor processor;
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

/** Memory an open editor adds at a scale: the first, which decodes its images, and one more, which
    shares them. The image each paint goes into is not counted. */
void editorMemory (benchmark::State& state)
{
    const auto scale = (float) state.range (0) / 100.0f;
    SolvarkProcessor first, second;
    std::int64_t firstBytes = 0, secondBytes = 0;

    for (auto _ : state)
    {
        juce::ImageCache::releaseUnusedImages();
        const auto before = heapBytes();
        auto a = std::make_unique<SolvarkEditor> (first);
        a->setUiScale (scale, false);
        paintAt (*a, 1.0f);
        const auto afterFirst = heapBytes();
        auto b = std::make_unique<SolvarkEditor> (second);
        b->setUiScale (scale, false);
        paintAt (*b, 1.0f);
        secondBytes = heapBytes() - afterFirst;
        firstBytes = afterFirst - before;
    }

    state.counters["firstMiB"] = (double) firstBytes / (1 << 20);
    state.counters["nextMiB"] = (double) secondBytes / (1 << 20);
}
} // namespace

BENCHMARK (editorOpen)->Name ("editorOpen/first")->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (editorOpen)->Name ("editorOpen/again")->Unit (benchmark::kMillisecond);
BENCHMARK (panelPaint)->Arg (100)->Arg (150)->Arg (200)->Arg (300)->Unit (benchmark::kMillisecond);
BENCHMARK (editorMemory)->Arg (100)->Arg (200)->Iterations (1)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    solvark::testing::isolateHome();
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
