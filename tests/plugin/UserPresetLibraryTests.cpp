#include "plugin/PresetFile.h"
#include "plugin/PresetLists.h"
#include "plugin/UserPresetLibrary.h"
#include "services/Settings.h"
#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

namespace
{
using juce::StringArray;

class UserPresets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        solvark::presetsFolder().deleteRecursively();
        solvark::writeSettingsList ("favourites", {});
        solvark::writeSettingsList ("recentPresets", {});
    }

    static juce::String save (const juce::String& name, double amount = 3.0)
    {
        solvark::PresetRecord record;
        record.name = name;
        record.values.set ("amount", amount);
        juce::String savedName;
        EXPECT_EQ (solvark::saveUserPresetFile (record, false, savedName), solvark::saved) << name;
        return savedName;
    }

    static StringArray listedNames()
    {
        StringArray names;
        for (const auto& file : solvark::listUserPresetFiles())
            names.add (file.getFileNameWithoutExtension());
        return names;
    }
};

TEST_F (UserPresets, FolderAndFiles)
{
    EXPECT_EQ (solvark::presetsFolder(), tavu::settings::folder().getChildFile ("Presets"));
    EXPECT_EQ (solvark::presetFileFor ("Warm"), solvark::presetsFolder().getChildFile ("Warm.solvark"));
    EXPECT_TRUE (solvark::listUserPresetFiles().isEmpty());
    EXPECT_FALSE (solvark::presetsFolder().exists()) << "reading creates nothing";

    EXPECT_TRUE (solvark::isUserPresetFile (solvark::presetFileFor ("x")));
    EXPECT_TRUE (solvark::isUserPresetFile (solvark::presetsFolder().getChildFile ("x.SOLVARK")));
    EXPECT_FALSE (solvark::isUserPresetFile (solvark::presetsFolder().getChildFile ("x.xml")));
    EXPECT_FALSE (solvark::isUserPresetFile (tavu::settings::folder().getChildFile ("x.solvark")));
    EXPECT_FALSE (solvark::isUserPresetFile (solvark::presetsFolder().getChildFile ("sub/x.solvark")));
}

TEST_F (UserPresets, ListingIsNaturalIgnoringCase)
{
    for (auto* name : {"b10", "mix 1", "B2", "a", "Mix 1"})
        save (name);
    solvark::presetsFolder().getChildFile ("notes.txt").replaceWithText ("x");
    solvark::presetsFolder().getChildFile ("folder.solvark").createDirectory();
    EXPECT_EQ (listedNames(), StringArray ({"a", "B2", "b10", "Mix 1", "mix 1"}));
}

TEST_F (UserPresets, SaveCodes)
{
    solvark::PresetRecord record;
    record.name = "  Warm.. ";
    record.values.set ("amount", 5.0);
    juce::String savedName = "untouched";

    EXPECT_EQ (solvark::saveUserPresetFile (record, false, savedName), solvark::saved);
    EXPECT_EQ (savedName, "Warm");
    EXPECT_EQ (solvark::readPresetFile (solvark::presetFileFor ("Warm"))->name, "Warm");

    record.values.set ("amount", 6.0);
    savedName = "untouched";
    EXPECT_EQ (solvark::saveUserPresetFile (record, false, savedName), solvark::nameExists);
    EXPECT_EQ (savedName, "untouched");
    EXPECT_EQ ((double) solvark::readPresetFile (solvark::presetFileFor ("Warm"))->values["amount"], 5.0);
    EXPECT_EQ (solvark::saveUserPresetFile (record, true, savedName), solvark::saved);
    EXPECT_EQ ((double) solvark::readPresetFile (solvark::presetFileFor ("Warm"))->values["amount"], 6.0);

    for (auto* unusable : {"", " . . ", "Com1", "/?*"})
    {
        record.name = unusable;
        savedName = "untouched";
        EXPECT_EQ (solvark::saveUserPresetFile (record, true, savedName), solvark::nameUnusable) << unusable;
        EXPECT_EQ (savedName, "untouched");
    }
    EXPECT_EQ (listedNames(), StringArray ({"Warm"}));

    record.name = "Blocked";
    const auto inside = solvark::presetFileFor ("Blocked").getChildFile ("keep.txt");
    inside.create();
    EXPECT_EQ (solvark::saveUserPresetFile (record, true, savedName), solvark::writeFailed);
    EXPECT_EQ (savedName, "untouched");
    EXPECT_TRUE (inside.existsAsFile());

    solvark::presetsFolder().deleteRecursively();
    solvark::presetsFolder().replaceWithText ("a file where the folder belongs");
    EXPECT_EQ (solvark::saveUserPresetFile (record, true, savedName), solvark::writeFailed);
    solvark::presetsFolder().deleteFile();
}

