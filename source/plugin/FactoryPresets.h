#pragma once

#include <juce_core/juce_core.h>
#include <vector>

namespace solvark
{
/** One row of the read-only factory table. */
struct FactoryPreset
{
    struct Value
    {
        const char* paramId;
        float value;
    };

    juce::String category;
    juce::String name;
    std::vector<Value> values; // mode, amount, snap, mix, output, hot, scHpf; empty for "Default"
    juce::String description;
    juce::StringArray tags;
};

struct QuickPick
{
    juce::String label;
    juce::String blurb;
    juce::String presetName;
};

/** The 56 factory presets; row numbers are host program numbers. Built once,
    thread-safely, on first use from any thread, and never changed. */
const std::vector<FactoryPreset>& factoryPresets();

/** The six browser categories ("Init" of row 0 is not among them). */
const juce::StringArray& factoryCategories();

const std::vector<QuickPick>& quickPicks();

/** Every factory tag once, sorted. */
juce::StringArray allFactoryTags();

/** Row of the exactly (case-sensitively) matching name, or -1. */
int factoryIndexOf (const juce::String& name);

/** The row's values by parameter identifier, as doubles, in row order. */
juce::NamedValueSet factoryValues (const FactoryPreset& preset);
} // namespace solvark
