#include "ParameterTestProcessor.h"
#include "plugin/FactoryPresets.h"

#include <gtest/gtest.h>
#include <map>

namespace
{
TEST (FactoryPresets, RowsPerCategoryAndUniqueNames)
{
    const auto& table = solvark::factoryPresets();
    ASSERT_EQ (table.size(), 56u);
    EXPECT_EQ (table[0].name, "Default");
    EXPECT_EQ (table[0].category, "Init");
    EXPECT_TRUE (table[0].values.empty());
    EXPECT_EQ (solvark::factoryValues (table[0]).size(), 0);

    std::map<juce::String, int> perCategory;
    juce::StringArray names;
    for (const auto& row : table)
    {
        ++perCategory[row.category];
        EXPECT_FALSE (names.contains (row.name)) << row.name;
        names.add (row.name);
    }
    const std::map<juce::String, int> expected{{"Init", 1},   {"VOX", 9},          {"DRUMS", 10}, {"BASS", 9},
                                               {"GUITAR", 9}, {"BUS / MASTER", 9}, {"HOT", 9}};
    EXPECT_EQ (perCategory, expected);
}

TEST (FactoryPresets, IndexOfIsExact)
{
    const std::pair<const char*, int> cases[] = {
        {"Default", 0}, {"Lo-Fi Squash", 55}, {"Lead Vocal", 1}, {"lead vocal", -1}, {"", -1}, {"Init", -1},
    };
    for (const auto& [name, index] : cases)
        EXPECT_EQ (solvark::factoryIndexOf (name), index) << name;
}

TEST (FactoryPresets, QuickPicksAndCategories)
{
    struct Pick
    {
        const char* label;
        const char* blurb;
        int row;
    };
    const Pick expected[] = {
        {"Vocal", "Smooth, forward lead vocal", 1}, {"Drums", "Glue for the whole kit", 13},
        {"Bass", "Even notes, the lows kept", 20},  {"Mix Bus", "Slow, gentle glue", 38},
        {"All In", "The classic room smash", 49},
    };
    const auto& picks = solvark::quickPicks();
    ASSERT_EQ (picks.size(), std::size (expected));
    for (size_t i = 0; i < picks.size(); ++i)
    {
        EXPECT_EQ (picks[i].label, expected[i].label);
        EXPECT_EQ (picks[i].blurb, expected[i].blurb);
        EXPECT_EQ (solvark::factoryIndexOf (picks[i].presetName), expected[i].row);
    }

    EXPECT_EQ (solvark::factoryCategories(),
               juce::StringArray ({"VOX", "DRUMS", "BASS", "GUITAR", "BUS / MASTER", "HOT"}));
    EXPECT_FALSE (solvark::factoryCategories().contains ("Init"));
}

TEST (FactoryPresets, AllTags)
{
    const auto tags = solvark::allFactoryTags();
    EXPECT_EQ (tags.size(), 103);
    EXPECT_EQ (tags[0], "acoustic");
    EXPECT_EQ (tags[1], "air");
    EXPECT_EQ (tags[2], "arpeggio");
    EXPECT_EQ (tags[3], "attack");
    for (int i = 1; i < tags.size(); ++i)
        EXPECT_LT (tags[i - 1].compare (tags[i]), 0) << "sorted, no repeats";
}

TEST (FactoryPresets, RowValuesAndTexts)
{
    const auto& table = solvark::factoryPresets();

    const auto crunch = solvark::factoryValues (table[(size_t) solvark::factoryIndexOf ("Breakbeat Crunch")]);
    ASSERT_EQ (crunch.size(), 7);
    const std::pair<const char*, double> expected[] = {{"mode", 3.0},  {"amount", 8.5},  {"snap", (double) 0.6f},
                                                       {"mix", 100.0}, {"output", -3.5}, {"hot", 1.0},
                                                       {"scHpf", 0.0}};
    for (int i = 0; i < crunch.size(); ++i)
    {
        EXPECT_EQ (crunch.getName (i).toString(), expected[i].first);
        EXPECT_TRUE (crunch.getValueAt (i).isDouble());
        EXPECT_EQ ((double) crunch.getValueAt (i), expected[i].second);
    }

    const auto& podcast = table[7];
    EXPECT_EQ (podcast.name, "Podcast Voice");
    EXPECT_EQ (podcast.description, "Steady spoken word with the lows kept out of the detector.");
    EXPECT_EQ (podcast.tags, juce::StringArray ({"voice", "speech", "podcast", "spoken"}));
    EXPECT_EQ (podcast.values[6].value, 4.0f);

    EXPECT_EQ (table[55].values[4].value, -5.0f);
    EXPECT_EQ (table[0].tags, juce::StringArray ({"init", "default"}));
}

TEST (FactoryPresets, EveryValueIsLegalForItsParameter)
{
    solvark::testing::ParameterTestProcessor processor;
    for (const auto& row : solvark::factoryPresets())
    {
        for (const auto& value : row.values)
        {
            auto& parameter = processor.parameter (value.paramId);
            const auto& range = parameter.getNormalisableRange();
            EXPECT_NEAR (range.snapToLegalValue (value.value), value.value, 1.0e-5f)
                << row.name << " " << value.paramId;
            EXPECT_GE (value.value, range.start);
            EXPECT_LE (value.value, range.end);
        }
    }
}
} // namespace