TEST_F (UserPresets, RenameKeepsValuesAndMovesKeys)
{
    save ("Old", 7.0);
    auto file = solvark::presetFileFor ("Old");
    file.replaceWithText (file.loadFileAsString().replace ("amount=", "bypass=\"1.0\" amount="));
    solvark::setFavourites ({"F:Lead Vocal", "U:Old", "U:Other"});
    solvark::pushRecentPreset (true, "Old");

    EXPECT_EQ (solvark::renameUserPresetFile ("Old", " New. "), "New");
    EXPECT_FALSE (solvark::presetFileFor ("Old").exists());
    const auto record = solvark::readPresetFile (solvark::presetFileFor ("New"));
    ASSERT_TRUE (record.has_value());
    EXPECT_EQ (record->name, "New");
    EXPECT_EQ ((double) record->values["amount"], 7.0);
    EXPECT_FALSE (record->values.contains ("bypass"));
    EXPECT_EQ (solvark::readSettingsList ("favourites"), StringArray ({"F:Lead Vocal", "U:New", "U:Other"}));
    EXPECT_EQ (solvark::readSettingsList ("recentPresets"), StringArray ({"U:New"}));

    EXPECT_EQ (solvark::renameUserPresetFile ("Missing", "Any"), "");
    EXPECT_EQ (solvark::renameUserPresetFile ("New", "..."), "");
    EXPECT_EQ (listedNames(), StringArray ({"New"}));
}

TEST_F (UserPresets, DamagedFilesAreNeitherRenamedNorRewritten)
{
    ASSERT_TRUE (solvark::presetsFolder().createDirectory());
    for (const auto* name : {"preset-tags-negative-size.solvark", "preset-tags-invalid-utf8-abort.solvark",
                             "preset-hang.solvark", "preset-text-after-instruction-hang.solvark"})
    {
        const auto file = solvark::presetFileFor ("Damaged");
        const auto before = solvark::testing::corpusBytes ("preset", name);
        ASSERT_TRUE (file.replaceWithData (before.getData(), before.getSize()));

        EXPECT_EQ (solvark::renameUserPresetFile ("Damaged", "Renamed"), "") << name;
        EXPECT_FALSE (solvark::updatePresetMeta ("Damaged", {})) << name;
        juce::MemoryBlock after;
        EXPECT_TRUE (file.loadFileAsData (after)) << name;
        EXPECT_EQ (after, before) << name;
        EXPECT_EQ (listedNames(), StringArray ({"Damaged"})) << name;
    }
}

TEST_F (UserPresets, RenameInLetterCaseOnly)
{
    save ("warm");
    EXPECT_EQ (solvark::renameUserPresetFile ("warm", "Warm"), "Warm");
    EXPECT_EQ (listedNames(), StringArray ({"Warm"}));
    EXPECT_EQ (solvark::readPresetFile (solvark::presetFileFor ("Warm"))->name, "Warm");
}

TEST_F (UserPresets, RenameThatCannotMoveTheFileLeavesItAsItWas)
{
    save ("Old", 6.0);
    solvark::writeSettingsList ("favourites", {"U:Old"});
    const auto before = solvark::presetFileFor ("Old").loadFileAsString();

    // 120 three-byte characters are a legal name but too long for the file system.
    const auto tooLong = juce::String::repeatedString (juce::String::fromUTF8 ("\xe2\x82\xac"), 120);
    EXPECT_EQ (solvark::renameUserPresetFile ("Old", tooLong), "");
    EXPECT_EQ (solvark::presetFileFor ("Old").loadFileAsString(), before);
    EXPECT_EQ (listedNames(), StringArray ({"Old"}));
    EXPECT_EQ (solvark::readSettingsList ("favourites"), StringArray ({"U:Old"}));
}

TEST_F (UserPresets, RenameNeverReplacesAnotherPreset)
{
    save ("First", 1.0);
    save ("Second", 2.0);
    save ("second", 4.0); // a different file where names are case-sensitive
    const auto firstText = solvark::presetFileFor ("First").loadFileAsString();
    const auto secondText = solvark::presetFileFor ("Second").loadFileAsString();

    EXPECT_EQ (solvark::renameUserPresetFile ("First", "Second"), "");
    EXPECT_EQ (solvark::renameUserPresetFile ("second", "Second"), "");
    EXPECT_EQ (solvark::presetFileFor ("First").loadFileAsString(), firstText);
    EXPECT_EQ (solvark::presetFileFor ("Second").loadFileAsString(), secondText);
    EXPECT_EQ ((double) solvark::readPresetFile (solvark::presetFileFor ("second"))->values["amount"], 4.0);
}

