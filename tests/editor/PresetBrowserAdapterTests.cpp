#include "editor/PresetBrowserAdapter.h"
#include "plugin/FactoryPresets.h"
#include "plugin/PresetFile.h"
#include "plugin/PresetLists.h"
#include "plugin/SolvarkProcessor.h"
#include "plugin/UserPresetLibrary.h"
#include "services/Settings.h"
#include "services/SharedPropertiesFile.h"
#include "support/LogLines.h"
#include "support/OfflineHost.h"
#include "support/OtherProcessLock.h"

#include <gtest/gtest.h>

namespace
{
using Item = tavu::PresetBrowserModel::Item;
using solvark::PresetKind;

class PresetAdapter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        solvark::presetsFolder().deleteRecursively();
        for (auto* list : {"favourites", "recentPresets", "hiddenPresets"})
            solvark::writeSettingsList (list, {});
        solvark::setShowHiddenPresets (false);
    }

    void TearDown() override { solvark::presetsFolder().deleteRecursively(); }

    static void saveUserPreset (const juce::String& name, double amount, const juce::String& storedName = {})
    {
        solvark::presetsFolder().createDirectory();
        solvark::PresetRecord record;
        record.name = storedName.isEmpty() ? name : storedName;
        record.meta.category = "Crunch";
        record.meta.tags = {"mine"};
        record.values.set ("amount", amount);
        ASSERT_TRUE (solvark::writePresetFile (solvark::presetFileFor (name), record));
    }

    std::vector<Item> items() { return callbacks.items(); }

    std::vector<Item> userItems()
    {
        std::vector<Item> users;
        for (const auto& item : items())
            if (item.kind != 0)
                users.push_back (item);
        return users;
    }

    const Item* find (const juce::String& name)
    {
        listed = items();
        for (const auto& item : listed)
            if (item.name == name)
                return &item;
        return nullptr;
    }

    SolvarkProcessor processor;
    tavu::PresetBrowserModel::Callbacks callbacks = solvark::ui::presetCallbacks (processor);
    std::vector<Item> listed;
};

TEST_F (PresetAdapter, ListsTheFactoryTableWithItsIndexesAndQuickStart)
{
    const auto all = items();
    ASSERT_EQ (all.size(), 56u);
    for (int i = 0; i < 56; ++i)
    {
        EXPECT_EQ (all[(size_t) i].kind, 0);
        EXPECT_EQ (all[(size_t) i].index, i);
        EXPECT_EQ (all[(size_t) i].name, solvark::factoryPresets()[(size_t) i].name);
    }
    EXPECT_EQ (find ("Lead Vocal")->quickStartIndex, 0);
    EXPECT_EQ (find ("Smashed Room")->quickStartIndex, 4);
    EXPECT_EQ (find ("Default")->quickStartIndex, -1);

    EXPECT_EQ (callbacks.categories, solvark::factoryCategories());
    EXPECT_TRUE (callbacks.showQuickStart);
    EXPECT_EQ (callbacks.modeColumnTitle, "MODE");
    EXPECT_FALSE (callbacks.load || callbacks.close || callbacks.saveAs || callbacks.editMeta);
}

TEST_F (PresetAdapter, HiddenPresetsAreListedOnlyWhenShown)
{
    solvark::setPresetHidden ("Kick Thump", true);
    EXPECT_EQ (find ("Kick Thump"), nullptr);
    EXPECT_EQ (items().size(), 55u);

    solvark::setShowHiddenPresets (true);
    ASSERT_NE (find ("Kick Thump"), nullptr);
    EXPECT_TRUE (find ("Kick Thump")->hidden);
    EXPECT_FALSE (find ("Kick Click")->hidden);

    callbacks.setHidden (*find ("Kick Thump"), false);
    EXPECT_FALSE (find ("Kick Thump")->hidden);
}

