#include "services/Settings.h"

#include <gtest/gtest.h>

namespace
{
namespace keys = tavu::settings::keys;

/** Every test starts from no settings file and no loaded settings object. */
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset()
    {
        tavu::settings::release();
        tavu::settings::defaultFile().deleteFile();
    }

    static juce::String fileText() { return tavu::settings::defaultFile().loadFileAsString(); }
};

TEST_F (SettingsTest, FileLivesInThePerUserApplicationDataFolder)
{
    const auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    EXPECT_EQ (tavu::settings::folder(), appData.getChildFile ("Tavu DSP").getChildFile ("SOLVARK"));
    EXPECT_EQ (tavu::settings::defaultFile().getFileName(), "settings.xml");

    const auto o = tavu::settings::options();
    EXPECT_EQ (o.folderName, "Tavu DSP/SOLVARK");
    EXPECT_FALSE (o.ignoreCaseOfKeyNames);
    EXPECT_EQ (o.millisecondsBeforeSaving, 0);
    EXPECT_EQ (o.storageFormat, juce::PropertiesFile::storeAsXML);
}

TEST_F (SettingsTest, DefaultsWithNoFile)
{
    auto* s = tavu::settings::file();
    ASSERT_NE (s, nullptr);
    EXPECT_EQ (s, tavu::settings::file());
    EXPECT_TRUE (s->getBoolValue (keys::tooltips, true));
    EXPECT_TRUE (s->getBoolValue (keys::checkForUpdates, true));
    EXPECT_FALSE (s->getBoolValue (keys::showHiddenPresets, false));
    EXPECT_EQ (s->getValue (keys::lastUpdateCheck, "0").getLargeIntValue(), 0);
    for (auto* key : {keys::favourites, keys::recentPresets, keys::hiddenPresets})
        EXPECT_TRUE (tavu::settings::readList (key).isEmpty()) << key;
    EXPECT_FALSE (tavu::settings::defaultFile().exists());
}

TEST_F (SettingsTest, ListsDropBlankLinesAndAcceptAnyLineEnd)
{
    const std::pair<const char*, juce::StringArray> cases[] = {
        {"F:One\nU:Two", {"F:One", "U:Two"}},
        {"F:One\r\nU:Two\r\n", {"F:One", "U:Two"}},
        {"\n\nF:One\n\n\nU:Two\n", {"F:One", "U:Two"}},
        {"F:One\rU:Two\r\r", {"F:One", "U:Two"}},
        {"F:One\n   \n\t\r\n U:Two ", {"F:One", " U:Two "}},
        {"", {}},
    };
    for (const auto& [stored, expected] : cases)
    {
        tavu::settings::store (keys::favourites, juce::String (stored));
        EXPECT_EQ (tavu::settings::readList (keys::favourites), expected) << juce::String (stored).quoted();
    }

    tavu::settings::storeList (keys::hiddenPresets, {"A", "B"});
    EXPECT_EQ (tavu::settings::file()->getValue (keys::hiddenPresets), "A\nB");
}

TEST_F (SettingsTest, ValueIsOnDiskWhenTheWritingCallReturns)
{
    tavu::settings::store (keys::tooltips, false);
    tavu::settings::store (keys::showHiddenPresets, true);
    EXPECT_TRUE (fileText().contains ("name=\"showHiddenPresets\" val=\"1\"")) << fileText();

    tavu::settings::release();
    EXPECT_FALSE (tavu::settings::file()->getBoolValue (keys::tooltips, true));
    EXPECT_TRUE (tavu::settings::file()->getBoolValue (keys::showHiddenPresets, false));
}

TEST_F (SettingsTest, ValueSurvivesDeletingTheObjectAtOnce)
{
    // A plain setValue saves at once too; deleting right after must not lose it.
    tavu::settings::file()->setValue (keys::lastUpdateCheck, "12345");
    tavu::settings::release();
    EXPECT_TRUE (fileText().contains ("12345"));
    EXPECT_EQ (tavu::settings::file()->getValue (keys::lastUpdateCheck, "0"), "12345");
}

TEST_F (SettingsTest, JuceShutdownDeletesTheObjectAndLaterUseReloads)
{
    tavu::settings::store (keys::tooltips, false);
    juce::DeletedAtShutdown::deleteAll();
    EXPECT_FALSE (tavu::settings::file()->getBoolValue (keys::tooltips, true));

    // The reloaded object has its own releaser again.
    tavu::settings::store (keys::tooltips, true);
    juce::DeletedAtShutdown::deleteAll();
    EXPECT_TRUE (tavu::settings::file()->getBoolValue (keys::tooltips, false));
}

TEST_F (SettingsTest, FailedSaveKeepsTheValueAndTheNextChangeSavesIt)
{
    // A file where the settings folder should be.
    const auto folder = tavu::settings::folder();
    ASSERT_TRUE (folder.getParentDirectory().createDirectory());
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    tavu::settings::store (keys::tooltips, false);
    EXPECT_FALSE (tavu::settings::file()->getBoolValue (keys::tooltips, true));
    EXPECT_FALSE (tavu::settings::defaultFile().exists());

    ASSERT_TRUE (folder.deleteFile());
    tavu::settings::store (keys::checkForUpdates, false);
    EXPECT_TRUE (fileText().contains ("name=\"tooltips\" val=\"0\"")) << fileText();
    EXPECT_TRUE (fileText().contains ("name=\"checkForUpdates\" val=\"0\"")) << fileText();
}

TEST_F (SettingsTest, KeysAreCaseSensitive)
{
    tavu::settings::store ("Tooltips", false);
    tavu::settings::store ("CHECKFORUPDATES", "0");
    tavu::settings::release();
    auto* s = tavu::settings::file();
    EXPECT_TRUE (s->getBoolValue (keys::tooltips, true));
    EXPECT_TRUE (s->getBoolValue (keys::checkForUpdates, true));
    EXPECT_FALSE (s->getBoolValue ("Tooltips", true));
}

TEST_F (SettingsTest, MalformedFileReadsAsDefaults)
{
    tavu::settings::folder().createDirectory();
    tavu::settings::defaultFile().replaceWithText ("<PROPERTIES><VALUE name=\"tooltips\"");
    EXPECT_TRUE (tavu::settings::file()->getBoolValue (keys::tooltips, true));
}
} // namespace
