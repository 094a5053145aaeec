#include "kit/PresetBrowserModel.h"

#include <gtest/gtest.h>

namespace
{
using Model = tavu::PresetBrowserModel;
using Item = Model::Item;

Item makeItem (int kind, const juce::String& name, const juce::String& category = {}, int quickStart = -1)
{
    Item item;
    item.kind = kind;
    item.name = name;
    item.category = category;
    item.quickStartIndex = quickStart;
    return item;
}

juce::StringArray namesOf (const std::vector<Item>& items)
{
    juce::StringArray names;
    for (const auto& item : items)
        names.add (item.name);
    return names;
}

TEST (PresetBrowserModel, KeysSeparateFactoryAndUserPresetsOfOneName)
{
    EXPECT_EQ (Model::itemKey (makeItem (0, "Glue")), "F:Glue");
    EXPECT_EQ (Model::itemKey (makeItem (1, "Glue")), "U:Glue");
    EXPECT_EQ (Model::itemKey (makeItem (7, "Glue")), "U:Glue");
}

TEST (PresetBrowserModel, CategoriesKeepUserLastAndInitOut)
{
    const std::vector<Item> items{
        makeItem (0, "Default", "Init"), makeItem (0, "A", "DRUMS"), makeItem (0, "B", "BASS"), makeItem (0, "C", ""),
        makeItem (1, "Mine", "Crunch"),  makeItem (0, "D", "User"),  makeItem (0, "E", "drums")};

    EXPECT_EQ (
        Model::buildCategories (items, {"User", "DRUMS", "VOX"}, true),
        juce::StringArray ({"All", "Favourites", "Recent", "Quick Start", "DRUMS", "VOX", "BASS", "drums", "User"}));
    EXPECT_EQ (Model::buildCategories ({}, {}, false), juce::StringArray ({"All", "Favourites", "Recent", "User"}));
}

TEST (PresetBrowserModel, SearchTermsDropEmptyWordsAndHashes)
{
    struct Case
    {
        const char* text;
        juce::StringArray terms;
    };
    const Case cases[] = {
        {"  room   smash ", {"room", "smash"}},
        {"#drums ##Glue", {"drums", "Glue"}},
        {"### #", {}},
        {"", {}},
        {"a#b", {"a#b"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (Model::searchTerms (c.text), c.terms);
    }
}

TEST (PresetBrowserModel, TermsMatchAnyFieldIgnoringCaseAndInsideWords)
{
    auto item = makeItem (0, "Smashed Room", "HOT");
    item.description = "The classic all-in room smash.";
    item.tags = {"DRUMS", "lofi"};

    struct Case
    {
        const char* search;
        bool matches;
    };
    const Case cases[] = {
        {"", true},           {"###", true},        {"mash", true},      {"hot", true},         {"classic", true},
        {"drums", true},      {"#LoFi", true},      {"rums lofi", true}, {"room vocal", false}, {"s lofi", true},
        {"drums lofi", true}, {"drumslofi", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.search);
        EXPECT_EQ (Model::matchesTerms (item, Model::searchTerms (c.search)), c.matches);
    }
}

TEST (PresetBrowserModel, RecentFollowsTheKeysWithRepeatsAndSkipsUnknownKeys)
{
    const std::vector<Item> items{makeItem (0, "A"), makeItem (0, "B"), makeItem (1, "A")};
    const auto recent = juce::StringArray ({"U:A", "F:Gone", "F:B", "U:A", "F:A"});

    const auto listed = Model::filterItems (items, "Recent", {}, {}, recent);
    ASSERT_EQ (listed.size(), 4u);
    EXPECT_EQ (Model::itemKey (listed[0]), "U:A");
    EXPECT_EQ (Model::itemKey (listed[1]), "F:B");
    EXPECT_EQ (Model::itemKey (listed[2]), "U:A");
    EXPECT_EQ (Model::itemKey (listed[3]), "F:A");

    EXPECT_EQ (namesOf (Model::filterItems (items, "Recent", "b", {}, recent)), juce::StringArray ({"B"}));
}

TEST (PresetBrowserModel, QuickStartSortsByItsIndexKeepingListOrderForTies)
{
    const std::vector<Item> items{makeItem (0, "Third", "X", 2), makeItem (0, "None", "X"),
                                  makeItem (0, "First", "X", 0), makeItem (0, "TieA", "X", 1),
                                  makeItem (0, "TieB", "X", 1)};
    EXPECT_EQ (namesOf (Model::filterItems (items, "Quick Start", {}, {}, {})),
               juce::StringArray ({"First", "TieA", "TieB", "Third"}));
}

TEST (PresetBrowserModel, CategoriesSelectTheirItems)
{
    const std::vector<Item> items{makeItem (0, "Kick", "DRUMS"), makeItem (1, "Kick", "DRUMS"),
                                  makeItem (0, "Bass", "BASS"), makeItem (1, "Mine", "User")};
    const juce::StringArray favourites{"U:Kick", "F:Bass"};

    struct Case
    {
        const char* category;
        const char* search;
        juce::StringArray names;
    };
    const Case cases[] = {
        {"All", "", {"Kick", "Kick", "Bass", "Mine"}},
        {"All", "kick", {"Kick", "Kick"}},
        {"Favourites", "", {"Kick", "Bass"}},
        {"User", "", {"Kick", "Mine"}},
        {"DRUMS", "", {"Kick", "Kick"}},
        {"drums", "", {}},
        {"BASS", "kick", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.category) + " / " + c.search);
        EXPECT_EQ (namesOf (Model::filterItems (items, c.category, c.search, favourites, {})), c.names);
    }
    EXPECT_EQ (Model::filterItems (items, "Favourites", {}, favourites, {})[0].kind, 1);
}
} // namespace