TEST_F (PresetAdapter, SummariesAndChips)
{
    struct Case
    {
        const char* name;
        const char* summary;
        const char* chip;
    };
    const Case cases[] = {
        {"Default", "AMOUNT 3.0", "VOX"},
        {"Room Smash", "ROOM \xc2\xb7 AMOUNT 7.0 \xc2\xb7 MIX 60", "HOT"},
        {"Vocal Parallel", "AMOUNT 8.0 \xc2\xb7 FAST \xc2\xb7 MIX 40", "VOX"},
        {"Gentle Ballad", "AMOUNT 2.5 \xc2\xb7 SLOW", "VOX"},
        {"Lead Sustain", "AMOUNT 6.5 \xc2\xb7 SLOW", "GUITAR"},
        {"Airy Backing", "AMOUNT 4.0", "VOX AIR"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto* item = find (c.name);
        ASSERT_NE (item, nullptr);
        EXPECT_EQ (item->settingsSummary, juce::String::fromUTF8 (c.summary));
        EXPECT_EQ (item->modeLabel, c.chip);
    }

    const auto hot = callbacks.chipLook (*find ("Room Smash"));
    EXPECT_EQ (hot.fill, juce::Colour (0xffc8321e));
    EXPECT_EQ (hot.text, juce::Colour (0xfff4ecdc));
    const auto plain = callbacks.chipLook (*find ("Lead Sustain"));
    EXPECT_EQ (plain.fill, juce::Colour (0xffdcd2bd));
    EXPECT_EQ (plain.text, juce::Colour (0xff1c1b1a));
}

TEST_F (PresetAdapter, ModeNamesRoundHalvesToEvenAndClamp)
{
    solvark::PresetListEntry entry;
    struct Case
    {
        float mode, mix;
        const char* name;
        const char* summary;
    };
    const Case cases[] = {{2.5f, 60.5f, "DRUMS", "AMOUNT 3.0 \xc2\xb7 MIX 60"},
                          {3.5f, 99.49f, "BASS", "AMOUNT 3.0 \xc2\xb7 MIX 99"},
                          {12.0f, 99.5f, "MASTER", "AMOUNT 3.0"},
                          {-3.0f, 100.0f, "VOX", "AMOUNT 3.0"}};
    for (const auto& c : cases)
    {
        entry.values.set ("mode", c.mode);
        entry.values.set ("mix", c.mix);
        EXPECT_EQ (solvark::ui::modeName (entry), c.name) << c.mode;
        EXPECT_EQ (solvark::ui::settingsSummary (entry), juce::String::fromUTF8 (c.summary)) << c.mix;
    }
}

TEST_F (PresetAdapter, UserPresetsAreListedByFileNameAfterTheFactoryRows)
{
    saveUserPreset ("On Disk", 7.0, "Stored Name");
    const auto users = userItems();
    ASSERT_EQ (users.size(), 1u);
    EXPECT_EQ (users[0].name, "On Disk");
    EXPECT_EQ (users[0].kind, 1);
    EXPECT_EQ (users[0].category, "Crunch");
    EXPECT_EQ (users[0].tags, juce::StringArray ("mine"));
    EXPECT_EQ (users[0].quickStartIndex, -1);
    EXPECT_EQ (users[0].settingsSummary, "AMOUNT 7.0");
    EXPECT_EQ (items().back().name, "On Disk");
}

TEST_F (PresetAdapter, FilesThatAreNoPresetsAreSkippedKeepingPositions)
{
    saveUserPreset ("a", 4.0);
    solvark::presetFileFor ("b").replaceWithText ("<OTHERROOT amount=\"2\"/>");
    saveUserPreset ("c", 5.0);
    EXPECT_EQ (userItems().size(), 2u);
    EXPECT_EQ (userItems()[1].index, 2);

    // Empty, damaged, dangling and folder entries, foreign extensions and odd names.
    const auto folder = solvark::presetsFolder();
    folder.getChildFile ("d.solvark").replaceWithText ("");
    folder.getChildFile ("e.solvark").replaceWithText ("<SOLVARKPRESET amount=\"3");
    folder.getChildFile ("f.solvark").replaceWithData ("\0\xff\xfe", 3);
    folder.getChildFile ("missing-target").createSymbolicLink (folder.getChildFile ("g.solvark"), true);
    folder.getChildFile ("h.solvark").createDirectory();
    folder.getChildFile ("notes.txt").replaceWithText ("<SOLVARKPRESET amount=\"3\"/>");
    const auto oddName = juce::String::fromUTF8 ("\xc3\x9c"
                                                 "ber #1 (v2) ~ 'x'");
    saveUserPreset (oddName, 6.0);

    juce::StringArray names;
    for (const auto& item : userItems())
        names.add (item.name);
    EXPECT_EQ (names, juce::StringArray (oddName, juce::String ("a"), juce::String ("c")));
}

TEST_F (PresetAdapter, AFileTheListLeavesOutIsLoggedOnceWhileTheModuleIsLoaded)
{
    saveUserPreset ("a", 4.0);
    solvark::presetFileFor ("Left out").replaceWithText ("<SOLVARKPRESET amount=\"3");
    solvark::testing::clearLog();

    EXPECT_EQ (userItems().size(), 1u);
    EXPECT_EQ (userItems().size(), 1u);
    EXPECT_EQ (solvark::testing::logLines(),
               juce::StringArray ("The preset file ~/.config/Tavu DSP/SOLVARK/Presets/Left out.solvark could not be "
                                  "loaded: it is missing, unreadable or no preset; the preset lists leave it out"));
    solvark::testing::clearLog();
}

TEST_F (PresetAdapter, FavouritesArePersistedInTheSettings)
{
    callbacks.setFavourites ({"U:Mine", "", "F:Default", "U:Mine"});
    tavu::settings::release();
    EXPECT_EQ (callbacks.favourites(), juce::StringArray ({"U:Mine", "F:Default"}));
    EXPECT_EQ (solvark::readSettingsList ("favourites"), callbacks.favourites());
}

TEST_F (PresetAdapter, CurrentKeyFollowsTheIdentity)
{
    EXPECT_EQ (callbacks.currentKey(), "F:Default");

    saveUserPreset ("Mine", 6.0);
    ASSERT_TRUE (solvark::ui::loadPresetItem (processor, *find ("Mine")));
    EXPECT_EQ (callbacks.currentKey(), "U:Mine");
    EXPECT_EQ (callbacks.recentKeys(), juce::StringArray ("U:Mine"));

    const auto outside = juce::File::createTempFile (".solvark");
    ASSERT_TRUE (solvark::writePresetFile (outside, {}));
    ASSERT_TRUE (processor.platform.loadPresetFile (outside));
    EXPECT_EQ (callbacks.currentKey(), "");
    outside.deleteFile();
}

TEST_F (PresetAdapter, LoadingAFactoryRowWaitsForTheFadeAndRecordsIt)
{
    solvark::testing::OfflineHost host (processor);
    host.prepare (48000.0, 256);
    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    const auto feed = [&]
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                audio.setSample (ch, i, 0.2f * std::sin (0.05f * (float) i));
        host.processBlock (audio, midi);
        solvark::testing::OfflineHost::pumpMessages (2);
    };
    feed();
    feed();
    ASSERT_TRUE (processor.platform.isAudioActive());

    ASSERT_TRUE (solvark::ui::loadPresetItem (processor, *find ("Drum Bus Glue")));
    EXPECT_EQ (processor.platform.currentName(), "Default") << "waits for the fade";
    for (int i = 0; i < 100 && processor.platform.currentName() == "Default"; ++i)
        feed();
    EXPECT_EQ (processor.platform.currentName(), "Drum Bus Glue");
    EXPECT_EQ (callbacks.recentKeys(), juce::StringArray ("F:Drum Bus Glue"));
}

