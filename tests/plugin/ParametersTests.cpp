#include "ParameterTestProcessor.h"

#include <gtest/gtest.h>

namespace
{
using solvark::testing::ParameterTestProcessor;

struct LayoutRow
{
    const char* id;
    const char* name;
    float start, end, interval, defaultValue;
    const char* label;
};

// Choices and switches are described by their index range, interval 1.
const LayoutRow layoutTable[] = {
    {"mode", "Mode", 0, 7, 1, 0, ""},
    {"amount", "Amount", 0, 10, 0.01f, 3, ""},
    {"snap", "Snap", 0, 1, 0.001f, 0.5f, ""},
    {"mix", "Mix", 0, 100, 0.1f, 100, "%"},
    {"output", "Output", -12, 12, 0.01f, 0, "dB"},
    {"hot", "Hot All In", 0, 1, 1, 0, ""},
    {"delta", "Delta", 0, 1, 1, 0, ""},
    {"bypass", "Bypass", 0, 1, 1, 0, ""},
    {"scHpf", "SC HPF", 0, 4, 1, 0, ""},
    {"scExt", "External Sidechain", 0, 1, 1, 0, ""},
    {"os", "Oversampling", 0, 2, 1, 1, ""},
    {"osOffline", "Offline Render 4x", 0, 1, 1, 1, ""},
};

TEST (Parameters, LayoutMatchesTable)
{
    ParameterTestProcessor processor;
    const auto& list = processor.getParameters();
    ASSERT_EQ (list.size(), 12);

    for (int i = 0; i < list.size(); ++i)
    {
        const auto& row = layoutTable[i];
        SCOPED_TRACE (row.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (list[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ (p->getLabel(), row.label);

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start);
        EXPECT_FLOAT_EQ (range.end, row.end);
        EXPECT_FLOAT_EQ (range.interval, row.interval);
        EXPECT_FLOAT_EQ (range.skew, 1.0f);
        EXPECT_FALSE (range.symmetricSkew);
        EXPECT_FLOAT_EQ (processor.realValue (row.id), row.defaultValue);
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue);
    }
}

TEST (Parameters, KindsAndChoiceTexts)
{
    ParameterTestProcessor processor;
    auto choices = [&] (const char* id)
    { return dynamic_cast<juce::AudioParameterChoice&> (processor.parameter (id)).choices; };

    EXPECT_EQ (choices ("mode"),
               juce::StringArray ({"VOX", "VOX AIR", "DRUMS", "ROOM", "BASS", "GUITAR", "BUS", "MASTER"}));
    EXPECT_EQ (choices ("scHpf"), juce::StringArray ({"Auto", "Off", "60 Hz", "100 Hz", "150 Hz"}));
    EXPECT_EQ (choices ("os"), juce::StringArray ({"1x", "2x", "4x"}));
    EXPECT_EQ (processor.parameter ("os").getCurrentValueAsText(), "2x");

    for (auto* id : {"amount", "snap", "mix", "output"})
        EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (&processor.parameter (id)), nullptr) << id;
    for (auto* id : {"hot", "delta", "bypass", "scExt", "osOffline"})
        EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (&processor.parameter (id)), nullptr) << id;
}

TEST (Parameters, ValueTexts)
{
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    const Case cases[] = {
        {"amount", 3.0f, "3.0"},        {"amount", 10.0f, "10.0"},
        {"amount", 0.0f, "0.0"},        {"snap", 0.5f, "Centre"},
        {"snap", 0.495f, "Centre"},     {"snap", 0.505f, "Centre"},
        {"snap", 0.494f, "1.2 % slow"}, {"snap", 0.506f, "1.2 % fast"},
        {"snap", 0.25f, "50.0 % slow"}, {"snap", 1.0f, "100.0 % fast"},
        {"snap", 0.0f, "100.0 % slow"}, {"mix", 100.0f, "100"},
        {"mix", 37.5f, "37.5"},         {"mix", 0.0f, "0"},
        {"mix", 33.3f, "33.3"},         {"output", 3.5f, "+3.5"},
        {"output", 0.0f, "0.0"},        {"output", -12.0f, "-12.0"},
        {"output", 0.01f, "+0.0"},      {"output", 12.0f, "+12.0"},
    };

    ParameterTestProcessor processor;
    for (const auto& c : cases)
    {
        auto& p = processor.parameter (c.id);
        EXPECT_EQ (p.getText (p.convertTo0to1 (c.value), 0), c.text) << c.id << " " << c.value;
    }
}

