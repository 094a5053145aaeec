#include "ParameterTestProcessor.h"
#include "plugin/PresetParameters.h"

#include <gtest/gtest.h>

namespace
{
using solvark::testing::ParameterTestProcessor;

struct GestureCounter final : juce::AudioProcessorListener
{
    int gestures = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
};

juce::StringArray namesOf (const juce::NamedValueSet& values)
{
    juce::StringArray names;
    for (const auto& entry : values)
        names.add (entry.name.toString());
    return names;
}

const juce::StringArray presetIds{"mode", "amount", "snap", "mix", "output", "hot", "scHpf"};

TEST (PresetParameters, Exclusions)
{
    for (auto* id : {"bypass", "delta", "scExt", "os", "osOffline"})
        EXPECT_TRUE (solvark::isExcludedFromPresets (id)) << id;
    for (auto* id : {"mode", "amount", "Bypass", "OS", "", "osoffline"})
        EXPECT_FALSE (solvark::isExcludedFromPresets (id)) << id;
}

TEST (PresetParameters, CaptureHoldsThePresetParametersInOrder)
{
    ParameterTestProcessor processor;
    const auto values = solvark::capturePresetValues (processor);
    EXPECT_EQ (namesOf (values), presetIds);
    EXPECT_TRUE (values["amount"].isDouble());
    EXPECT_EQ ((double) values["amount"], 3.0);
    EXPECT_EQ ((double) values["mix"], 100.0);
}

TEST (PresetParameters, ValueForEntries)
{
    ParameterTestProcessor processor;
    auto& amount = processor.parameter ("amount");
    const std::pair<juce::var, float> cases[] = {
        {juce::var(), 3.0f},
        {juce::var (7), 7.0f},
        {juce::var ((juce::int64) 2), 2.0f},
        {juce::var (true), 1.0f},
        {juce::var (4.25), 4.25f},
        {juce::var ("6.5"), 6.5f},
        {juce::var (15.0), 10.0f},
        {juce::var (-1.0), 0.0f},
        {juce::var (std::numeric_limits<double>::quiet_NaN()), 3.0f},
        {juce::var (std::numeric_limits<double>::infinity()), 3.0f},
        {juce::var (juce::Array<juce::var>{1}), 3.0f},
        {juce::var (1.234), 1.234f},
    };
    for (const auto& [entry, expected] : cases)
    {
        juce::NamedValueSet values;
        if (!entry.isVoid())
            values.set ("amount", entry);
        EXPECT_FLOAT_EQ (solvark::presetValueFor (amount, values), expected) << entry.toString();
    }
}

TEST (PresetParameters, ApplyCompletesWithDefaultsAndIgnoresExcluded)
{
    ParameterTestProcessor processor;
    GestureCounter counter;
    processor.addListener (&counter);

    processor.parameter ("mix").setValueNotifyingHost (0.5f);
    processor.parameter ("bypass").setValueNotifyingHost (0.0f);

    juce::NamedValueSet values;
    values.set ("amount", 15.0);
    values.set ("bypass", 1.0);
    values.set ("retired", 3.0);

    EXPECT_EQ (solvark::countPresetDifferences (processor, values), 2);
    EXPECT_EQ (counter.gestures, 0);
    EXPECT_EQ (solvark::applyPreset (processor, values), 2);
    EXPECT_EQ (counter.gestures, 2);
    EXPECT_FLOAT_EQ (processor.realValue ("amount"), 10.0f);
    EXPECT_FLOAT_EQ (processor.realValue ("mix"), 100.0f);
    EXPECT_FLOAT_EQ (processor.realValue ("bypass"), 0.0f);

    EXPECT_EQ (solvark::applyPreset (processor, values), 0);
    EXPECT_EQ (counter.gestures, 2) << "nothing to change, no gesture";
    EXPECT_EQ (solvark::countPresetDifferences (processor, values), 0);

    EXPECT_EQ (solvark::applyPreset (processor, {}), 1) << "an empty set resets to defaults";
    EXPECT_FLOAT_EQ (processor.realValue ("amount"), 3.0f);

    juce::NamedValueSet offGrid;
    offGrid.set ("amount", 3.004);
    EXPECT_EQ (solvark::countPresetDifferences (processor, offGrid), 0) << "snapped to the interval before comparing";
    processor.removeListener (&counter);
}

TEST (PresetParameters, ResolveKeepsOnlyPresetParameters)
{
    ParameterTestProcessor processor;
    juce::NamedValueSet values;
    values.set ("retired", 1.0);
    values.set ("output", -30.0);
    values.set ("os", 2.0);
    const auto resolved = solvark::resolvePresetValues (processor, values);
    EXPECT_EQ (namesOf (resolved), presetIds);
    EXPECT_EQ ((double) resolved["output"], -12.0);
    EXPECT_EQ ((double) resolved["snap"], 0.5);
    EXPECT_TRUE (resolved["mode"].isDouble());
}
} // namespace
