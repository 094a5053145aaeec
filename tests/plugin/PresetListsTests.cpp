#include "plugin/PresetLists.h"
#include "plugin/SolvarkProcessor.h"
#include "plugin/UserPresetLibrary.h"
#include "services/Settings.h"
#include "support/LogLines.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace
{
using juce::StringArray;

class PresetLists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (auto* key : {"favourites", "recentPresets", "hiddenPresets", "showHiddenPresets"})
            tavu::settings::file()->removeValue (key);
        tavu::settings::saveIfNeeded();
    }

    static StringArray reloaded (const char* key)
    {
        tavu::settings::release();
        return solvark::readSettingsList (key);
    }
};

TEST_F (PresetLists, Keys)
{
    EXPECT_EQ (solvark::presetKey (true, "Warm"), "U:Warm");
    EXPECT_EQ (solvark::presetKey (false, "Lead Vocal"), "F:Lead Vocal");
    EXPECT_EQ (solvark::presetKey (true, ""), "U:");
    EXPECT_EQ (solvark::presetKey (false, ""), "F:");
}

TEST_F (PresetLists, ReadingDropsBlankEntries)
{
    tavu::settings::file()->setValue ("favourites", "F:A\n\n   \r\nU:B\r  \t \rF:C \n");
    EXPECT_EQ (solvark::readSettingsList ("favourites"), StringArray ({"F:A", "U:B", "F:C "}));
    EXPECT_TRUE (solvark::readSettingsList ("recentPresets").isEmpty());

    solvark::writeSettingsList ("favourites", {"U:x", "F:y"});
    EXPECT_EQ (tavu::settings::file()->getValue ("favourites"), "U:x\nF:y");
    EXPECT_EQ (reloaded ("favourites"), StringArray ({"U:x", "F:y"})) << "saved at once";
}

TEST_F (PresetLists, RecentListLimitAndOrder)
{
    for (int i = 1; i <= 11; ++i)
        solvark::pushRecentPreset (i % 2 == 0, "P" + juce::String (i));

    StringArray expected;
    for (int i = 11; i >= 2; --i)
        expected.add (solvark::presetKey (i % 2 == 0, "P" + juce::String (i)));
    EXPECT_EQ (solvark::readSettingsList ("recentPresets"), expected);

    solvark::pushRecentPreset (false, "P9"); // third
    expected.move (2, 0);
    EXPECT_EQ (reloaded ("recentPresets"), expected);

    solvark::pushRecentPreset (false, "P10");
    const auto recent = solvark::readSettingsList ("recentPresets");
    EXPECT_EQ (recent.size(), 10);
    EXPECT_EQ (recent[0], "F:P10");
    EXPECT_TRUE (recent.contains ("U:P10")) << "kinds are different keys";
}

TEST_F (PresetLists, FavouritesWithoutRepeats)
{
    solvark::setFavourites ({"F:B", "", "U:a", "F:B", "U:A", "U:a"});
    EXPECT_EQ (reloaded ("favourites"), StringArray ({"F:B", "U:a", "U:A"}));
    solvark::setFavourites ({});
    EXPECT_TRUE (solvark::readSettingsList ("favourites").isEmpty());
}

TEST_F (PresetLists, AListTooLargeForTheSettingsFileKeepsThePresetJustAdded)
{
    struct Case
    {
        const char* list;
        std::function<void (const juce::String& key)> add;
    };
    const Case cases[] = {
        {"favourites",
         [] (const juce::String& key) // as a star in the browser adds one
         {
             auto favourites = solvark::readSettingsList ("favourites");
             favourites.add (key);
             solvark::setFavourites (favourites);
         }},
        {"recentPresets", [] (const juce::String& key) { solvark::pushRecentPreset (true, key.substring (2)); }},
    };
    // Names this long fill what the file holds for a list within ten entries.
    const auto longName = juce::String::repeatedString ("Long preset name ", 2000);
    for (const auto& c : cases)
    {
        SetUp();
        int kept = 0;
        for (int i = 0; i < 20; ++i)
        {
            const auto key = solvark::presetKey (true, longName + juce::String (i));
            c.add (key);
            const auto list = reloaded (c.list);
            EXPECT_TRUE (list.contains (key)) << c.list << " " << i;
            kept = list.size();
        }
        EXPECT_LT (kept, 10) << c.list << ": the list is full";
    }
}