TEST_F (PresetAdapter, DeletingTheLoadedUserPresetLeavesItLoadedAsAFile)
{
    saveUserPreset ("Loaded", 6.0);
    saveUserPreset ("Other", 5.0);
    ASSERT_TRUE (solvark::ui::loadPresetItem (processor, *find ("Loaded")));

    EXPECT_TRUE (callbacks.remove (*find ("Other")));
    EXPECT_EQ (processor.platform.currentKind(), PresetKind::user);

    EXPECT_TRUE (callbacks.remove (*find ("Loaded")));
    EXPECT_EQ (processor.platform.currentKind(), PresetKind::file);
    EXPECT_EQ (processor.platform.currentName(), "Loaded");
    EXPECT_TRUE (userItems().empty());

    Item gone;
    gone.kind = 1;
    gone.name = "Loaded";
    EXPECT_FALSE (callbacks.remove (gone));
}

TEST_F (PresetAdapter, RenameReturnsTheFileNameOrNothingAndKeepsFilesOnFailure)
{
    saveUserPreset ("Old", 6.0);
    saveUserPreset ("Taken", 5.0);
    callbacks.setFavourites ({"U:Old"});

    EXPECT_EQ (callbacks.rename (*find ("Old"), "  New.. "), "New");
    EXPECT_EQ (callbacks.favourites(), juce::StringArray ("U:New"));

    EXPECT_EQ (callbacks.rename (*find ("New"), "Taken"), "");
    EXPECT_EQ (callbacks.rename (*find ("New"), "..."), "");
    ASSERT_NE (find ("New"), nullptr);
    ASSERT_NE (find ("Taken"), nullptr);
    EXPECT_EQ (find ("Taken")->settingsSummary, "AMOUNT 5.0");
    EXPECT_EQ (callbacks.favourites(), juce::StringArray ("U:New"));
}