TEST (Parameters, TextParsers)
{
    struct Case
    {
        const char* id;
        const char* text;
        float value;
    };
    const Case cases[] = {
        {"output", "+3.5 dB", 3.5f}, {"output", "-3 dB", -3.0f},     {"output", "loud", 0.0f},
        {"output", "", 0.0f},        {"output", "40", 12.0f},        {"mix", "50%", 50.0f},
        {"amount", "7.25", 7.25f},   {"amount", "-2", 0.0f},         {"snap", "50 % slow", 0.25f},
        {"snap", "FAST 20", 0.6f},   {"snap", "Centre", 0.5f},       {"snap", "centre", 0.5f},
        {"snap", "0.7", 0.7f},       {"snap", "1.2 % slow", 0.494f}, {"snap", "300 % fast", 1.0f},
    };

    ParameterTestProcessor processor;
    for (const auto& c : cases)
    {
        auto& p = processor.parameter (c.id);
        const float plain = p.convertFrom0to1 (p.getValueForText (c.text));
        EXPECT_NEAR (plain, c.value, 1.0e-4f) << c.id << " \"" << c.text << "\"";
    }
}

TEST (Parameters, TextsWithoutAFiniteNumberLeaveTheValueAsItIs)
{
    juce::MemoryBlock nan;
    ASSERT_TRUE (
        juce::File (SOLVARK_FUZZ_CORPUS_DIR).getChildFile ("params/params-snap-nan-min.txt").loadFileAsData (nan));
    const juce::String texts[] = {
        nan.toString(), "NaN",   "-nan",         "nan % slow",          "inf",         "-inf dB",
        "Infinity",     "1e999", "1e9999999999", "2 1e9999999999 fast", "-2147483648", "-9223372036854775808",
    };

    ParameterTestProcessor processor;
    for (auto* p : processor.getParameters())
    {
        auto& parameter = dynamic_cast<juce::RangedAudioParameter&> (*p);
        parameter.setValueNotifyingHost (0.25f);
        const auto current = parameter.getValue();
        for (const auto& text : texts)
            EXPECT_EQ (parameter.getValueForText (text), current) << parameter.paramID << " \"" << text << "\"";
    }

    // Numbers too large for the range are held at its edge, not turned into nothing.
    auto& snap = processor.parameter ("snap");
    EXPECT_EQ (snap.getValueForText (juce::String::repeatedString ("9", 60) + " % fast"), 1.0f);
    EXPECT_EQ (processor.parameter ("output").getValueForText ("-" + juce::String::repeatedString ("9", 300)), 0.0f);
}

TEST (Parameters, TextRoundTripIsStableAcrossRange)
{
    ParameterTestProcessor processor;
    for (auto* p : processor.getParameters())
    {
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*p);
        const auto& range = ranged.getNormalisableRange();
        const int steps = juce::roundToInt ((range.end - range.start) / range.interval);

        for (int i = 0; i <= steps; ++i)
        {
            const float plain = range.start + (float) i * range.interval;
            const auto text = ranged.getText (ranged.convertTo0to1 (plain), 0);
            const float back = ranged.convertFrom0to1 (ranged.getValueForText (text));
            const auto again = ranged.getText (ranged.convertTo0to1 (back), 0);

            // Output values just either side of zero show "+0.0" or "-0.0" and read back as 0.
            if (ranged.getParameterID() == "output" && std::abs (plain) < 0.05f)
                EXPECT_EQ (again, "0.0");
            else
                EXPECT_EQ (again, text) << ranged.getParameterID() << " at " << plain;
        }
    }
}
} // namespace
