#include "editor/PresetBrowserAdapter.h"
#include "plugin/FactoryPresets.h"
#include "plugin/PresetFile.h"
#include "plugin/SolvarkProcessor.h"
#include "plugin/UserPresetLibrary.h"
#include "support/IsolatedHome.h"

#include <benchmark/benchmark.h>

namespace
{
using Model = tavu::PresetBrowserModel;

constexpr int userPresetCount = 500;

/** A presets folder like a busy user's: 500 files with categories, tags and descriptions. */
void fillPresetsFolder()
{
    solvark::presetsFolder().deleteRecursively();
    solvark::presetsFolder().createDirectory();
    const char* const categories[] = {"User", "VOX", "DRUMS", "BASS", "Mix Bus"};
    juce::Random random (11);
    for (int i = 0; i < userPresetCount; ++i)
    {
        solvark::PresetRecord record;
        record.name = "My Preset " + juce::String (i);
        record.meta.category = categories[i % 5];
        record.meta.tags = {"mine", "take " + juce::String (i % 17), i % 3 == 0 ? "parallel" : "glue"};
        record.meta.description = "Saved from session " + juce::String (i / 10) + ", a drum or vocal setting.";
        for (const auto* id : {"mode", "amount", "snap", "mix", "output", "hot", "scHpf"})
            record.values.set (id, random.nextFloat() * 7.0);
        solvark::writePresetFile (solvark::presetFileFor (record.name), record);
    }
}

/** What opening the browser costs: every file read, summarised and the categories built. */
void browserListBuild (benchmark::State& state)
{
    SolvarkProcessor processor;
    const auto callbacks = solvark::ui::presetCallbacks (processor);
    for (auto _ : state)
    {
        auto items = callbacks.items();
        auto categories = Model::buildCategories (items, callbacks.categories, callbacks.showQuickStart);
        benchmark::DoNotOptimize (items.data());
        benchmark::DoNotOptimize (categories);
    }
    state.counters["items"] = static_cast<double> (callbacks.items().size());
}

/** One keystroke in the search field: the two-word filter over all 556 items
    (arg 0), or everything a repaint then filters, the list and every category count (arg 1). */
void browserFilterTwoWords (benchmark::State& state)
{
    SolvarkProcessor processor;
    const auto callbacks = solvark::ui::presetCallbacks (processor);
    const auto items = callbacks.items();
    const auto categories = Model::buildCategories (items, callbacks.categories, callbacks.showQuickStart);
    const juce::StringArray favourites{"F:Room Smash", "U:My Preset 7", "F:Mix Glue"};
    const juce::StringArray recent{"F:Lead Vocal", "U:My Preset 12", "F:Even Bass"};
    const bool withCounts = state.range (0) == 1;

    for (auto _ : state)
    {
        auto visible = Model::filterItems (items, "All", "drum parallel", favourites, recent);
        benchmark::DoNotOptimize (visible.data());
        if (withCounts)
            for (const auto& category : categories)
                benchmark::DoNotOptimize (Model::filterItems (items, category, {}, favourites, recent).size());
    }
}
} // namespace

BENCHMARK (browserListBuild)->Unit (benchmark::kMillisecond);
BENCHMARK (browserFilterTwoWords)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    // The benchmark fills a presets folder: never the real user's.
    solvark::testing::isolateHome();
    juce::ScopedJuceInitialiser_GUI juce;
    fillPresetsFolder();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    solvark::presetsFolder().deleteRecursively();
    return 0;
}