TEST_F (PresetAdapter, RenameAndDeleteWaitForAnotherProcesssLockOnce)
{
    struct Case
    {
        const char* action;
        std::function<bool (tavu::PresetBrowserModel::Callbacks&, const Item&)> run;
        const char* keyAfter; // in both lists once the lock is free; empty: gone from both
    };
    const Case cases[] = {
        {"rename", [] (auto& c, const Item& item) { return c.rename (item, "Renamed").isNotEmpty(); }, "U:Renamed"},
        {"delete", [] (auto& c, const Item& item) { return c.remove (item); }, ""},
    };
    const int wait = tavu::settings::SharedPropertiesFile::defaultLockWaitMs;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.action);
        solvark::presetsFolder().deleteRecursively();
        saveUserPreset ("Mine", 4.0);
        solvark::setFavourites ({"F:Default", "U:Mine"});
        solvark::writeSettingsList ("recentPresets", {"U:Mine", "F:Default"});
        const auto* item = find ("Mine");
        ASSERT_NE (item, nullptr);

        // The action changes both lists; the other process's lock costs it one wait, not one per list.
        solvark::testing::OtherProcessLock other (tavu::settings::folder());
        ASSERT_TRUE (other.isHeld());
        const auto start = juce::Time::getMillisecondCounterHiRes();
        EXPECT_TRUE (c.run (callbacks, *item));
        const auto took = juce::Time::getMillisecondCounterHiRes() - start;
        EXPECT_GE (took, wait - 5) << "it waited for the lock";
        EXPECT_LT (took, 2 * wait) << "it waited once";

        other.release();
        ASSERT_TRUE (tavu::settings::saveIfNeeded());
        tavu::settings::release();
        const juce::StringArray after =
            juce::String (c.keyAfter).isEmpty() ? juce::StringArray() : juce::StringArray (c.keyAfter);
        auto favourites = juce::StringArray ("F:Default");
        favourites.addArray (after);
        auto recent = after;
        recent.add ("F:Default");
        EXPECT_EQ (solvark::readSettingsList ("favourites"), favourites);
        EXPECT_EQ (solvark::readSettingsList ("recentPresets"), recent);
    }
}
} // namespace