TEST_F (PresetLists, AnOddlyNamedUserPresetCostsNoOtherEntry)
{
    struct Name
    {
        const char* label;
        std::string bytes; // of the file name, as another program made it
        bool kept;
    };
    std::string longest;
    while (longest.size() < 240)
        longest += "\xf0\x9f\x8e\xa4 ";
    const Name names[] = {
        {"CESU-8 emoji", "Take \xed\xa0\xbd\xed\xb8\x80 2", false},
        {"WTF-8 lone first half", "Mix \xed\xa0\x80", false},
        {"WTF-8 lone second half", "\xed\xbf\xbf Bus", false},
        {"emoji", "Vox \xf0\x9f\x8e\xa4", true},
        {"longest file name", longest + "end", true},
        {"XML-like text", "<LIST>U:a &#10; &amp; \"q\" <x>", true},
    };
    StringArray others;
    for (int i = 1; i <= 6; ++i)
        others.add ("U:Other " + juce::String (i));

    SolvarkProcessor processor;
    auto& platform = processor.platform;
    for (const auto& n : names)
    {
        SetUp();
        solvark::testing::clearLog();
        for (const auto& other : others)
            solvark::pushRecentPreset (true, other.substring (2));
        solvark::setFavourites (others);
        // A preset saved here, given its name where the file came from.
        const auto saved = solvark::presetsFolder().getChildFile ("Saved.solvark");
        ASSERT_TRUE (solvark::presetsFolder().createDirectory());
        ASSERT_TRUE (platform.savePresetFile (saved));
        const auto named = solvark::presetsFolder().getFullPathName().toStdString() + "/" + n.bytes + ".solvark";
        ASSERT_EQ (std::rename (saved.getFullPathName().toRawUTF8(), named.c_str()), 0) << n.label;
        const auto files = solvark::listUserPresetFiles();
        ASSERT_EQ (files.size(), 1) << n.label;
        const auto name = files[0].getFileNameWithoutExtension();
        const auto key = solvark::presetKey (true, name);

        // Loaded and starred twice, as a user who finds the star did not stay would.
        for (int round = 0; round < 2; ++round)
        {
            ASSERT_TRUE (platform.loadPresetFile (files[0])) << n.label;
            EXPECT_EQ (platform.currentName(), name) << n.label;
            auto favourites = solvark::readSettingsList ("favourites");
            favourites.add (key);
            solvark::setFavourites (favourites);
        }

        const auto recent = reloaded ("recentPresets");
        const auto favourites = reloaded ("favourites");
        for (const auto& other : others)
        {
            EXPECT_TRUE (recent.contains (other)) << n.label << ": " << other;
            EXPECT_TRUE (favourites.contains (other)) << n.label << ": " << other;
        }
        EXPECT_EQ (recent.contains (key), n.kept) << n.label;
        EXPECT_EQ (favourites.contains (key), n.kept) << n.label;
        std::printf ("[odd preset names] %s: recent keeps %d of 7, favourites %d of 7\n", n.label, recent.size(),
                     favourites.size());

        // Said once for each list it cannot stay in.
        int said = 0;
        for (const auto& line : solvark::testing::logLines())
            said += line.contains ("leaves out an entry") ? 1 : 0;
        EXPECT_EQ (said, n.kept ? 0 : 2) << n.label;
        files[0].deleteFile();
    }
}

TEST_F (PresetLists, HidingRules)
{
    struct Step
    {
        const char* name;
        bool hide;
        StringArray after;
    };
    const Step steps[] = {
        {"Default", true, {}},
        {"My User Preset", true, {}},
        {"lead vocal", true, {}},
        {"Lead Vocal", true, {"Lead Vocal"}},
        {"Kick Click", true, {"Lead Vocal", "Kick Click"}},
        {"Lead Vocal", true, {"Lead Vocal", "Kick Click"}},
        {"Lead Vocal", false, {"Kick Click"}},
        {"Lead Vocal", false, {"Kick Click"}},
    };
    for (const auto& step : steps)
    {
        solvark::setPresetHidden (step.name, step.hide);
        EXPECT_EQ (solvark::readSettingsList ("hiddenPresets"), step.after) << step.name << " " << step.hide;
    }

    EXPECT_FALSE (solvark::showHiddenPresets());
    solvark::setShowHiddenPresets (true);
    tavu::settings::release();
    EXPECT_TRUE (solvark::showHiddenPresets());
    EXPECT_EQ (tavu::settings::file()->getValue ("showHiddenPresets"), "1");
    solvark::setShowHiddenPresets (false);
    EXPECT_FALSE (solvark::showHiddenPresets());
}

TEST_F (PresetLists, ReplacingKeys)
{
    struct Case
    {
        const char* oldKey;
        const char* newKey;
        StringArray after;
    };
    const Case cases[] = {
        {"U:b", "U:B", {"F:a", "U:B", "U:c"}}, // in place
        {"U:b", "U:c", {"F:a", "U:c"}},        // the new key is listed already
        {"U:b", "", {"F:a", "U:c"}},           // removal
        {"U:b", "U:b", {"F:a", "U:b", "U:c"}}, // to itself
        {"U:x", "U:y", {"F:a", "U:b", "U:c"}}, // not listed
    };
    for (const auto& c : cases)
    {
        solvark::writeSettingsList ("favourites", {"F:a", "U:b", "U:c"});
        solvark::replaceInSettingsList ("favourites", c.oldKey, c.newKey);
        EXPECT_EQ (reloaded ("favourites"), c.after) << c.oldKey << " -> " << c.newKey;
    }
}
} // namespace