TEST_F (UserPresets, DeleteGoesToTheTrashAndDropsKeys)
{
    save ("Gone");
    save ("Kept");
    solvark::setFavourites ({"U:Gone", "U:Kept"});
    solvark::pushRecentPreset (true, "Gone");
    solvark::pushRecentPreset (false, "Gone");

    EXPECT_TRUE (solvark::deleteUserPresetFile ("Gone"));
    EXPECT_EQ (listedNames(), StringArray ({"Kept"}));
    EXPECT_EQ (solvark::readSettingsList ("favourites"), StringArray ({"U:Kept"}));
    EXPECT_EQ (solvark::readSettingsList ("recentPresets"), StringArray ({"F:Gone"}));

    const auto trash =
        juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {})).getChildFile ("Trash");
    const auto trashed = trash.getChildFile ("files/Gone.solvark");
    ASSERT_TRUE (trashed.existsAsFile());
    EXPECT_EQ (solvark::readPresetFile (trashed)->name, "Gone");
    const auto info = trash.getChildFile ("info/Gone.solvark.trashinfo").loadFileAsString();
    EXPECT_TRUE (info.startsWith ("[Trash Info]\nPath=/")) << info;
    EXPECT_TRUE (info.contains ("/Tavu%20DSP/SOLVARK/Presets/Gone.solvark\n")) << info;
    EXPECT_TRUE (info.contains ("\nDeletionDate=")) << info;

    save ("Gone");
    EXPECT_TRUE (solvark::deleteUserPresetFile ("Gone"));
    EXPECT_TRUE (trash.getChildFile ("files/Gone 2.solvark").existsAsFile()) << "an earlier one is kept";

    solvark::setFavourites ({"U:Gone"});
    EXPECT_FALSE (solvark::deleteUserPresetFile ("Gone"));
    EXPECT_FALSE (solvark::deleteUserPresetFile (""));
    EXPECT_EQ (solvark::readSettingsList ("favourites"), StringArray ({"U:Gone"})) << "untouched on failure";
}

TEST_F (UserPresets, NamesStartingWithATildeStayInTheFolder)
{
    const auto file = solvark::presetFileFor ("~Warm");
    EXPECT_EQ (file.getParentDirectory(), solvark::presetsFolder());
    EXPECT_EQ (file.getFileName(), "~Warm.solvark");
    EXPECT_EQ (save ("~Warm"), "~Warm");
    EXPECT_EQ (listedNames(), StringArray ({"~Warm"}));
    EXPECT_EQ (solvark::presetsFolder().findChildFiles (juce::File::findFiles, false).size(), 1) << "no temporary left";

    EXPECT_EQ (solvark::renameUserPresetFile ("~Warm", "~Hot"), "~Hot");
    EXPECT_EQ (listedNames(), StringArray ({"~Hot"}));
    EXPECT_TRUE (solvark::updatePresetMeta ("~Hot", {}));

    EXPECT_TRUE (solvark::deleteUserPresetFile ("~Hot"));
    EXPECT_TRUE (listedNames().isEmpty());
    const auto trash =
        juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {})).getChildFile ("Trash");
    EXPECT_EQ (trash.getChildFile ("files").findChildFiles (juce::File::findFiles, false, "~Hot.solvark").size(), 1);
}

TEST_F (UserPresets, NamesOutsideTheFolderAreRefused)
{
    const auto outside = tavu::settings::folder().getChildFile ("outside.solvark");
    outside.replaceWithText ("<SOLVARKPRESET amount=\"1\"/>");
    save ("Inside");

    EXPECT_FALSE (solvark::deleteUserPresetFile ("../outside"));
    EXPECT_EQ (solvark::renameUserPresetFile ("../outside", "Moved"), "");
    EXPECT_FALSE (solvark::updatePresetMeta ("../outside", {}));
    EXPECT_TRUE (outside.existsAsFile());
    outside.deleteFile();
}

TEST_F (UserPresets, UpdateMetaKeepsValues)
{
    save ("Info", 8.0);
    auto file = solvark::presetFileFor ("Info");
    file.replaceWithText (file.loadFileAsString().replace ("amount=", "custom=\"2\" bypass=\"1\" note=\"x\" amount="));

    solvark::PresetMeta meta{" Drums ", {"Punch", "#punch", " Room;Hall"}, "  Big. "};
    EXPECT_TRUE (solvark::updatePresetMeta ("Info", meta));
    const auto record = solvark::readPresetFile (file);
    ASSERT_TRUE (record.has_value());
    EXPECT_EQ (record->name, "Info");
    EXPECT_EQ (record->meta.category, "Drums");
    EXPECT_EQ (record->meta.tags, StringArray ({"punch", "room", "hall"}));
    EXPECT_EQ (record->meta.description, "Big.");
    EXPECT_EQ ((double) record->values["amount"], 8.0);
    EXPECT_EQ ((double) record->values["custom"], 2.0);
    EXPECT_FALSE (record->values.contains ("bypass"));
    EXPECT_FALSE (file.loadFileAsString().contains ("note="));

    EXPECT_FALSE (solvark::updatePresetMeta ("Missing", meta));
    EXPECT_FALSE (solvark::presetFileFor ("Missing").exists());
}
} // namespace
